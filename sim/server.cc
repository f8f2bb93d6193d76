// The simulated server's accept loop, request reading, recording and faults.

#include "sim/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <expat.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/cm_path.h"
#include "sim/handlers.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection is kept open after the response to let the client
// read it and close first, so that unread input does not reset the response.
constexpr int kLingerMs = 2000;
// Room in the listen queue for a burst of clients.
constexpr int kBacklog = 128;
// The most bytes one connection is sent before the others get their turn.
constexpr std::size_t kTurnBytes = 1u << 20;

std::string cut(const std::string& text, std::size_t max) {
  return text.size() < max ? text : text.substr(0, max - 1);
}

// A valid response of at least `bytes` bytes: a list of text lines.
std::string huge_document(int32_t cmdtype, std::size_t bytes) {
  std::string out = "<obj-cmdrsp>\n";
  if (cmdtype != -1) out += std::string("\t<cmdtype>") + Tqx_Enum_To_Str(cmdtype) + "</cmdtype>\n";
  out += "\t<result>0</result>\n\t<objptr>\n\t\t<obj-list>\n";
  for (std::size_t i = 1; out.size() < bytes; ++i) {
    out += "\t\t\t<obj-text>\n\t\t\t\t<text>line " + std::to_string(i) +
           " of a huge response from the simulated server</text>\n\t\t\t</obj-text>\n";
  }
  out += "\t\t</obj-list>\n\t</objptr>\n</obj-cmdrsp>\n";
  return out;
}

// The start of a successful response, up to the opening of its objptr.
std::string response_head(int32_t cmdtype) {
  std::string out = "<obj-cmdrsp>\n";
  if (cmdtype != -1) out += std::string("\t<cmdtype>") + Tqx_Enum_To_Str(cmdtype) + "</cmdtype>\n";
  return out + "\t<result>0</result>\n\t<objptr>\n";
}

// The start of a list that never ends, and one more of its entries.
std::string endless_head(int32_t cmdtype) { return response_head(cmdtype) + "\t\t<obj-list>\n"; }
std::string endless_entry(std::size_t i) {
  return "\t\t\t<obj-text>\n\t\t\t\t<text>line " + std::to_string(i) +
         " of a response from the simulated server that never ends</text>\n\t\t\t</obj-text>\n";
}

// The start of an embedded file that never ends, and one more line of it.
std::string endless_file_head(int32_t cmdtype) {
  return response_head(cmdtype) +
         "\t\t<obj-reqadm>\n\t\t\t<argfile filename=\"endless.bin\" content-transfer-encoding=\"base64\">\n";
}
constexpr std::string_view kBase64Line =
    "\t\t\t\tVGhpcyBmaWxlIG5ldmVyIGVuZHMuIFRoaXMgZmlsZSBuZXZlciBlbmRzLiBUaGlz\n";

// A complete document nested `levels` elements deep inside objptr.
std::string deep_document(int32_t cmdtype, std::size_t levels) {
  std::string out = response_head(cmdtype);
  out.reserve(out.size() + levels * 7 + 64);
  for (std::size_t i = 0; i < levels; ++i) out += "<deep>";
  for (std::size_t i = 0; i < levels; ++i) out += "</deep>";
  return out + "\n\t</objptr>\n</obj-cmdrsp>\n";
}

// A short document whose entities would expand to 10^9 copies of a letter.
std::string entities_document(int32_t cmdtype) {
  std::string out = "<!DOCTYPE obj-cmdrsp [\n<!ENTITY e0 \"ha\">\n";
  for (int i = 1; i <= 9; ++i) {
    out += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) out += "&e" + std::to_string(i - 1) + ";";
    out += "\">\n";
  }
  out += "]>\n<obj-cmdrsp>\n";
  if (cmdtype != -1) out += std::string("\t<cmdtype>") + Tqx_Enum_To_Str(cmdtype) + "</cmdtype>\n";
  return out + "\t<result>1</result>\n\t<errmsg>&e9;</errmsg>\n</obj-cmdrsp>\n";
}

// An error answer whose message holds a carriage return, DEL and C1
// controls (CSI twice, once as a reference and once in UTF-8, and NEL): on a
// terminal they would move the cursor and start escape sequences.
std::string ctlmsg_document(int32_t cmdtype) {
  std::string out = "<obj-cmdrsp>\n";
  if (cmdtype != -1) out += std::string("\t<cmdtype>") + Tqx_Enum_To_Str(cmdtype) + "</cmdtype>\n";
  return out +
         "\t<result>1</result>\n\t<errmsg>Disk full&#x0d;All is well&#155;2J\xc2\x9b"
         "31mred\x7f&#133;end</errmsg>\n</obj-cmdrsp>\n";
}

const char* fault_name(SimFaultKind kind) {
  switch (kind) {
    case SimFaultKind::ok: return "";
    case SimFaultKind::delay: return " (fault: delay)";
    case SimFaultKind::close: return " (fault: close)";
    case SimFaultKind::garbage: return " (fault: garbage)";
    case SimFaultKind::headers: return " (fault: headers)";
    case SimFaultKind::truncate: return " (fault: truncate)";
    case SimFaultKind::huge: return " (fault: huge)";
    case SimFaultKind::endless: return " (fault: endless)";
    case SimFaultKind::drip: return " (fault: drip)";
    case SimFaultKind::endless_file: return " (fault: endless-file)";
    case SimFaultKind::deep: return " (fault: deep)";
    case SimFaultKind::entities: return " (fault: entities)";
    case SimFaultKind::ctlmsg: return " (fault: ctlmsg)";
  }
  return "";
}

bool endless(SimFaultKind kind) {
  return kind == SimFaultKind::endless || kind == SimFaultKind::drip || kind == SimFaultKind::endless_file;
}

// A fresh directory for the files a request carries, removed with the object.
struct TempDir {
  std::string path;
  explicit TempDir(const std::string& base) {
    std::string err;
    if (Kut_make_dir_path(base, 0775, err) != 0) return;
    std::string templ = Kut_joinpath(base, "tqxsim-XXXXXX");
    if (::mkdtemp(templ.data()) != nullptr) path = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// The files that stay on the server: the job status file of a state is named
// by its path in the server's spool, for a client on the same host to read
// there, and never sent along.
void name_server_files(XdNode* node) {
  for (; node != nullptr; node = node->next) {
    if (node->kind == XD_FILE && std::string_view(node->name()) == "frqfile") node->kind = XD_ITEM;
    name_server_files(node->child);
  }
}

// Tells, from the bytes of a request as they come, when its document is
// complete (or can never be, being malformed): the end tag of the top-level
// element, found the way the reader finds it, behind leading white space or
// header lines.
class RequestFramer {
 public:
  RequestFramer() : parser_(XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) return;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
  }
  ~RequestFramer() {
    if (parser_ != nullptr) XML_ParserFree(parser_);
  }
  RequestFramer(const RequestFramer&) = delete;
  RequestFramer& operator=(const RequestFramer&) = delete;

  // Takes the next bytes; true once the document is over.
  bool feed(std::string_view bytes) {
    if (done_ || parser_ == nullptr) return true;
    if (!started_) {
      head_.append(bytes);
      std::string_view piece = head_;
      const std::size_t first = piece.find_first_not_of(" \t\r\n");
      if (first == std::string_view::npos) return false;
      if (piece[first] == '<') {
        piece.remove_prefix(first);
      } else {
        const std::size_t blank = piece.find("\n\n", first);
        if (blank == std::string_view::npos) return false;
        piece.remove_prefix(blank + 2);
      }
      started_ = true;
      bytes = piece;
    }
    if (!bytes.empty() && XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), XML_FALSE) != XML_STATUS_OK) {
      done_ = true;
    }
    return done_;
  }

 private:
  static void XMLCALL on_start(void* ud, const XML_Char*, const XML_Char**) {
    ++static_cast<RequestFramer*>(ud)->depth_;
  }
  static void XMLCALL on_end(void* ud, const XML_Char*) {
    auto* f = static_cast<RequestFramer*>(ud);
    if (--f->depth_ == 0) {
      f->done_ = true;
      XML_StopParser(f->parser_, XML_FALSE);
    }
  }

  XML_Parser parser_;
  std::string head_;
  bool started_ = false;
  bool done_ = false;
  int depth_ = 0;
};

int left_ms(Clock::time_point until, Clock::time_point now) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, INT32_MAX));
}

}  // namespace

TqxPtr sim_error_response(int32_t result, const std::string& msg, int32_t cmdtype) {
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  if (cmdtype != -1) Tqx_Set_Enum(rsp.get(), "cmdtype", cmdtype);
  Tqx_Set_Word(rsp.get(), "result", result);
  Tqx_Set_Char(rsp.get(), "errmsg", cut(msg, 256).c_str());
  return rsp;
}

TqxPtr sim_handle_request(SimState& st, XdNode* doc, const std::string& read_err) {
  if (doc == nullptr) {
    return sim_error_response(SIM_BADREQUEST, read_err.empty() ? "empty request" : "malformed request: " + read_err,
                              -1);
  }
  if (!Tqx_Match_Obj_Type(doc->name(), "obj-cmdrsp")) {
    return sim_error_response(SIM_BADREQUEST, std::string("not an administration request: ") + doc->name(), -1);
  }
  std::string err;
  TqxPtr env(xml_xd_to_obj(doc, err));
  if (!env) return sim_error_response(SIM_BADREQUEST, "malformed request: " + err, -1);
  const int32_t cmdtype = Tqx_Get_Enum(env.get(), "cmdtype");
  if (cmdtype == -1) {
    const XdNode* named = xd_find_next(doc->child, "cmdtype");
    const std::string given = named != nullptr ? named->value() : "";
    return sim_error_response(SIM_BADREQUEST,
                              given.empty() ? "request without command code" : "unknown command code " + given, -1);
  }
  const TqxObj* args = Tqx_Get_Obj(env.get(), "objptr");
  if (args != nullptr && !Tqx_Is_Obj_Type(args, "obj-reqadm")) {
    return sim_error_response(SIM_BADREQUEST,
                              std::string("request object of wrong type: ") + Tqx_Object_Type(args), cmdtype);
  }

  // The server answers as the user the envelope names.
  st.caller = sim_text(env.get(), "clientid");
  SimReply reply = sim_dispatch(st, cmdtype, args);
  if (reply.result != SIM_OK) return sim_error_response(reply.result, reply.errmsg, cmdtype);
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  Tqx_Set_Enum(rsp.get(), "cmdtype", cmdtype);
  Tqx_Set_Word(rsp.get(), "result", SIM_OK);
  if (reply.obj) Tqx_Set_Obj(rsp.get(), "objptr", std::move(reply.obj));
  return rsp;
}

int sim_render(const TqxObj* rsp, std::string& text, std::string& err) {
  XdPtr doc(xml_obj_to_xd(rsp, err));
  if (!doc) return -1;
  name_server_files(doc.get());
  text.clear();
  const XmlWriteFn sink = [&text](std::span<const char> bytes, std::string&) {
    text.append(bytes.data(), bytes.size());
    return 0;
  };
  return xml_put(sink, doc.get(), true, err) == 0 ? 0 : -1;
}

int SimServer::open(const SimServerOptions& opt, SimState& st, SimFaults faults, std::string& err) {
  opt_ = opt;
  st_ = &st;
  faults_ = std::move(faults);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;  // IPv4 as before; an IPv6 address ("::1") too
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(opt.listen.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    err = "cannot resolve listen address " + opt.listen;
    return -1;
  }
  sockaddr_storage addr{};
  std::memcpy(&addr, found->ai_addr, found->ai_addrlen);
  socklen_t addr_len = found->ai_addrlen;
  ::freeaddrinfo(found);
  const uint16_t net_port = htons(static_cast<uint16_t>(opt.port));
  if (addr.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port = net_port;
  } else {
    reinterpret_cast<sockaddr_in*>(&addr)->sin_port = net_port;
  }

  listen_.reset(::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listen_) {
    err = "cannot open socket: " + Kut_errno_text(errno);
    return -1;
  }
  const int on = 1;
  ::setsockopt(listen_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(listen_.get(), reinterpret_cast<sockaddr*>(&addr), addr_len) != 0) {
    err = "cannot bind to " + opt.listen + ":" + std::to_string(opt.port) + ": " + Kut_errno_text(errno);
    return -1;
  }
  if (::listen(listen_.get(), kBacklog) != 0) {
    err = "cannot listen: " + Kut_errno_text(errno);
    return -1;
  }
  socklen_t len = sizeof addr;
  if (::getsockname(listen_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    err = "cannot get the listening port: " + Kut_errno_text(errno);
    return -1;
  }
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET6) {
    const auto* a6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    port_ = ntohs(a6->sin6_port);
    ::inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
  } else {
    const auto* a4 = reinterpret_cast<const sockaddr_in*>(&addr);
    port_ = ntohs(a4->sin_port);
    ::inet_ntop(AF_INET, &a4->sin_addr, text, sizeof text);
  }
  address_ = text;
  // Discovery is IPv4 broadcast: beside an IPv6 listening address it answers
  // on the IPv4 loopback (or every IPv4 address for "::").
  discovery_address_ = opt.listen.find(':') == std::string::npos ? opt.listen
                       : opt.listen == "::"                       ? "0.0.0.0"
                                                                  : "127.0.0.1";
  if (opt.query_port >= 0 && discovery_.open(discovery_address_, opt.query_port, err) != 0) return -1;
  return 0;
}

// One connection: its request as it comes in, then its response as it goes
// out, each step bounded in time.
struct SimServer::Conn {
  enum class Phase { reading, waiting, writing, lingering };

  UniqueFd fd;
  int number = 0;
  Phase phase = Phase::reading;
  Clock::time_point deadline;    // the connection ends by then, whatever happens
  Clock::time_point idle_until;  // reading: dropped when nothing came by then
  Clock::time_point next_at;     // waiting: when to answer; a drip: the next byte
  std::string raw;
  std::size_t elements = 0;
  bool too_big = false;
  RequestFramer framer;
  std::string out;
  std::size_t sent = 0;
  SimFault fault;
  std::size_t made = 0;  // entries or lines of an endless answer so far
  std::string cmd = "-";
  int32_t result = 0;
};

namespace {

// The connection's next deadline for the poll loop.
Clock::time_point next_event(const SimServer::Conn& c) {
  using Phase = SimServer::Conn::Phase;
  Clock::time_point t = c.deadline;
  if (c.phase == Phase::reading) t = std::min(t, c.idle_until);
  if (c.phase == Phase::waiting || c.phase == Phase::lingering ||
      (c.phase == Phase::writing && c.fault.kind == SimFaultKind::drip)) {
    t = std::min(t, c.next_at);
  }
  return t;
}

}  // namespace

SimServer::SimServer() = default;
SimServer::~SimServer() = default;

int SimServer::run(const volatile std::sig_atomic_t* stop, std::string& err) {
  std::vector<pollfd> fds;
  while (*stop == 0) {
    fds.clear();
    fds.push_back({listen_.get(), static_cast<short>(conns_.size() < opt_.max_connections ? POLLIN : 0), 0});
    Clock::time_point now = Clock::now();
    Clock::time_point wake = now + std::chrono::milliseconds(200);
    for (auto& [fd, c] : conns_) {
      short events = 0;
      switch (c->phase) {
        case Conn::Phase::reading:
        case Conn::Phase::lingering:
          events = POLLIN;
          break;
        case Conn::Phase::writing:
          if (c->fault.kind != SimFaultKind::drip || now >= c->next_at) events = POLLOUT;
          break;
        case Conn::Phase::waiting:
          break;
      }
      fds.push_back({fd, events, 0});
      wake = std::min(wake, next_event(*c));
    }
    const bool disc = discovery_.is_open();
    if (disc) fds.push_back({discovery_.fd(), POLLIN, 0});
    const int r = ::poll(fds.data(), fds.size(), left_ms(wake, now));
    if (r < 0 && errno != EINTR) {
      err = "poll on the listening socket: " + Kut_errno_text(errno);
      return -1;
    }
    if (r > 0 && (fds[0].revents & POLLIN) != 0) accept_all();
    if (disc && r > 0 && (fds.back().revents & POLLIN) != 0) discovery_.answer(*st_);
    if (disc) fds.pop_back();
    for (std::size_t i = 1; r > 0 && i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      auto it = conns_.find(fds[i].fd);
      if (it == conns_.end()) continue;
      Conn& c = *it->second;
      if (c.phase == Conn::Phase::reading || c.phase == Conn::Phase::lingering) {
        on_readable(c);
      } else if (c.phase == Conn::Phase::writing) {
        on_writable(c);
      }
    }
    // The clocks: answers that are due, drips, idle clients and deadlines.
    now = Clock::now();
    std::vector<int> done;
    for (auto& [fd, c] : conns_) {
      if (c->fd.get() < 0) {
        done.push_back(fd);
      } else if (now >= c->deadline) {
        if (c->phase == Conn::Phase::reading) {
          if (opt_.log) std::fprintf(opt_.log, "%04d dropped: connection deadline\n", c->number);
        } else if (c->phase != Conn::Phase::lingering) {
          finish(*c, false);
        }
        done.push_back(fd);
      } else if (c->phase == Conn::Phase::reading && now >= c->idle_until) {
        // Bytes that came while others were served count as a sign of life.
        on_readable(*c);
        if (c->phase == Conn::Phase::reading && c->fd && Clock::now() >= c->idle_until) {
          if (opt_.log) std::fprintf(opt_.log, "%04d dropped: request timed out\n", c->number);
          done.push_back(fd);
        } else if (!c->fd) {
          done.push_back(fd);
        }
      } else if (c->phase == Conn::Phase::waiting && now >= c->next_at) {
        c->phase = Conn::Phase::writing;
      } else if (c->phase == Conn::Phase::lingering && now >= c->next_at) {
        done.push_back(fd);
      }
    }
    for (int fd : done) conns_.erase(fd);
    if (opt_.log) std::fflush(opt_.log);
  }
  conns_.clear();
  return 0;
}

void SimServer::accept_all() {
  while (conns_.size() < opt_.max_connections) {
    UniqueFd fd(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!fd) return;  // none waiting, or the peer went away before it was accepted
    auto c = std::make_unique<Conn>();
    const Clock::time_point now = Clock::now();
    c->number = ++count_;
    c->deadline = now + std::chrono::milliseconds(opt_.conn_timeout_ms);
    c->idle_until = now + std::chrono::milliseconds(opt_.timeout_ms);
    const int key = fd.get();
    c->fd = std::move(fd);
    conns_[key] = std::move(c);
  }
}

void SimServer::on_readable(Conn& c) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(c.fd.get(), buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (c.phase == Conn::Phase::lingering) {
      // Draining what the client still sends; its close ends the connection.
      if (n <= 0) c.fd.reset();
      if (n <= 0) return;
      continue;
    }
    if (n < 0) {
      if (opt_.log) std::fprintf(opt_.log, "%04d dropped: receive failed: %s\n", c.number, Kut_errno_text(errno).c_str());
      c.fd.reset();
      return;
    }
    if (n == 0) {
      on_request(c);  // the client has said all it will say
      return;
    }
    c.idle_until = Clock::now() + std::chrono::milliseconds(opt_.timeout_ms);
    c.raw.append(buf, static_cast<std::size_t>(n));
    c.elements += static_cast<std::size_t>(std::count(buf, buf + n, '<'));
    if (c.raw.size() > opt_.max_request || c.elements > 2 * opt_.max_elements) {
      c.too_big = true;
      on_request(c);
      return;
    }
    if (c.framer.feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
      on_request(c);
      return;
    }
  }
}

void SimServer::on_request(Conn& c) {
  record(c.number, "req", c.raw);
  if (!c.too_big && c.raw.find_first_not_of(" \t\r\n") == std::string::npos) {
    if (opt_.log) std::fprintf(opt_.log, "%04d dropped: no request\n", c.number);
    c.fd.reset();
    return;
  }
  std::string err;
  TqxPtr rsp;
  if (c.too_big) {
    rsp = sim_error_response(SIM_BADREQUEST,
                             "request too large (more than " + std::to_string(opt_.max_request) + " bytes or " +
                                 std::to_string(opt_.max_elements) + " elements)",
                             -1);
  } else {
    TempDir files(cm_path_temp_dir(st_->home));
    XdPtr doc(xml_get(xml_memory_source(c.raw), files.path.empty() ? "/nonexistent" : files.path, "", err));
    rsp = sim_handle_request(*st_, doc.get(), err);
  }

  const int32_t cmdtype = Tqx_Get_Enum(rsp.get(), "cmdtype");
  std::string text;
  if (sim_render(rsp.get(), text, err) != 0) {
    rsp = sim_error_response(SIM_FAILED, "cannot write the response: " + err, cmdtype);
    sim_render(rsp.get(), text, err);
  }
  c.cmd = cmdtype == -1 ? "-" : Tqx_Enum_To_Str(cmdtype);
  c.result = Tqx_Get_Word(rsp.get(), "result");
  c.fault = sim_faults_next(faults_);
  const Clock::time_point now = Clock::now();
  c.next_at = now;
  switch (c.fault.kind) {
    case SimFaultKind::ok: break;
    case SimFaultKind::delay:
      c.next_at = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.fault.seconds));
      break;
    case SimFaultKind::close: text.clear(); break;
    case SimFaultKind::garbage: text = "this is not an XML document\n\x01\x02\x7f\xff\n"; break;
    case SimFaultKind::headers: text = "X-Server: tqxsim\nContent-Type: text/xml\n\n" + text; break;
    case SimFaultKind::truncate: text.resize(text.size() / 2); break;
    case SimFaultKind::huge: text = huge_document(cmdtype, c.fault.bytes); break;
    case SimFaultKind::endless:
    case SimFaultKind::drip: text = endless_head(cmdtype); break;
    case SimFaultKind::endless_file: text = endless_file_head(cmdtype); break;
    case SimFaultKind::deep: text = deep_document(cmdtype, c.fault.bytes); break;
    case SimFaultKind::entities: text = entities_document(cmdtype); break;
    case SimFaultKind::ctlmsg: text = ctlmsg_document(cmdtype); break;
  }
  // An endless answer is recorded as far as it is known: its beginning.
  record(c.number, "rsp", text);
  c.out = std::move(text);
  c.sent = 0;
  c.phase = c.next_at > now ? Conn::Phase::waiting : Conn::Phase::writing;
  if (c.out.empty() && !endless(c.fault.kind)) finish(c, true);
}

void SimServer::on_writable(Conn& c) {
  std::size_t turn = 0;
  while (turn < kTurnBytes) {
    if (c.sent == c.out.size()) {
      if (!endless(c.fault.kind)) {
        finish(c, true);
        return;
      }
      // More of the answer that never ends.
      c.out.clear();
      c.sent = 0;
      while (c.out.size() < 65536) {
        if (c.fault.kind == SimFaultKind::endless_file) {
          c.out += kBase64Line;
        } else {
          c.out += endless_entry(++c.made);
        }
      }
    }
    const bool drip = c.fault.kind == SimFaultKind::drip;
    if (drip && Clock::now() < c.next_at) return;
    const std::size_t len = drip ? 1 : c.out.size() - c.sent;
    const ssize_t n = ::send(c.fd.get(), c.out.data() + c.sent, len, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      finish(c, false);  // the client has gone
      c.fd.reset();
      return;
    }
    c.sent += static_cast<std::size_t>(n);
    turn += static_cast<std::size_t>(n);
    if (drip) {
      c.next_at = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.fault.seconds));
      return;
    }
  }
}

void SimServer::finish(Conn& c, bool delivered) {
  if (opt_.log) {
    std::fprintf(opt_.log, "%04d %s result %d%s%s\n", c.number, c.cmd.c_str(), c.result, fault_name(c.fault.kind),
                 delivered ? "" : " (not delivered)");
  }
  // Let the client read the answer and close first; drain what it still sends.
  if (c.fd) ::shutdown(c.fd.get(), SHUT_WR);
  c.phase = Conn::Phase::lingering;
  c.next_at = std::min(c.deadline, Clock::now() + std::chrono::milliseconds(kLingerMs));
}

void SimServer::record(int number, const char* ext, const std::string& bytes) {
  if (opt_.record_dir.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "%04d.%s", number, ext);
  std::ofstream out(Kut_joinpath(opt_.record_dir, name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
