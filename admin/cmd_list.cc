// The overview commands list and listfims.

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "admclient/adm_ops.h"
#include "admin/command_docs.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"

namespace {

CmText text(const TqxObj* obj, const char* field) { return Tqx_Get_Char(obj, field); }

// Only values above zero count as true.
bool is_true(const TqxObj* obj, const char* field) { return Tqx_Get_Bool(obj, field) > 0; }

// A FIM drives a device when the CM_FIM_DEVICE bit is set in fimflags.
bool drives_device(const TqxObj* obj) { return (Tqx_Get_Word(obj, "fimflags") & CM_FIM_DEVICE) != 0; }

struct ListSettings {
  bool devices_only = false;  // -d
};

constexpr AdmOpt<ListSettings> kListRows[] = {
    {'d', false, ADM_FULL, "  -d    list device FIMs only", &adm_set<&ListSettings::devices_only, true>},
};
constexpr AdmOptions<ListSettings> kListOptions = {nullptr, kListRows};

struct FimSettings {
  bool device_fims = false;  // -d
  bool programs = false;     // -p
  bool no_header = false;    // -h
};

constexpr AdmOpt<FimSettings> kFimRows[] = {
    {0,   false, ADM_FULL, "options:", nullptr},
    {'h', false, ADM_FULL, "  -h    don't display header", &adm_set<&FimSettings::no_header, true>},
    {'p', false, ADM_FULL, "  -p    list fim programs", &adm_set<&FimSettings::programs, true>},
    {'d', false, ADM_FULL, "  -d    list device FIMs only", &adm_set<&FimSettings::device_fims, true>},
};
constexpr AdmOptions<FimSettings> kFimOptions = {nullptr, kFimRows};

// A device line as far as it depends on the device alone: the text before
// and after the queue's acceptance, and the name that finds the queue.
struct DeviceLine {
  std::string head;
  std::string tail;
  std::string name;
};

// The status reads "ena" when enabled, otherwise "dwn" when tmpdwn is exactly 1, otherwise "dis";
// the queue's ",acc" or ",rej" is placed between head and tail later.
DeviceLine device_line(const TqxObj* d) {
  DeviceLine out;
  std::string& line = out.head;
  line = "dest=";
  char name[64];
  // The name is padded to 8 columns; longer names are kept whole up to 63 characters.
  std::snprintf(name, sizeof name, "%-8s", std::string(text(d, "destname")).c_str());
  line += name;
  line += " fim=";
  line += text(d, "fim");
  line += " device=";
  line += text(d, "device").empty() ? CmText{"none"} : text(d, "device");
  line += " status=";
  line += is_true(d, "enabled") ? "ena" : Tqx_Get_Bool(d, "tmpdwn") == 1 ? "dwn" : "dis";
  out.tail = is_true(d, "sending") ? ",snd" : ",nosnd";
  out.tail += is_true(d, "recving") ? ",rcv" : ",norcv";
  out.name = text(d, "destname");
  return out;
}

// A queue name as names compare: without regard to ASCII case.
std::string queue_key(std::string_view name) {
  std::string key(name);
  // Only A to Z are lowered; other bytes stay as they are.
  for (char& c : key) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

// Members are joined by commas, giving "members=" with nothing after it when the list is empty.
std::string class_line(const TqxObj* q) {
  std::string line = "class=";
  line += text(q, "qname");
  line += " status=";
  line += is_true(q, "accepting") ? "acc" : "rej";
  line += is_true(q, "sending") ? ",snd" : ",nsd";
  line += " members=";
  bool first = true;
  for (const TqxObj* m : TqxItems(Tqx_Get_List(q, "members"))) {
    if (!first) line += ',';
    line += text(m, "dname");
    first = false;
  }
  return line;
}

}  // namespace

int do_lis_cmd(const AdmSession& s, int argc, char** argv) {
  ListSettings list;
  if (int st = adm_options(s, argc, argv, kListOptions, list); st >= 0) return st;
  const bool devices_only = list.devices_only;

  // The devices and queues are taken in as they arrive, each kept only as
  // far as the lines printed need it: a queue by whether the first queue of
  // its name accepts, a class by its line.
  std::string err;
  std::vector<DeviceLine> devices;
  // With -d, only devices whose FIM drives a device are kept.
  const auto each_device = [&](const TqxObj* d) {
    if (!devices_only || drives_device(d)) devices.push_back(device_line(d));
  };
  // A failing device listing ends the command before any line is printed.
  if (Adm_Device_List_Each(s.ctx, each_device, err) != 0) return s.fail(err);
  std::unordered_map<std::string, bool> accepting;
  std::vector<std::string> classes;
  const auto each_queue = [&](const TqxObj* q) {
    // try_emplace keeps the first queue of a name, so a later queue with the same name in another
    // case does not change it.
    accepting.try_emplace(queue_key(text(q, "qname")), is_true(q, "accepting"));
    // Class lines are collected only without -d.
    if (!devices_only && Tqx_Get_Enum(q, "qtype") == kQueClass) classes.push_back(class_line(q));
  };
  if (Adm_Queue_List_Each(s.ctx, 1, each_queue, err) != 0) return s.fail(err);

  if (!devices_only) {
    // A server without a default destination answers this as a failure.
    if (TqxPtr dflt = Adm_Queue_Get_Default(s.ctx, err); dflt != nullptr) {
      std::printf("default=%s\n", std::string(text(dflt.get(), "qname")).c_str());
    }
  }
  for (const DeviceLine& d : devices) {
    const auto queue = accepting.find(queue_key(d.name));
    // A device with no queue of its name counts as accepting.
    const bool acc = queue == accepting.end() || queue->second;
    std::fputs(d.head.c_str(), stdout);
    std::fputs(acc ? ",acc" : ",rej", stdout);
    std::fputs(d.tail.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  // Class lines follow all device lines, in the order the queues arrived.
  for (const std::string& line : classes) std::puts(line.c_str());
  return 0;
}

int do_fim_cmd(const AdmSession& s, int argc, char** argv) {
  FimSettings opt;
  if (int st = adm_options(s, argc, argv, kFimOptions, opt); st >= 0) return st;
  const bool device_fims = opt.device_fims, programs = opt.programs, no_header = opt.no_header;

  std::string err;
  TqxPtr fims = Adm_FIM_List(s.ctx, err);
  // A null listing with no error text is treated as empty.
  if (fims == nullptr && !err.empty()) return s.fail(err);
  // The header is printed only for the plain listing, so -p never prints one.
  if (!programs && !no_header) std::puts("FIM   Description\n----  -----------");
  for (const TqxObj* f : TqxItems(fims.get())) {
    if (device_fims && !drives_device(f)) continue;
    if (programs) {
      // With -p, FIMs without a program name print nothing.
      if (!text(f, "fimprog").empty()) std::printf("%s\n", std::string(text(f, "fimprog")).c_str());
    } else {
      std::printf("%-4s  %s\n", std::string(text(f, "fimname")).c_str(),
                  std::string(text(f, "fimdesc")).c_str());
    }
  }
  return 0;
}

// Help text built from the same option rows that parsing uses.
AdmOptsDoc list_doc() { return adm_opts_doc(kListOptions); }
AdmOptsDoc listfims_doc() { return adm_opts_doc(kFimOptions); }
