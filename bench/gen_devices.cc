// gen_devices: grows the state of a simulated-server installation by N
// devices, for timing listings of a large installation.
//
//   gen_devices DIR N [RESPONSE]
//
// DIR is an installation made by tqxsim --init. The devices are added the
// way the server adds them (a device record and its device queue), with
// names, lines, numbers and states that vary from one device to the next.
// Each new object is written with the server's own XML writer and the text
// is spliced into the state file at the end of its collection, so that the
// cost stays linear in N however large the state grows.
//
// With RESPONSE, it also writes there the response the server gives to a
// device list request on the grown state, so that a client can be timed on
// it without the server's own cost.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "object/enum_values.h"
#include "object/tqx.h"
#include "sim/dest.h"
#include "sim/state.h"
#include "xml/xd.h"
#include "xml/xml_obj.h"
#include "xml/xml_write.h"

namespace {

// 2026-01-05 09:00:00 UTC, the time of the sample installation.
constexpr int32_t kBaseTime = 1767603600;

// The FIMs the generated devices use, in turn: name, flags, description.
struct FimUse {
  const char* name;
  int32_t flags;
  const char* desc;
};
constexpr FimUse kFimUses[] = {
    {"cx", CM_FIM_DEVICE | CM_FIM_INBOX, "Class 2 line"},
    {"c1", CM_FIM_DEVICE | CM_FIM_INBOX, "Class 1 line"},
    {"isdn", CM_FIM_DEVICE | CM_FIM_INBOX, "ISDN channel"},
    {"mail", CM_FIM_INBOX, "Mail gateway"},
    {"ext", 0, "External sender"},
};

// Reasons given to devices switched off, in turn.
constexpr const char* kReasons[] = {"modem replaced", "line out of order", "maintenance window",
                                    "waiting for carrier"};

std::string numbered(const char* prefix, long n, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%0*ld", prefix, width, n);
  return buf;
}

TqxPtr make_device(long n) {
  const FimUse& fim = kFimUses[n % std::size(kFimUses)];
  const bool line = (fim.flags & CM_FIM_DEVICE) != 0;
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  TqxObj* o = d.get();
  const std::string name = numbered(line ? "fax" : fim.name, n, 6);
  Tqx_Set_Char(o, "destname", name.c_str());
  Tqx_Set_Char(o, "destdesc", (std::string(fim.desc) + " " + std::to_string(n) + ", rack " +
                               std::to_string(n / 48 + 1))
                                  .c_str());
  Tqx_Set_Char(o, "fim", fim.name);
  Tqx_Set_Word(o, "fimflags", fim.flags);
  if (line) {
    Tqx_Set_Char(o, "device", numbered("/dev/ttyS", n, 0).c_str());
    Tqx_Set_Char(o, "fax", ("+1 555 " + numbered("", n % 10000, 4)).c_str());
    Tqx_Set_Word(o, "speed", n % 3 == 0 ? 9600 : 14400);
    Tqx_Set_Word(o, "spkr", static_cast<int32_t>(n % 2));
    Tqx_Set_Word(o, "flow", 1);
    // Every eighth line shares the one before it.
    if (n % 8 == 7) {
      Tqx_Set_Char(o, "destmast", numbered("fax", n - 1, 6).c_str());
      Tqx_Set_Enum(o, "devmode", kDvmSlave);
    } else if (n % 8 == 6) {
      Tqx_Set_Enum(o, "devmode", kDvmMaster);
    }
  } else if (fim.flags == 0) {
    Tqx_Set_Char(o, "script", "/usr/local/lib/telqor/faxout");
  }
  if ((fim.flags & CM_FIM_INBOX) != 0) Tqx_Set_Char(o, "inbox", "telqor");
  const int32_t since = kBaseTime + static_cast<int32_t>(n % 86400);
  for (const char* field : {"esince", "ssince", "rsince"}) Tqx_Set_Time(o, field, since);
  const bool enabled = n % 13 != 0;
  const bool recving = n % 5 != 0;
  const char* reason = kReasons[n % std::size(kReasons)];
  Tqx_Set_Bool(o, "enabled", enabled ? 1 : 0);
  if (!enabled) Tqx_Set_Char(o, "ereason", reason);
  Tqx_Set_Bool(o, "tmpdwn", enabled && n % 17 == 0 ? 1 : 0);
  Tqx_Set_Bool(o, "sending", 1);
  Tqx_Set_Bool(o, "recving", recving ? 1 : 0);
  if (!recving) Tqx_Set_Char(o, "rreason", reason);
  Tqx_Set_Bool(o, "accepting", 1);
  Tqx_Set_Bool(o, "dfltdest", 0);
  sim_refresh_devstate(o);
  return d;
}

bool to_count(std::string_view text, long& out) {
  if (text.empty() || text.size() > 7) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Appends the XML text of obj, as an element of a collection of the state
// document (depth 2), to out. 0, or -1 with a message in err.
int append_text(const TqxObj* obj, std::string& out, std::string& err, int depth = 2) {
  XdPtr node(xml_obj_to_xd(obj, err));
  if (!node) return -1;
  const XmlWriteFn sink = [&out](std::span<const char> bytes, std::string&) {
    out.append(bytes.data(), bytes.size());
    return 0;
  };
  XmlWriteState st;
  st.write = &sink;
  st.errbuf = &err;
  st.depth = depth;
  if (xml_save_list(st, node.get()) != 0) return -1;
  return st.flush();
}

// Inserts text before the end tag of the collection name in doc; false when
// the document has no such end tag.
bool splice(std::string& doc, const std::string& name, const std::string& text) {
  const std::size_t at = doc.find("\t</" + name + ">");
  if (at == std::string::npos) return false;
  doc.insert(at, text);
  return true;
}

// The server's response to a device list request: the envelope around the
// list of every device, the old ones first.
int write_response(const char* path, const SimState& st, const std::string& added, std::string& err) {
  std::string text =
      "<obj-cmdrsp>\n\t<cmdtype>adm-devlist</cmdtype>\n\t<result>0</result>\n\t<objptr>\n\t\t<obj-list>\n";
  for (const TqxPtr& dev : st.devices) {
    if (append_text(dev.get(), text, err, 3) != 0) return -1;
  }
  // The added devices are at depth 2 in the state file: one more TAB each line.
  std::size_t from = 0;
  while (from < added.size()) {
    const std::size_t end = added.find('\n', from) + 1;
    text += '\t';
    text.append(added, from, end - from);
    from = end;
  }
  text += "\t\t</obj-list>\n\t</objptr>\n</obj-cmdrsp>\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    err = std::string("cannot write ") + path;
    return -1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 0;
  if ((argc != 3 && argc != 4) || !to_count(argv[2], count)) {
    std::fputs("usage: gen_devices DIR N [RESPONSE]   (DIR made by tqxsim --init, N up to 9999999)\n", stderr);
    return 2;
  }
  // Loading checks that DIR holds a state document the server can read.
  SimState st;
  std::string err;
  if (sim_state_load(argv[1], st, err) != 0) {
    std::fprintf(stderr, "gen_devices: %s\n", err.c_str());
    return 1;
  }
  std::string devices, queues;
  for (long n = 1; n <= count && err.empty(); ++n) {
    TqxPtr dev = make_device(n);
    TqxPtr queue = sim_device_queue(dev.get(), kBaseTime);
    if (append_text(dev.get(), devices, err) != 0 || append_text(queue.get(), queues, err) != 0) break;
  }
  if (!err.empty()) {
    std::fprintf(stderr, "gen_devices: %s\n", err.c_str());
    return 1;
  }
  if (argc == 4 && write_response(argv[3], st, devices, err) != 0) {
    std::fprintf(stderr, "gen_devices: %s\n", err.c_str());
    return 1;
  }
  const std::string path = sim_state_path(argv[1]);
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  std::string doc = text.str();
  if (!splice(doc, "devices", devices) || !splice(doc, "queues", queues)) {
    std::fprintf(stderr, "gen_devices: %s has no devices or queues collection\n", path.c_str());
    return 1;
  }
  const std::string tmp = path + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << doc;
  out.close();
  if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "gen_devices: cannot write %s\n", path.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  std::printf("%zu devices in %s\n", st.devices.size() + static_cast<std::size_t>(count), path.c_str());
  return 0;
}
