// The device command: options into settings, then one action.
#include "admin/cmd_device.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/cmd_state.h"
#include "admin/dest_view.h"
#include "admin/handler.h"
#include "admin/tqxadmin.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

const char* const dev_options = "qX:v:i:n:N:P:b:E:A:R:S:Y:k:Q:s:T:dauxlOCMf:F:h:";

namespace {

constexpr int32_t DVM_MASTER = 7938;  // dvm-master
constexpr int32_t DVM_SLAVE = 7939;   // dvm-slave

// The default listing: one line per device with its state and line device.
constexpr const char* kDefaultTags = "dst,dsc,fim,ena,snd,rcv,dev";
constexpr const char* kDefaultFormat =
    "fmt=%-12s  %-20s  %-4s  %(yes,no )b  %(yes,no )b  %(yes,no )b  %s";
constexpr const char* kDefaultHeader =
    "Name          Description           FIM   ena  snd  rcv  Device\n"
    "------------  --------------------  ----  ---  ---  ---  --------------";

void device_usage(int /*level*/) {
  std::printf("usage: %s %s <cmd> [options] device\n", ProgName, cmdname);
  std::puts(
      "cmd:\n"
      "  -a              Add this device\n"
      "  -u              Update this device\n"
      "  -x              Delete this device\n"
      "  -l              List this device\n"
      "add/update options:\n"
      "  -v ttyname      Name of tty device (required for add if FIM needs a device)\n"
      "  -n comments     Comments\n"
      "  -N number       Modem phone number");
  std::printf("  -i fim          FIM type         (default = \"%s\")\n", "cx");
  std::puts(
      "  -E on|off       Set enable  mode (default = \"on\")\n"
      "  -A on|off       Set accept  mode (default = \"on\")\n"
      "  -R on|off       Set receive mode (default = \"on\")\n"
      "  -S on|off       Set send    mode (default = \"on\")\n"
      "  -P RNP          RNP   to use (if FIM can receive) (default = none)");
  std::printf("  -b inbox        Inbox to use (if FIM can receive) (default = \"%s\")\n",
              Kut_zem_adm_name());
  std::puts(
      "  -X script       Name of script to execute (external FIM only)\n"
      "  -T secs         Set hold timeout\n"
      "  -M              Set as master FIM\n"
      "  -O              Override objections to delete\n"
      "  -Y dest         Set as slave to dest\n"
      "  -d              Set as default destination\n"
      "  -C              Check device for accessability\n"
      "  -q              quiet\n"
      "  -s speed        Max speed        (default = none, let FIM choose)");
  const std::string spkr(cm_spkr_v2n(0)), flow(cm_flow_v2n(1));
  std::printf("  -k on|off|call  Set speaker mode (default = \"%s\")\n", spkr.c_str());
  std::printf("  -Q hard|soft    Set flow control (default = \"%s\")\n", flow.c_str());
  std::puts(
      "list options:\n"
      "  -f fields       specify field list\n"
      "  -F spec         output format\n"
      "                  (csv,pipe,tab,tag,eval,tcl,xml,fmt=str,tpl=str)");
}

// "<program>: <message>" and the usage hint on standard error; status 1.
int usage_error(std::string_view message) {
  adm_fail(message);
  adm_usage(nullptr, 0);
  return 1;
}

// Sets an on/off mode, or the message "Invalid <what> option <text>".
int onoff(int32_t& mode, const char* what, const char* arg, std::string& err) {
  mode = dev_onoff(arg);
  if (mode >= 0) return 0;
  err = std::string("Invalid ") + what + " option " + std::string(CmText{arg});
  return -1;
}

bool same_name(const char* a, const char* b) { return Kut_strccmp(CmText{a}, CmText{b}) == 0; }

// The device of that name in the list, or null.
const TqxObj* find_device(const TqxObj* list, const char* name) {
  for (const TqxObj* d : TqxItems(list)) {
    if (same_name(Tqx_Get_Char(d, "destname"), name)) return d;
  }
  return nullptr;
}

int add_or_update(const DevSettings& dev, bool add) {
  std::string err;
  TqxPtr dstat = dev_build_dstat(dev, err);
  if (dstat == nullptr) return adm_fail(err);
  const int rc = add ? Adm_Device_Add(contxt, dstat.get(), dev.check, err)
                     : Adm_Device_Update(contxt, dstat.get(), dev.check, err);
  if (rc != 0) return adm_fail(err);
  if (!dev.quiet) std::printf(add ? "Device %s created\n" : "Device %s updated\n", dev.name);
  return 0;
}

int remove_device(const DevSettings& dev) {
  std::string err;
  if (Adm_Device_Delete(contxt, dev.name, dev.override, err) != 0) return adm_fail(err);
  if (!dev.quiet) std::printf("Device %s has been removed\n", dev.name);
  return 0;
}

// The listing of all devices, or of the named ones, through the display.
int list_devices(const DevSettings& dev, CmFldDsp& fd, int count, char** names) {
  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(contxt, "dstat", err);
  if (fields == nullptr || cm_flddsp_validate(&fd, fields.get(), err) != 0) {
    adm_fail(err);
    return -1;
  }
  if (dev.default_display) {
    fd.hook = [](CmFldDsp&, const TqxObj* obj, std::string* line, XdNode*) {
      if (line != nullptr) dev_decorate(*line, obj);
    };
  }
  TqxPtr devices = Adm_Device_List(contxt, err);
  if (devices == nullptr && !err.empty()) {
    adm_fail(err);
    return -1;
  }

  if (count == 0) {
    cm_flddsp_list_beg(stdout, &fd);
    for (const TqxObj* d : TqxItems(devices.get())) {
      if (dev.fim != nullptr && !same_name(Tqx_Get_Char(d, "fim"), dev.fim)) continue;
      cm_flddsp_output(stdout, &fd, d);
    }
    cm_flddsp_list_end(stdout, &fd);
    return 0;
  }
  int result = 0;
  if (count > 1) cm_flddsp_list_beg(stdout, &fd);
  for (int i = 0; i < count; ++i) {
    if (const TqxObj* d = find_device(devices.get(), names[i]); d != nullptr) {
      cm_flddsp_output(stdout, &fd, d);
    } else {
      std::fflush(stdout);
      adm_failf("device %s not found", names[i]);
      result = -1;
    }
  }
  if (count > 1) cm_flddsp_list_end(stdout, &fd);
  return result;
}

// Parses the options over the preset action and runs the action.
int run_device(int argc, char** argv, int preset) {
  if (int st = adm_help_words(argc, argv, device_usage); st >= 0) return st;
  DevSettings dev;
  dev.action = preset;
  CmFldDsp fd;
  cm_flddsp_init(&fd, contxt);
  std::string err;
  if (const char* language = Tqx_Get_Char(contxt, "language"); language != nullptr) {
    cm_flddsp_opt(&fd, 'L', language, err);
  }

  for (int c; (c = Kut_optget(argc, argv, dev_options)) != -1;) {
    if (c < 0) return adm_opt_error();
    const int rc = dev_apply_option(dev, fd, c, voptarg, err);
    if (rc > 0) return usage_error("invalid option -- " + std::string(1, static_cast<char>(c)));
    if (rc < 0) return usage_error(err);
  }
  if (dev.default_display && dev_default_display(fd, err) != 0) return adm_fail(err);

  const int count = argc - voptind;
  if (dev.action < 0) return usage_error("No cmd specified");
  if (dev.action != 'l' && count != 1) {
    return usage_error(count == 0 ? "No device specified" : "Too many devices specified");
  }
  if (count > 0) dev.name = argv[voptind];

  int result = 0;
  switch (dev.action) {
    case 'a': result = add_or_update(dev, true); break;
    case 'u': result = add_or_update(dev, false); break;
    case 'x': result = remove_device(dev); break;
    default:
      result = (count == 1 && !dev.custom_display) ? list_device(dev.name, nullptr, dev.quiet)
                                                   : list_devices(dev, fd, count, argv + voptind);
      break;
  }
  cm_flddsp_free(&fd);
  return result != 0 ? 1 : 0;
}

}  // namespace

int32_t dev_onoff(const char* text) {
  if (Kut_strccmp(CmText{text}, "on") == 0) return 1;
  if (Kut_strccmp(CmText{text}, "off") == 0) return 0;
  return -1;
}

int dev_apply_option(DevSettings& dev, CmFldDsp& fd, int c, const char* arg, std::string& err) {
  switch (c) {
    case 'a': case 'u': case 'x': case 'l': dev.action = c; return 0;
    case 'v': dev.tty = arg; return 0;
    case 'n': dev.comments = arg; return 0;
    case 'N': dev.fax = arg; return 0;
    case 'i': dev.fim = arg; return 0;
    case 'E': return onoff(dev.enable, "enable", arg, err);
    case 'A': return onoff(dev.accept, "accept", arg, err);
    case 'R': return onoff(dev.recv, "receive", arg, err);
    case 'S': return onoff(dev.send, "send", arg, err);
    case 'P': dev.rnp = arg; return 0;
    case 'b': dev.inbox = arg; return 0;
    case 'X': dev.script = arg; return 0;
    case 'T': dev.timeout = dest_decimal(arg); return 0;
    case 'M': dev.devmode = DVM_MASTER; return 0;
    case 'Y': dev.devmode = DVM_SLAVE; dev.master = arg; return 0;
    case 'd': dev.dflt = 1; return 0;
    case 'C': dev.check = 1; return 0;
    case 'O': dev.override = 1; return 0;
    case 'q': dev.quiet = true; return 0;
    case 's': dev.speed = dest_decimal(arg); return 0;
    case 'k':
      dev.spkr = cm_spkr_n2v(CmText{arg});
      if (dev.spkr >= 0) return 0;
      err = "Invalid speaker mode " + std::string(CmText{arg});
      return -1;
    case 'Q':
      dev.flow = cm_flow_n2v(CmText{arg});
      if (dev.flow >= 0) return 0;
      err = "Invalid flow-control mode " + std::string(CmText{arg});
      return -1;
    case 'f': case 'F':
      if (cm_flddsp_opt(&fd, static_cast<char>(c), arg, err) != 0) return -1;
      dev.custom_display = true;
      dev.default_display = false;
      return 0;
    case 'h':
      if (cm_flddsp_opt(&fd, 'h', arg, err) != 0) return -1;
      dev.custom_display = true;
      return 0;
    default:
      return 1;
  }
}

int dev_default_display(CmFldDsp& fd, std::string& err) {
  if (cm_flddsp_opt(&fd, 'F', kDefaultFormat, err) != 0) return -1;
  if (cm_flddsp_opt(&fd, 'f', kDefaultTags, err) != 0) return -1;
  fd.header = kDefaultHeader;
  if (!fd.header_set) fd.header_on = true;
  return 0;
}

TqxPtr dev_build_dstat(const DevSettings& dev, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-dstat"));
  if (obj == nullptr) {
    err = "Cannot create dstat object: No memory";
    return nullptr;
  }
  TqxObj* d = obj.get();
  const struct {
    const char* field;
    const char* value;
  } texts[] = {
      {"destname", dev.name}, {"destdesc", dev.comments}, {"fax", dev.fax},
      {"fim", dev.fim},       {"device", dev.tty},        {"destmast", dev.master},
      {"rnp", dev.rnp},       {"inbox", dev.inbox},       {"script", dev.script},
  };
  for (const auto& t : texts) {
    if (Tqx_Set_Char(d, t.field, t.value) != 0) {
      err = std::string(t.field) + " too long";
      return nullptr;
    }
  }
  Tqx_Set_Enum(d, "devmode", dev.devmode);
  Tqx_Set_Word(d, "speed", dev.speed);
  Tqx_Set_Word(d, "spkr", dev.spkr);
  Tqx_Set_Word(d, "flow", dev.flow);
  Tqx_Set_Word(d, "timeout", dev.timeout);
  Tqx_Set_Bool(d, "enabled", dev.enable);
  Tqx_Set_Bool(d, "sending", dev.send);
  Tqx_Set_Bool(d, "recving", dev.recv);
  Tqx_Set_Bool(d, "dfltdest", dev.dflt);
  Tqx_Set_Bool(d, "accepting", dev.accept);
  return obj;
}

void dev_decorate(std::string& line, const TqxObj* dstat) {
  if (CmText{Tqx_Get_Char(dstat, "device")}.empty()) line += "N/A";
  const int32_t mode = Tqx_Get_Enum(dstat, "devmode");
  if (mode == DVM_MASTER) {
    line += " (master)";
  } else if (mode == DVM_SLAVE) {
    line += " (slave of ";
    line += CmText{Tqx_Get_Char(dstat, "destmast")};
    line += ")";
  }
}

int do_dev_cmd(int argc, char** argv) { return run_device(argc, argv, -1); }
int do_adv_cmd(int argc, char** argv) { return run_device(argc, argv, 'a'); }
int do_udv_cmd(int argc, char** argv) { return run_device(argc, argv, 'u'); }
int do_xdv_cmd(int argc, char** argv) { return run_device(argc, argv, 'x'); }
int do_ldv_cmd(int argc, char** argv) { return run_device(argc, argv, 'l'); }
