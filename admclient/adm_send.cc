#include "admclient/adm_send.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "admclient/adm_trace.h"
#include "common/cm_text.h"
#include "net/net_addr.h"
#include "net/net_settings.h"
#include "object/qx_internal.h"
#include "util/kut_env.h"
#include "util/kut_path.h"
#include "xml/xd.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

// The caller's identity, copied from the context into the envelope in this
// order. The envelope's `hostname` has no counterpart in the context and goes
// out empty.
constexpr const char* kIdentityText[] = {"logname", "clientid", "passwd",
                                         "language", "locale", "timezone"};

// The context, the envelope and the response are read and written on every
// request, and the typed getters and setters search the field table by name
// each time. These do what Tqx_Get_Word, Tqx_Set_Char and their kin do, with
// the same results, but find each row once per object type and name in each
// thread. Names are literals of this file, known by their address.
const QxField* field_row(const TqxObj* obj, const char* name) {
  struct Known {
    const QxTypeDef* def;
    const char* name;
    const QxField* row;
  };
  thread_local std::vector<Known> known;
  // Every request asks in the same order: the entry after the last one
  // found is tried first.
  thread_local std::size_t next = 0;
  if (obj == nullptr) return nullptr;
  auto is = [obj, name](const Known& k) { return k.def == obj->def && k.name == name; };
  if (next < known.size() && is(known[next])) return known[next++].row;
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (is(known[i])) {
      next = i + 1;
      return known[i].row;
    }
  }
  const QxField* row = qx_field(name, obj);
  if (row != nullptr && row->offset < 0) row = nullptr;
  known.push_back({obj->def, name, row});
  next = known.size();
  return row;
}

bool is_text(const QxField* row) { return row->type == TYP_STR || row->type == TYP_PATH; }

// -1 when the field is missing or of another type.
int32_t get_i32(const TqxObj* obj, const char* name, int32_t type) {
  const QxField* row = field_row(obj, name);
  return row != nullptr && row->type == type ? qx_load_i32(obj, row) : -1;
}

int set_i32(TqxObj* obj, const char* name, int32_t type, int32_t value) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || row->type != type) return -1;
  qx_store_i32(obj, row, value);
  return 0;
}

// Null when the field is missing, of another type or empty.
const char* get_text(const TqxObj* obj, const char* name) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || !is_text(row)) return nullptr;
  const char* s = qx_str_slot(obj, row);
  return s[0] ? s : nullptr;
}

// A null text stores the empty string; a text too long for the field is
// refused (-1).
int set_text(TqxObj* obj, const char* name, const char* text) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || !is_text(row)) return -1;
  std::string_view v = text ? text : "";
  if (v.size() >= static_cast<std::size_t>(row->length)) return -1;
  char* d = qx_str_slot(obj, row);
  std::memcpy(d, v.data(), v.size());
  d[v.size()] = '\0';
  return 0;
}

int set_obj(TqxObj* obj, const char* name, TqxObj* value) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || (row->type != TYP_LIST && row->type != TYP_OBJ)) return -1;
  qx_store_ptr(obj, row, value);
  return 0;
}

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
  for (const char* field : kIdentityText) set_text(env.get(), field, get_text(context, field));
  set_i32(env.get(), "category", TYP_WORD, get_i32(context, "category", TYP_WORD));
  set_i32(env.get(), "cmdtype", TYP_ENUM, cmdtype);
  if (request && set_obj(env.get(), "objptr", request.get()) == 0) (void)request.release();
  return env;
}

// Takes the next reference number of the context: an unset (negative)
// counter counts as 0.
int32_t next_reference(TqxObj* context) {
  int32_t ref = std::max(get_i32(context, "reference", TYP_WORD), 0);
  ref = ref < INT32_MAX ? ref + 1 : 1;
  set_i32(context, "reference", TYP_WORD, ref);
  return ref;
}

// The run's session id: fixed to the process id at the first request.
int32_t session_id(TqxObj* context) {
  int32_t sid = get_i32(context, "sessionid", TYP_LONG);
  if (sid == -1) {
    sid = static_cast<int32_t>(::getpid());
    set_i32(context, "sessionid", TYP_LONG, sid);
  }
  return sid;
}

NetSettings connection_settings(const TqxObj* context) {
  NetSettings s;
  s.outport = std::max(get_i32(context, "outport", TYP_WORD), 0);
  s.outrange = get_i32(context, "outrange", TYP_WORD);
  s.maxbuf = get_i32(context, "maxbuf", TYP_WORD);
  s.dbgsends = std::max(get_i32(context, "dbgsends", TYP_BOOL), 0);
  s.dbgreads = std::max(get_i32(context, "dbgreads", TYP_BOOL), 0);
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

class RecvDir {
 public:
  ~RecvDir() { drop(); }

  const std::string& get() {
    const std::string& tmp = Kut_get_tempdir();
    if (base_ != tmp) {
      drop();
      base_ = tmp;
      std::string templ = Kut_joinpath(tmp, "zem-rcv.XXXXXX");
      if (::mkdtemp(templ.data())) path_ = std::move(templ);
    }
    return path_.empty() ? base_ : path_;
  }

 private:
  // Removes the directory when it is empty; files still in it are kept.
  void drop() {
    if (!path_.empty()) ::rmdir(path_.c_str());
    path_.clear();
  }

  std::string base_;
  std::string path_;
};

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

TqxPtr adm_send_request(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  XdPtr doc;
  {
    TqxPtr env = make_envelope(context, std::move(request), cmdtype, errbuf);
    if (!env) return nullptr;
    doc.reset(xml_obj_to_xd(env.get(), errbuf));
  }
  if (!doc) return nullptr;

  const int level = get_i32(context, "savecmds", TYP_BOOL);
  const int32_t ref = next_reference(context);
  const int32_t sid = session_id(context);
  trace(level, sid, ref, "cmd", doc.get());

  int port = get_i32(context, "adminport", TYP_WORD);
  if (port < 1) port = ADM_DEFAULT_PORT;
  const NetSettings settings = connection_settings(context);
  net_set_debug(settings);

  std::string server_ip;
  if (net_ip_address(CmText(get_text(context, "servhost")), server_ip, errbuf) != 0) return nullptr;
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
  XdPtr rsp_doc(xml_get(get, adm_recv_dir(), "", errbuf));
  std::string ignored;
  net_rd_close(*reader, ignored);
  reader.reset();
  if (!rsp_doc) {
    if (errbuf.empty()) errbuf = "Empty response from server";
    return nullptr;
  }
  trace(level, sid, ref, "rsp", rsp_doc.get());

  TqxPtr rsp(xml_xd_to_obj(rsp_doc.get(), errbuf));
  rsp_doc.reset();
  if (!rsp) return nullptr;

  if (get_i32(rsp.get(), "result", TYP_WORD) != 0) {
    const char* msg = get_text(rsp.get(), "errmsg");
    errbuf = msg ? msg : "Unknown error";
  } else {
    errbuf.clear();
  }
  return rsp;
}
