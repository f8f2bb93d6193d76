// The simulated server's accept loop, request reading, recording and faults.

#include "sim/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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

std::string cut(const std::string& text, std::size_t max) {
  return text.size() < max ? text : text.substr(0, max - 1);
}

// Waits until fd is ready for `events`; 1 ready, 0 timed out or stopped, -1 failed.
int wait_fd(int fd, short events, int timeout_ms, const volatile std::sig_atomic_t* stop) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (stop != nullptr && *stop != 0) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    if (r > 0) return 1;
    if (r < 0 && errno != EINTR) return -1;
  }
}

int send_all(int fd, const std::string& text, int timeout_ms, const volatile std::sig_atomic_t* stop) {
  std::size_t done = 0;
  while (done < text.size()) {
    if (wait_fd(fd, POLLOUT, timeout_ms, stop) != 1) return -1;
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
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

const char* fault_name(SimFaultKind kind) {
  switch (kind) {
    case SimFaultKind::ok: return "";
    case SimFaultKind::delay: return " (fault: delay)";
    case SimFaultKind::close: return " (fault: close)";
    case SimFaultKind::garbage: return " (fault: garbage)";
    case SimFaultKind::headers: return " (fault: headers)";
    case SimFaultKind::truncate: return " (fault: truncate)";
    case SimFaultKind::huge: return " (fault: huge)";
  }
  return "";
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
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(opt.listen.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    err = "cannot resolve listen address " + opt.listen;
    return -1;
  }
  sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  ::freeaddrinfo(found);
  addr.sin_port = htons(static_cast<uint16_t>(opt.port));

  listen_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listen_) {
    err = "cannot open socket: " + Kut_errno_text(errno);
    return -1;
  }
  const int on = 1;
  ::setsockopt(listen_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(listen_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    err = "cannot bind to " + opt.listen + ":" + std::to_string(opt.port) + ": " + Kut_errno_text(errno);
    return -1;
  }
  if (::listen(listen_.get(), 16) != 0) {
    err = "cannot listen: " + Kut_errno_text(errno);
    return -1;
  }
  socklen_t len = sizeof addr;
  if (::getsockname(listen_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    err = "cannot get the listening port: " + Kut_errno_text(errno);
    return -1;
  }
  port_ = ntohs(addr.sin_port);
  char dotted[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &addr.sin_addr, dotted, sizeof dotted);
  address_ = dotted;
  if (opt.query_port >= 0 && discovery_.open(opt.listen, opt.query_port, err) != 0) return -1;
  return 0;
}

int SimServer::run(const volatile std::sig_atomic_t* stop, std::string& err) {
  while (*stop == 0) {
    pollfd p[2] = {{listen_.get(), POLLIN, 0}, {discovery_.fd(), POLLIN, 0}};
    const int r = ::poll(p, discovery_.is_open() ? 2 : 1, 200);
    if (r < 0 && errno != EINTR) {
      err = "poll on the listening socket: " + Kut_errno_text(errno);
      return -1;
    }
    if (r <= 0) continue;
    if (discovery_.is_open() && (p[1].revents & POLLIN) != 0) discovery_.answer(*st_);
    if ((p[0].revents & POLLIN) == 0) continue;
    UniqueFd conn(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!conn) continue;  // the peer went away before it was accepted
    serve(conn.get(), stop);
  }
  return 0;
}

void SimServer::record(const char* ext, const std::string& bytes) {
  if (opt_.record_dir.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "%04d.%s", count_, ext);
  std::ofstream out(Kut_joinpath(opt_.record_dir, name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SimServer::serve(int fd, const volatile std::sig_atomic_t* stop) {
  ++count_;
  std::string raw;
  bool dropped = false;  // stalled, stopped or failed: no answer
  bool too_big = false;
  std::size_t elements = 0;
  const XmlReadFn read = [&](std::span<char> buf, std::string& err) -> long {
    const int ready = wait_fd(fd, POLLIN, opt_.timeout_ms, stop);
    if (ready != 1) {
      dropped = true;
      err = ready == 0 ? "request timed out" : "poll failed: " + Kut_errno_text(errno);
      return -1;
    }
    ssize_t n;
    do {
      n = ::recv(fd, buf.data(), buf.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      dropped = true;
      err = "receive failed: " + Kut_errno_text(errno);
      return -1;
    }
    raw.append(buf.data(), static_cast<std::size_t>(n));
    elements += static_cast<std::size_t>(std::count(buf.data(), buf.data() + n, '<'));
    if (raw.size() > opt_.max_request || elements > 2 * opt_.max_elements) {
      too_big = true;
      err = "request too large";
      return -1;
    }
    return n;
  };

  std::string err;
  TqxPtr rsp;
  {
    TempDir files(cm_path_temp_dir(st_->home));
    XdPtr doc(xml_get(read, files.path.empty() ? "/nonexistent" : files.path, "", err));
    record("req", raw);
    if (dropped || (!doc && raw.find_first_not_of(" \t\r\n") == std::string::npos)) {
      if (opt_.log) std::fprintf(opt_.log, "%04d dropped: %s\n", count_, dropped ? err.c_str() : "no request");
      return;
    }
    if (too_big) {
      rsp = sim_error_response(SIM_BADREQUEST,
                               "request too large (more than " + std::to_string(opt_.max_request) + " bytes or " +
                                   std::to_string(opt_.max_elements) + " elements)",
                               -1);
    } else {
      rsp = sim_handle_request(*st_, doc.get(), err);
    }
  }

  const int32_t cmdtype = Tqx_Get_Enum(rsp.get(), "cmdtype");
  std::string text;
  if (sim_render(rsp.get(), text, err) != 0) {
    rsp = sim_error_response(SIM_FAILED, "cannot write the response: " + err, cmdtype);
    sim_render(rsp.get(), text, err);
  }
  const SimFault fault = sim_faults_next(faults_);
  switch (fault.kind) {
    case SimFaultKind::ok:
      break;
    case SimFaultKind::delay: {
      const auto until = Clock::now() + std::chrono::duration<double>(fault.seconds);
      while (Clock::now() < until && *stop == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      break;
    }
    case SimFaultKind::close:
      text.clear();
      break;
    case SimFaultKind::garbage:
      text = "this is not an XML document\n\x01\x02\x7f\xff\n";
      break;
    case SimFaultKind::headers:
      text = "X-Server: tqxsim\nContent-Type: text/xml\n\n" + text;
      break;
    case SimFaultKind::truncate:
      text.resize(text.size() / 2);
      break;
    case SimFaultKind::huge:
      text = huge_document(cmdtype, fault.bytes);
      break;
  }
  const bool sent = text.empty() || send_all(fd, text, opt_.timeout_ms, stop) == 0;
  record("rsp", text);
  if (opt_.log) {
    std::fprintf(opt_.log, "%04d %s result %d%s%s\n", count_, cmdtype == -1 ? "-" : Tqx_Enum_To_Str(cmdtype),
                 Tqx_Get_Word(rsp.get(), "result"), fault_name(fault.kind), sent ? "" : " (not delivered)");
    std::fflush(opt_.log);
  }
  // Let the client read the answer and close first; drain what it still sends.
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  const auto until = Clock::now() + std::chrono::milliseconds(kLingerMs);
  while (Clock::now() < until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (wait_fd(fd, POLLIN, static_cast<int>(left), stop) != 1 || ::recv(fd, sink, sizeof sink, 0) <= 0) break;
  }
}
