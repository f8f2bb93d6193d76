// The port command answers one question about a device or destination:
// which destinations use a device (-v), whether a destination is enabled
// (-a), whether a device is in use (-d) and the status of a destination's
// devices (-s, -S). The exit status is the answer. A request that fails is
// reported as such and fails the command; it never passes for an answer.
//
// The version command prints the client's own version.
#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/command_docs.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "admin/srv_view.h"
#include "admin/version.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

struct PortArgs {
  char action = 0;
};

constexpr AdmOpt<PortArgs> kPortRows[] = {
    {0, false, ADM_LISTED, "options:", nullptr},
    {'v', false, ADM_LISTED, "  -v    List all destinations using \"arg\" as the device", &adm_set<&PortArgs::action, 'v'>},
    {'a', false, ADM_LISTED, "  -a    Test if destination \"arg\" is accepting", &adm_set<&PortArgs::action, 'a'>},
    {'d', false, ADM_LISTED, "  -d    Check if device \"arg\" is being used", &adm_set<&PortArgs::action, 'd'>},
    {'s', false, ADM_LISTED, "  -s    Get status of destination \"arg\"", &adm_set<&PortArgs::action, 's'>},
    {'S', false, ADM_UNLISTED, nullptr, &adm_set<&PortArgs::action, 'S'>},
};
constexpr AdmOptions<PortArgs> kPortOptions = {
    "[options] arg", kPortRows, {1, "No destination specified", 1, "Too many destinations specified", true}};

struct VersionArgs {};
constexpr AdmOptions<VersionArgs> kVersionOptions = {nullptr, {}};

// The server's devices; false after reporting a failed request.
bool device_list(const AdmSession& s, TqxPtr& list) {
  std::string err;
  list = Adm_Device_List(s.ctx, err);
  if (!list && !err.empty()) {
    s.fail(err);
    return false;
  }
  return true;
}

// The running check: 1 running, 0 not; -1 after reporting a failed request.
int32_t scheduler_running(const AdmSession& s) {
  std::string err;
  const int32_t up = Adm_Server_Check(s.ctx, err);
  if (up < 0) s.fail(err);
  return up;
}

int users_of_device(const AdmSession& s, const char* device) {
  TqxPtr list;
  if (!device_list(s, list)) return -1;
  std::string out;
  for (const TqxObj* dest : TqxItems(list.get())) {
    if (Kut_strccmp(CmText{Tqx_Get_Char(dest, "device")}, device) == 0) out += srv_text(dest, "destname") + "\n";
  }
  if (out.empty()) {
    std::fprintf(stderr, "No modems attached to device %s\n", device);
    return -1;
  }
  adm_print(out);
  return 0;
}

int is_enabled(const AdmSession& s, const char* dest) {
  std::string err;
  TqxPtr dev = Adm_Device_Get(s.ctx, dest, err);
  if (!dev) {
    s.fail(err);
    return -1;
  }
  if (Tqx_Get_Bool(dev.get(), "enabled") == 1) {
    adm_print(std::string("Device ") + dest + " is enabled\n");
    return 0;
  }
  std::string why = srv_text(dev.get(), "ereason");
  if (why.empty()) why = "Not known why";
  adm_print(std::string("Device ") + dest + " is disabled: " + why + "\n");
  return -1;
}

int in_use(const AdmSession& s, const char* device) {
  const std::string available = std::string("Device ") + device + " is available\n";
  const int32_t up = scheduler_running(s);
  if (up < 0) return -1;
  if (up == 0) {
    adm_print(available);
    return 0;
  }
  TqxPtr list;
  if (!device_list(s, list)) return -1;
  for (const TqxObj* dest : TqxItems(list.get())) {
    if (srv_text(dest, "device") == device) {
      adm_print(std::string("Device ") + device + " in use by " + srv_text(dest, "destname") + "\n");
      return -1;
    }
  }
  adm_print(available);
  return 0;
}

// Prints "<name>: <devstate>" of one device. 1 when it is idle (status 2),
// 0 when not, -1 after reporting a failed request.
int device_status(const AdmSession& s, const std::string& name) {
  std::string err;
  TqxPtr dev = Adm_Device_Status(s.ctx, name.c_str(), err);
  if (!dev) {
    s.fail(err);
    return -1;
  }
  adm_print(name + ": " + srv_text(dev.get(), "devstate") + "\n");
  return Tqx_Get_Word(dev.get(), "devstatus") == 2 ? 1 : 0;
}

int status(const AdmSession& s, const char* dest) {
  const int32_t up = scheduler_running(s);
  if (up < 0) return -1;
  if (up == 0) {
    adm_print("Scheduler not running\n");
    return -1;
  }
  std::string err;
  TqxPtr queue = Adm_Queue_Get(s.ctx, dest, 1, err);
  if (!queue) {
    s.fail(err);
    return -1;
  }
  if (Tqx_Get_Enum(queue.get(), "qtype") == kQueDevice) return device_status(s, dest) == 1 ? 0 : -1;
  bool idle = false;
  for (const TqxObj* member : TqxItems(Tqx_Get_List(queue.get(), "members"))) {
    const int st = device_status(s, srv_text(member, "dname"));
    if (st < 0) return -1;
    idle = idle || st == 1;
  }
  return idle ? 0 : -1;
}

}  // namespace

int do_prt_cmd(const AdmSession& s, int argc, char** argv) {
  PortArgs args;
  if (int st = adm_options(s, argc, argv, kPortOptions, args); st >= 0) return st;
  const char* arg = argv[voptind];
  int rc = 0;
  switch (args.action) {
    case 'v': rc = users_of_device(s, arg); break;
    case 'a': rc = is_enabled(s, arg); break;
    case 'd': rc = in_use(s, arg); break;
    case 's':
    case 'S': rc = status(s, arg); break;
    default: return s.usage_error("No cmd specified");
  }
  return rc != 0 ? 1 : 0;
}

int do_ver_cmd(const AdmSession& s, int argc, char** argv) {
  VersionArgs args;
  if (int st = adm_options(s, argc, argv, kVersionOptions, args); st >= 0) return st;
  char version[64];
  adm_print(std::string(Kut_version_build(version, sizeof version)) + "\n");
  return 0;
}

AdmOptsDoc port_doc() { return adm_opts_doc(kPortOptions); }
AdmOptsDoc version_doc() { return adm_opts_doc(kVersionOptions); }
