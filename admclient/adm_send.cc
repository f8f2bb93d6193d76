#include "admclient/adm_send.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "admclient/adm_trace.h"
#include "common/cm_limits.h"
#include "common/cm_text.h"
#include "net/net_addr.h"
#include "net/net_settings.h"
#include "object/adm_codes.h"
#include "object/tqx_cached.h"
#include "util/kut_env.h"
#include "util/kut_path.h"
#include "xml/xd.h"
#include "xml/xml_ext.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

// The caller's identity, copied from the context into the envelope in this
// order. The envelope's `hostname` has no counterpart in the context and goes
// out empty.
constexpr const char* kIdentityText[] = {"logname", "clientid", "passwd",
                                         "language", "locale", "timezone"};

// A new, empty envelope: a copy of one built once, which spares a search of
// the type registry on every request.
TqxObj* new_envelope() {
  static const TqxPtr blank(Tqx_Build_Obj("obj-cmdrsp"));
  return Tqx_Copy_Obj(blank.get());
}

// The envelope around the request, or null with errbuf set. The request
// belongs to the envelope afterwards (or is freed with it on failure).
TqxPtr make_envelope(const TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  TqxPtr env(new_envelope());
  if (!env) {
    errbuf = "Cannot create request object: No memory";
    return nullptr;
  }
  for (const char* field : kIdentityText) {
    Tqx_Cached_Set_Text(env.get(), field, Tqx_Cached_Get_Text(context, field));
  }
  Tqx_Cached_Set_I32(env.get(), "category", TYP_WORD, Tqx_Cached_Get_I32(context, "category", TYP_WORD));
  Tqx_Cached_Set_I32(env.get(), "cmdtype", TYP_ENUM, cmdtype);
  if (request && Tqx_Cached_Set_Obj(env.get(), "objptr", request.get()) == 0) (void)request.release();
  return env;
}

// Operations whose argpath names a file on the server, not one of the
// caller's: the name goes out as text, so that no local file of that name is
// read, let alone sent, as a path field would otherwise carry it.
constexpr int32_t kServerPathOps[] = {ADM_FTPGET};

void keep_server_path(XdNode* doc, int32_t cmdtype) {
  if (std::find(std::begin(kServerPathOps), std::end(kServerPathOps), cmdtype) == std::end(kServerPathOps)) return;
  XdNode* path = xd_find_patt(doc, "objptr.obj-reqadm.argpath");
  if (path != nullptr && path->kind == XD_FILE) path->kind = XD_ITEM;
}

// Takes the next reference number of the context: an unset (negative)
// counter counts as 0.
int32_t next_reference(TqxObj* context) {
  int32_t ref = std::max(Tqx_Cached_Get_I32(context, "reference", TYP_WORD), 0);
  ref = ref < INT32_MAX ? ref + 1 : 1;
  Tqx_Cached_Set_I32(context, "reference", TYP_WORD, ref);
  return ref;
}

// The run's session id: fixed to the process id at the first request.
int32_t session_id(TqxObj* context) {
  int32_t sid = Tqx_Cached_Get_I32(context, "sessionid", TYP_LONG);
  if (sid == -1) {
    sid = static_cast<int32_t>(::getpid());
    Tqx_Cached_Set_I32(context, "sessionid", TYP_LONG, sid);
  }
  return sid;
}

NetSettings connection_settings(const TqxObj* context) {
  NetSettings s;
  s.outport = std::max(Tqx_Cached_Get_I32(context, "outport", TYP_WORD), 0);
  s.outrange = Tqx_Cached_Get_I32(context, "outrange", TYP_WORD);
  s.maxbuf = Tqx_Cached_Get_I32(context, "maxbuf", TYP_WORD);
  s.dbgsends = std::max(Tqx_Cached_Get_I32(context, "dbgsends", TYP_BOOL), 0);
  s.dbgreads = std::max(Tqx_Cached_Get_I32(context, "dbgreads", TYP_BOOL), 0);
  return s;
}

// Saves one document of the exchange when tracing is on. A copy that cannot
// be written is skipped: tracing never stops a request.
void trace(int level, int32_t sid, int32_t ref, const char* ext, XdNode* doc) {
  if (level <= 0) return;
  std::string ignored;
  adm_trace_save(sid, ref, ext, doc, level >= 2, ignored);
}

// Sends the document and hands back the connection, still open for the
// response; an empty descriptor with errbuf set when writing failed (the
// connection is then closed).
UniqueFd send_document(std::unique_ptr<NetWriter> writer, XdPtr doc, std::string& errbuf) {
  NetWriter& w = *writer;
  XmlWriteFn put = [&w](std::span<const char> bytes, std::string& err) {
    return adm_wr_putbuf(w, bytes, err);
  };
  int rc = xml_put(put, doc.get(), true, errbuf);
  doc.reset();
  if (rc == 0) rc = net_wr_flush(w, errbuf);
  UniqueFd sock = net_wr_free(std::move(writer));
  if (rc != 0) return {};
  return sock;
}

// The receive directory as the signal handler sees it: a path that stays in
// place until the process ends.
char g_recv_path[4096] = "";

// Deletes the files of the directory and the directory itself, with system
// calls alone, so that it can run in a signal handler. The directory is flat:
// the reader stores files only directly in it.
void remove_recv_dir(const char* path) {
  if (path[0] == '\0') return;
  int dfd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd >= 0) {
    alignas(dirent64) char buf[4096];
    // Again from the start until nothing is left, as removing entries while
    // listing them may skip some.
    for (bool removed = true; removed;) {
      removed = false;
      ::lseek(dfd, 0, SEEK_SET);
      for (ssize_t n; (n = ::getdents64(dfd, buf, sizeof buf)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          const auto* d = reinterpret_cast<const dirent64*>(buf + at);
          at += d->d_reclen;
          const char* name = d->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          if (::unlinkat(dfd, name, 0) == 0) removed = true;
        }
      }
    }
    ::close(dfd);
  }
  ::rmdir(path);
}

// Interrupted or told to stop: nothing received stays behind. The handler
// is reset on entry, so raising the signal again ends the process as the
// signal would have.
void on_fatal_signal(int sig) {
  const int saved = errno;
  remove_recv_dir(g_recv_path);
  errno = saved;
  ::raise(sig);
}

void install_cleanup_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // the program's own choice
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &sa, nullptr);
  }
}

// The private directory for received files: made on first use, and deleted
// with everything still in it on every way out of the program (normal end,
// SIGINT, SIGTERM, SIGHUP). A command keeps a received file by moving it out.
class RecvDir {
 public:
  ~RecvDir() { drop(); }

  const std::string& get() {
    const std::string& tmp = Kut_get_tempdir();
    if (base_ != tmp) {
      drop();
      base_ = tmp;
      std::string templ = Kut_joinpath(tmp, "zem-rcv.XXXXXX");
      if (templ.size() < sizeof g_recv_path && ::mkdtemp(templ.data())) {
        path_ = std::move(templ);
        install_cleanup_handlers();
        publish(path_.c_str());
      }
    }
    return path_.empty() ? base_ : path_;
  }

 private:
  // Hands the path to the signal handler; a signal in between sees either
  // no path or a whole one.
  static void publish(const char* path) {
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    std::snprintf(g_recv_path, sizeof g_recv_path, "%s", path);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  void drop() {
    if (!path_.empty()) {
      publish("");
      remove_recv_dir(path_.c_str());
    }
    path_.clear();
  }

  std::string base_;
  std::string path_;
};

std::vector<std::string>& received() {
  static std::vector<std::string> files;
  return files;
}

// Records the local paths of the file nodes of a response document.
void note_received(const XdNode* node) {
  for (; node != nullptr; node = node->next) {
    if (node->kind == XD_FILE) received().emplace_back(node->value());
    note_received(node->child);
  }
}

// The connection settings of one exchange. With the context's `timeout`
// above 0 that many seconds are one deadline for the whole exchange (connect,
// send and receive), which every wait is cut to; otherwise each step keeps
// its own wait (30 s for a connection or a silent server, 30 waits of 1 s
// for sending) and the whole exchange is still cut at the MaxExchange limit,
// so that a server that drips or never stops cannot hold the program.
NetSettings exchange_settings(const TqxObj* context) {
  NetSettings s = connection_settings(context);
  const int32_t timeout = Tqx_Cached_Get_I32(context, "timeout", TYP_WORD);
  const auto now = NetClock::now();
  if (timeout > 0) {
    const std::chrono::seconds limit(timeout);
    s.deadline = now + limit;
    s.recv_timeout = limit;
    s.connect_timeout = limit;
    s.write_waits = INT_MAX;
  } else {
    s.deadline = now + std::chrono::seconds(cm_limits().max_exchange);
  }
  return s;
}

}  // namespace

int adm_wr_putbuf(NetWriter& writer, std::span<const char> bytes, std::string& errbuf) {
  return net_wr_putbuf(writer, bytes, errbuf);
}

long adm_rd_getbuf(NetReader& reader, std::span<char> bytes, std::string& errbuf) {
  return net_rd_getbuf(reader, bytes, errbuf);
}

const std::string& adm_recv_dir() {
  static RecvDir dir;
  return dir.get();
}

const std::vector<std::string>& adm_received_files() { return received(); }

bool adm_is_received_file(std::string_view path) {
  for (const std::string& f : received()) {
    if (f == path) return true;
  }
  return false;
}

namespace {

// Where the entries of a listing lie in a response.
constexpr std::string_view kListPath = "objptr.obj-list";

// Hands the entries of a response's list to a taker as they arrive, once
// the envelope before the list has shown a successful answer; see
// adm_send_request_each.
class EntryStream {
 public:
  explicit EntryStream(const AdmEntryFn& each) : each_(each) {}

  // The reader's taker: 0 when the entry was handed on.
  int take(XdNode* entry) {
    if (!open(entry)) return 1;
    std::string err;
    TqxPtr obj(xml_xd_to_obj(entry, err));
    if (!obj) {
      // Left in the response, whose conversion reports it as it always has.
      state_ = kClosed;
      return 1;
    }
    note_received(entry);
    each_(obj.get());
    return 0;
  }

 private:
  enum State { kUnknown, kOpen, kClosed };

  // Decided at the first entry: the list is the first thing in the
  // envelope's objptr, and the envelope's elements before it, alone, make a
  // successful obj-cmdrsp answer.
  bool open(const XdNode* entry) {
    if (state_ == kUnknown) state_ = envelope_ok(entry) ? kOpen : kClosed;
    return state_ == kOpen;
  }

  static bool envelope_ok(const XdNode* entry) {
    const XdNode* list = entry->parent;
    const XdNode* objptr = list->parent;
    const XdNode* root = objptr->parent;
    if (objptr->child != list || root->attrs() != nullptr ||
        !Tqx_Match_Obj_Type(root->name(), "obj-cmdrsp") || xml_get_extension(root) != nullptr) {
      return false;
    }
    XdPtr head(xd_new_grp(root->name()));
    if (!head) return false;
    for (const XdNode* c = root->child; c != objptr; c = c->next) {
      if (c->kind != XD_ITEM || c->has_data()) return false;
      XdNode* copy = xd_new_node(XD_ITEM, c->name(), c->value());
      if (copy == nullptr) return false;
      xd_add_item(head.get(), copy);
      for (const XdAttr* a = c->attrs(); a != nullptr; a = a->next) {
        if (xd_add_attr(copy, a->name, a->value) != 0) return false;
      }
    }
    std::string err;
    TqxPtr env(xml_xd_to_obj(head.get(), err));
    return env && Tqx_Cached_Get_I32(env.get(), "result", TYP_WORD) == 0;
  }

  const AdmEntryFn& each_;
  State state_ = kUnknown;
};

TqxPtr exchange(TqxObj* context, TqxPtr request, int32_t cmdtype, const AdmEntryFn* each,
                std::string& errbuf) {
  received().clear();
  XdPtr doc;
  {
    TqxPtr env = make_envelope(context, std::move(request), cmdtype, errbuf);
    if (!env) return nullptr;
    doc.reset(xml_obj_to_xd(env.get(), errbuf));
  }
  if (!doc) return nullptr;
  keep_server_path(doc.get(), cmdtype);

  const int level = Tqx_Cached_Get_I32(context, "savecmds", TYP_BOOL);
  const int32_t ref = next_reference(context);
  const int32_t sid = session_id(context);
  trace(level, sid, ref, "cmd", doc.get());

  int port = Tqx_Cached_Get_I32(context, "adminport", TYP_WORD);
  if (port < 1) port = ADM_DEFAULT_PORT;
  const NetSettings settings = exchange_settings(context);
  net_set_debug(settings);

  std::string server_ip;
  if (net_ip_address(CmText(Tqx_Cached_Get_Text(context, "servhost")), server_ip, errbuf) != 0) return nullptr;
  // The transport resolves the local name only when it binds a fixed source
  // port (outport 1 or more).
  const std::string local_host = settings.outport >= 1 ? Kut_get_hostname() : std::string();

  std::unique_ptr<NetReader> reader = net_rd_make(settings, errbuf);
  if (!reader) return nullptr;
  std::unique_ptr<NetWriter> writer = net_wr_open(server_ip, port, local_host, settings, errbuf);
  if (!writer) return nullptr;
  const int local_port = writer->local_port;
  UniqueFd sock = send_document(std::move(writer), std::move(doc), errbuf);
  if (!sock) return nullptr;
  net_rd_attach(*reader, std::move(sock), local_port);

  XmlReadFn get = [&reader](std::span<char> buf, std::string& err) {
    return adm_rd_getbuf(*reader, buf, err);
  };
  XmlReadLimits limits;
  limits.max_memory = cm_limits().max_response;
  limits.max_files = cm_limits().max_recv_files;
  // The private directory is made only for a response that carries a file.
  const XmlDirFn recv_dir = [] { return adm_recv_dir(); };
  XdPtr rsp_doc;
  if (each != nullptr && level <= 0) {
    EntryStream stream(*each);
    const XmlEntries entries{kListPath, [&stream](XdNode* entry) { return stream.take(entry); }};
    rsp_doc.reset(xml_get_entries(get, recv_dir, "", entries, limits, errbuf));
  } else {
    rsp_doc.reset(xml_get_into(get, recv_dir, "", {}, limits, errbuf));
  }
  std::string ignored;
  net_rd_close(*reader, ignored);
  reader.reset();
  if (!rsp_doc) {
    if (errbuf.empty()) errbuf = "Empty response from server";
    return nullptr;
  }
  note_received(rsp_doc.get());
  trace(level, sid, ref, "rsp", rsp_doc.get());

  // Only an administration response answers a request; a document of any
  // other kind is not taken for one, whatever it holds.
  if (!Tqx_Match_Obj_Type(rsp_doc->name(), "obj-cmdrsp")) {
    errbuf = std::string("Invalid response from server: ") + rsp_doc->name();
    return nullptr;
  }
  TqxPtr rsp(xml_xd_to_obj(rsp_doc.get(), errbuf));
  rsp_doc.reset();
  if (!rsp) return nullptr;

  if (Tqx_Cached_Get_I32(rsp.get(), "result", TYP_WORD) != 0) {
    const char* msg = Tqx_Cached_Get_Text(rsp.get(), "errmsg");
    errbuf = msg ? msg : "Unknown error";
  } else {
    errbuf.clear();
  }
  return rsp;
}

}  // namespace

TqxPtr adm_send_request(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  return exchange(context, std::move(request), cmdtype, nullptr, errbuf);
}

TqxPtr adm_send_request_each(TqxObj* context, TqxPtr request, int32_t cmdtype, const AdmEntryFn& each,
                             std::string& errbuf) {
  return exchange(context, std::move(request), cmdtype, &each, errbuf);
}
