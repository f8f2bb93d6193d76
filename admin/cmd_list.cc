// The overview commands list and listfims.
#include "admin/cmd_list.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handler.h"
#include "admin/tqxadmin.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

constexpr int32_t FIM_DEVICE = 4;     // the FIM drives a line device
constexpr int32_t QUE_CLASS = 3586;   // que-class

CmText text(const TqxObj* obj, const char* field) { return Tqx_Get_Char(obj, field); }

bool is_true(const TqxObj* obj, const char* field) { return Tqx_Get_Bool(obj, field) > 0; }

bool drives_device(const TqxObj* obj) { return (Tqx_Get_Word(obj, "fimflags") & FIM_DEVICE) != 0; }

void list_usage(int level) {
  std::printf("usage: %s %s\n", ProgName, cmdname);
  if (level >= 2) std::puts("  -d    list device FIMs only");
}

void fim_usage(int level) {
  std::printf("usage: %s %s\n", ProgName, cmdname);
  if (level >= 2) {
    std::puts(
        "options:\n"
        "  -h    don't display header\n"
        "  -p    list fim programs\n"
        "  -d    list device FIMs only");
  }
}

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

int do_lis_cmd(int argc, char** argv) {
  bool devices_only = false;
  const int st = adm_parse_options(argc, argv, "d", list_usage, [&](int c, const char*) {
    if (c != 'd') return false;
    devices_only = true;
    return true;
  });
  if (st >= 0) return st;

  std::string err;
  TqxPtr devices = Adm_Device_List(contxt, err);
  if (devices == nullptr && !err.empty()) return adm_fail(err);
  TqxPtr queues = Adm_Queue_List(contxt, 1, err);
  if (queues == nullptr && !err.empty()) return adm_fail(err);

  if (!devices_only) {
    // A server without a default destination answers this as a failure.
    if (TqxPtr dflt = Adm_Queue_Get_Default(contxt, err); dflt != nullptr) {
      std::printf("default=%s\n", std::string(text(dflt.get(), "qname")).c_str());
    }
  }
  for (const TqxObj* d : TqxItems(devices.get())) {
    if (devices_only && !drives_device(d)) continue;
    print_device_line(d, queues.get());
  }
  if (!devices_only) {
    for (const TqxObj* q : TqxItems(queues.get())) {
      if (Tqx_Get_Enum(q, "qtype") == QUE_CLASS) print_class_line(q);
    }
  }
  return 0;
}

int do_fim_cmd(int argc, char** argv) {
  bool device_fims = false, programs = false, no_header = false;
  const int st = adm_parse_options(argc, argv, "dph", fim_usage, [&](int c, const char*) {
    switch (c) {
      case 'd': device_fims = true; return true;
      case 'p': programs = true; return true;
      case 'h': no_header = true; return true;
      default: return false;
    }
  });
  if (st >= 0) return st;

  std::string err;
  TqxPtr fims = Adm_FIM_List(contxt, err);
  if (fims == nullptr && !err.empty()) return adm_fail(err);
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
