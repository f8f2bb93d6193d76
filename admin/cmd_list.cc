// The overview commands list and listfims.

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/command_docs.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

CmText text(const TqxObj* obj, const char* field) { return Tqx_Get_Char(obj, field); }

bool is_true(const TqxObj* obj, const char* field) { return Tqx_Get_Bool(obj, field) > 0; }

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

// The queue of that name in the list, or null.
const TqxObj* find_queue(const TqxObj* queues, CmText name) {
  for (const TqxObj* q : TqxItems(queues)) {
    if (Kut_strccmp(text(q, "qname"), name) == 0) return q;
  }
  return nullptr;
}

void print_device_line(const TqxObj* d, const TqxObj* queues) {
  std::string line = "dest=";
  char name[64];
  std::snprintf(name, sizeof name, "%-8s", std::string(text(d, "destname")).c_str());
  line += name;
  line += " fim=";
  line += text(d, "fim");
  line += " device=";
  line += text(d, "device").empty() ? CmText{"none"} : text(d, "device");
  line += " status=";
  line += is_true(d, "enabled") ? "ena" : Tqx_Get_Bool(d, "tmpdwn") == 1 ? "dwn" : "dis";
  const TqxObj* queue = find_queue(queues, text(d, "destname"));
  line += (queue == nullptr || is_true(queue, "accepting")) ? ",acc" : ",rej";
  line += is_true(d, "sending") ? ",snd" : ",nosnd";
  line += is_true(d, "recving") ? ",rcv" : ",norcv";
  std::puts(line.c_str());
}

void print_class_line(const TqxObj* q) {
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
  std::puts(line.c_str());
}

}  // namespace

int do_lis_cmd(const AdmSession& s, int argc, char** argv) {
  ListSettings list;
  if (int st = adm_options(s, argc, argv, kListOptions, list); st >= 0) return st;
  const bool devices_only = list.devices_only;

  std::string err;
  TqxPtr devices = Adm_Device_List(s.ctx, err);
  if (devices == nullptr && !err.empty()) return s.fail(err);
  TqxPtr queues = Adm_Queue_List(s.ctx, 1, err);
  if (queues == nullptr && !err.empty()) return s.fail(err);

  if (!devices_only) {
    // A server without a default destination answers this as a failure.
    if (TqxPtr dflt = Adm_Queue_Get_Default(s.ctx, err); dflt != nullptr) {
      std::printf("default=%s\n", std::string(text(dflt.get(), "qname")).c_str());
    }
  }
  for (const TqxObj* d : TqxItems(devices.get())) {
    if (devices_only && !drives_device(d)) continue;
    print_device_line(d, queues.get());
  }
  if (!devices_only) {
    for (const TqxObj* q : TqxItems(queues.get())) {
      if (Tqx_Get_Enum(q, "qtype") == kQueClass) print_class_line(q);
    }
  }
  return 0;
}

int do_fim_cmd(const AdmSession& s, int argc, char** argv) {
  FimSettings opt;
  if (int st = adm_options(s, argc, argv, kFimOptions, opt); st >= 0) return st;
  const bool device_fims = opt.device_fims, programs = opt.programs, no_header = opt.no_header;

  std::string err;
  TqxPtr fims = Adm_FIM_List(s.ctx, err);
  if (fims == nullptr && !err.empty()) return s.fail(err);
  if (!programs && !no_header) std::puts("FIM   Description\n----  -----------");
  for (const TqxObj* f : TqxItems(fims.get())) {
    if (device_fims && !drives_device(f)) continue;
    if (programs) {
      if (!text(f, "fimprog").empty()) std::printf("%s\n", std::string(text(f, "fimprog")).c_str());
    } else {
      std::printf("%-4s  %s\n", std::string(text(f, "fimname")).c_str(),
                  std::string(text(f, "fimdesc")).c_str());
    }
  }
  return 0;
}

AdmOptsDoc list_doc() { return adm_opts_doc(kListOptions); }
AdmOptsDoc listfims_doc() { return adm_opts_doc(kFimOptions); }
