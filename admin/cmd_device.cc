// The device command: options into settings, then one action.
#include "admin/cmd_device.h"

#include <string>
#include <vector>

#include "admclient/adm_ops.h"
#include "admin/cmd_state.h"
#include "admin/dest_view.h"
#include "admin/handlers.h"
#include "admin/list_out.h"
#include "common/cm_codes.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

using Row = AdmOpt<DevSettings>;

// The default listing: one line per device with its state and line device.
constexpr const char* kDefaultTags = "dst,dsc,fim,ena,snd,rcv,dev";
// The seven conversions line up with the seven tags of kDefaultTags and with the seven header
// columns.
constexpr const char* kDefaultFormat =
    "fmt=%-12s  %-20s  %-4s  %(yes,no )b  %(yes,no )b  %(yes,no )b  %s";
constexpr const char* kDefaultHeader =
    "Name          Description           FIM   ena  snd  rcv  Device\n"
    "------------  --------------------  ----  ---  ---  ---  --------------";

// Sets an on/off mode, or the message "Invalid <what> option <text>".
int onoff(int32_t& mode, const char* what, const char* arg, std::string& err) {
  // dev_onoff gives -1 for any text other than on or off; the mode keeps that -1 and the message
  // is set.
  mode = dev_onoff(arg);
  if (mode >= 0) return 0;
  err = std::string("Invalid ") + what + " option " + std::string(CmText{arg});
  return -1;
}

// dest_decimal has no failure path here: the tests expect "fast" to store 0 and "045" to store 45.
template <auto M>
int decimal(DevSettings& dev, const char* arg, std::string&) {
  dev.*M = dest_decimal(arg);
  return 0;
}

// A negative value from cm_spkr_n2v marks an unknown name; the tests expect "CALL" to give 1 and
// "on" to give 2.
int speaker(DevSettings& dev, const char* arg, std::string& err) {
  dev.spkr = cm_spkr_n2v(CmText{arg});
  if (dev.spkr >= 0) return 0;
  err = "Invalid speaker mode " + std::string(CmText{arg});
  return -1;
}

int flow(DevSettings& dev, const char* arg, std::string& err) {
  dev.flow = cm_flow_n2v(CmText{arg});
  if (dev.flow >= 0) return 0;
  err = "Invalid flow-control mode " + std::string(CmText{arg});
  return -1;
}

// -Y and -M both write devmode, so the later one wins. -Y also stores its destination as the
// master, which a later -M does not clear.
int slave(DevSettings& dev, const char* arg, std::string&) {
  dev.devmode = kDvmSlave;
  dev.master = arg;
  return 0;
}

// -f and -F replace the default listing; -h only decides about its header.
template <char L>
int display(DevSettings& dev, const char* arg, std::string& err) {
  // An option error leaves both flags alone. -h marks the display as custom but keeps the default
  // listing, so the header choice it records survives when dev_default_display installs the
  // defaults later.
  if (cm_flddsp_opt(&dev.fd, L, arg, err) != 0) return -1;
  dev.custom_display = true;
  if (L != 'h') dev.default_display = false;
  return 0;
}

// These usage lines are computed by their row's function rather than fixed in the table; the
// speaker default is the name of value 0 and the flow default the name of value 1.
std::string inbox_line() {
  return adm_fill("  -b inbox        Inbox to use (if FIM can receive) (default = \"%s\")", Kut_zem_adm_name());
}
std::string speaker_line() {
  return adm_fill("  -k on|off|call  Set speaker mode (default = \"%s\")", std::string(cm_spkr_v2n(0)));
}
std::string flow_line() {
  return adm_fill("  -Q hard|soft    Set flow control (default = \"%s\")", std::string(cm_flow_v2n(1)));
}

// Rows with letter 0 are headings only; 'h' is handled but left out of the help.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED, "cmd:", nullptr},
    {'a', false, ADM_LISTED, "  -a              Add this device", &adm_set<&DevSettings::action, 'a'>},
    {'u', false, ADM_LISTED, "  -u              Update this device", &adm_set<&DevSettings::action, 'u'>},
    {'x', false, ADM_LISTED, "  -x              Delete this device", &adm_set<&DevSettings::action, 'x'>},
    {'l', false, ADM_LISTED, "  -l              List this device", &adm_set<&DevSettings::action, 'l'>},
    {0,   false, ADM_LISTED, "add/update options:", nullptr},
    {'v', true,  ADM_LISTED, "  -v ttyname      Name of tty device (required for add if FIM needs a device)",
     &adm_set_arg<&DevSettings::tty>},
    {'n', true,  ADM_LISTED, "  -n comments     Comments", &adm_set_arg<&DevSettings::comments>},
    {'N', true,  ADM_LISTED, "  -N number       Modem phone number", &adm_set_arg<&DevSettings::fax>},
    {'i', true,  ADM_LISTED, "  -i fim          FIM type         (default = \"cx\")", &adm_set_arg<&DevSettings::fim>},
    {'E', true,  ADM_LISTED, "  -E on|off       Set enable  mode (default = \"on\")",
     [](DevSettings& d, const char* a, std::string& e) { return onoff(d.enable, "enable", a, e); }},
    {'A', true,  ADM_LISTED, "  -A on|off       Set accept  mode (default = \"on\")",
     [](DevSettings& d, const char* a, std::string& e) { return onoff(d.accept, "accept", a, e); }},
    {'R', true,  ADM_LISTED, "  -R on|off       Set receive mode (default = \"on\")",
     [](DevSettings& d, const char* a, std::string& e) { return onoff(d.recv, "receive", a, e); }},
    {'S', true,  ADM_LISTED, "  -S on|off       Set send    mode (default = \"on\")",
     [](DevSettings& d, const char* a, std::string& e) { return onoff(d.send, "send", a, e); }},
    {'P', true,  ADM_LISTED, "  -P RNP          RNP   to use (if FIM can receive) (default = none)",
     &adm_set_arg<&DevSettings::rnp>},
    {'b', true,  ADM_LISTED, nullptr, &adm_set_arg<&DevSettings::inbox>, inbox_line},
    {'X', true,  ADM_LISTED, "  -X script       Name of script to execute (external FIM only)",
     &adm_set_arg<&DevSettings::script>},
    {'T', true,  ADM_LISTED, "  -T secs         Set hold timeout", &decimal<&DevSettings::timeout>},
    {'M', false, ADM_LISTED, "  -M              Set as master FIM", &adm_set<&DevSettings::devmode, kDvmMaster>},
    {'O', false, ADM_LISTED, "  -O              Override objections to delete", &adm_set<&DevSettings::override, 1>},
    {'Y', true,  ADM_LISTED, "  -Y dest         Set as slave to dest", slave},
    {'d', false, ADM_LISTED, "  -d              Set as default destination", &adm_set<&DevSettings::dflt, 1>},
    {'C', false, ADM_LISTED, "  -C              Check device for accessability", &adm_set<&DevSettings::check, 1>},
    {'q', false, ADM_LISTED, "  -q              quiet", &adm_set<&DevSettings::quiet, true>},
    {'s', true,  ADM_LISTED, "  -s speed        Max speed        (default = none, let FIM choose)",
     &decimal<&DevSettings::speed>},
    {'k', true,  ADM_LISTED, nullptr, speaker, speaker_line},
    {'Q', true,  ADM_LISTED, nullptr, flow, flow_line},
    {0,   false, ADM_LISTED, "list options:", nullptr},
    {'f', true,  ADM_LISTED, "  -f fields       specify field list", display<'f'>},
    {'F', true,  ADM_LISTED, "  -F spec         output format\n"
                             "                  (csv,pipe,tab,tag,eval,tcl,xml,fmt=str,tpl=str)", display<'F'>},
    {'h', true,  ADM_UNLISTED, nullptr, display<'h'>},
};

// Names are compared ignoring case, both for the -i filter and for the device names.
bool same_name(const char* a, const char* b) { return Kut_strccmp(CmText{a}, CmText{b}) == 0; }

int add_or_update(const AdmSession& s, const DevSettings& dev, bool add) {
  std::string err;
  // The object is built before Adm_Device_Add or Adm_Device_Update is called, so a text too long
  // for its field stops the command first.
  TqxPtr dstat = dev_build_dstat(dev, err);
  if (dstat == nullptr) return s.fail(err);
  const int rc = add ? Adm_Device_Add(s.ctx, dstat.get(), dev.check, err)
                     : Adm_Device_Update(s.ctx, dstat.get(), dev.check, err);
  if (rc != 0) return s.fail(err);
  if (!dev.quiet) adm_print(std::string("Device ") + dev.name + (add ? " created\n" : " updated\n"));
  return 0;
}

int remove_device(const AdmSession& s, const DevSettings& dev) {
  std::string err;
  if (Adm_Device_Delete(s.ctx, dev.name, dev.override, err) != 0) return s.fail(err);
  if (!dev.quiet) adm_print(std::string("Device ") + dev.name + " has been removed\n");
  return 0;
}

// The listing of all devices, or of the named ones, through the display.
// Devices are printed as they arrive; of the named ones only the first
// device of each name is kept, for printing in the order of the names.
int list_devices(const AdmSession& s, DevSettings& dev, int count, char** names) {
  CmFldDsp& fd = dev.fd;
  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "dstat", err);
  // The field tags and the format are checked against the dstat fields before anything is printed.
  if (fields == nullptr || cm_flddsp_validate(&fd, fields.get(), err) != 0) return s.fail(err);
  // Only the default listing gets the hook, which appends the tail from dev_decorate to the end of
  // each formatted line.
  if (dev.default_display) {
    fd.hook = [](CmFldDsp&, const TqxObj* obj, std::string* line, XdNode*) {
      if (line != nullptr) dev_decorate(*line, obj);
    };
  }

  // With no names, every device is streamed through AdmListOut as it arrives, filtered by -i when
  // it is given; a failed walk calls fail on the output before the error is reported.
  if (count == 0) {
    AdmListOut out;
    cm_flddsp_list_beg(out.sink(), &fd);
    const auto each = [&](const TqxObj* d) {
      if (dev.fim != nullptr && !same_name(Tqx_Get_Char(d, "fim"), dev.fim)) return;
      cm_flddsp_output(out.sink(), &fd, d);
      out.pass();
    };
    if (Adm_Device_List_Each(s.ctx, each, err) != 0) {
      out.fail();
      return s.fail(err);
    }
    cm_flddsp_list_end(out.sink(), &fd);
    out.finish();
    return 0;
  }
  // Each name has one slot, empty until a device of that name is seen, so a name given twice fills
  // both of its slots.
  std::vector<TqxPtr> found(static_cast<std::size_t>(count));
  const auto each = [&](const TqxObj* d) {
    for (int i = 0; i < count; ++i) {
      // The device is kept through Tqx_Copy_Obj and printed after the walk, in the order of the
      // names.
      if (!found[i] && same_name(Tqx_Get_Char(d, "destname"), names[i])) found[i].reset(Tqx_Copy_Obj(d));
    }
  };
  if (Adm_Device_List_Each(s.ctx, each, err) != 0) return s.fail(err);
  int result = 0;
  // List framing is written only for several names; a single name prints its one entry bare.
  if (count > 1) cm_flddsp_list_beg(stdout, &fd);
  for (int i = 0; i < count; ++i) {
    if (found[i] != nullptr) {
      cm_flddsp_output(stdout, &fd, found[i].get());
    } else {
      // stdout is flushed so the entries already printed come before the message. A missing name
      // sets the result, but the later names are still printed.
      std::fflush(stdout);
      result = s.failf("device %s not found", names[i]);
    }
  }
  if (count > 1) cm_flddsp_list_end(stdout, &fd);
  return result;
}

// -f help: the tag help of the device listing. The exit status when the tags
// asked for it, else -1.
int dev_tag_help(const AdmSession& s, std::string_view tags) {
  // The first check needs no field list, so Adm_Dbs_Fields is called only when the tags may ask
  // for help.
  if (!cm_flddsp_wants_help(tags, nullptr)) return -1;
  std::string err;
  TqxPtr fields = Adm_Dbs_Fields(s.ctx, "dstat", err);
  if (fields == nullptr) return s.fail(err);
  if (!cm_flddsp_wants_help(tags, fields.get())) return -1;
  cm_flddsp_help(stdout, nullptr, fields.get(), false);
  return 0;
}

// Parses the options over the preset action and runs the action.
int run_device(const AdmSession& s, int argc, char** argv, int preset) {
  DevSettings dev;
  dev.action = preset;
  cm_flddsp_init(&dev.fd, s.ctx);
  std::string err;
  // The session's language is applied as the display's L option before the user's options are
  // parsed, and its error is ignored.
  if (const char* language = Tqx_Get_Char(s.ctx, "language"); language != nullptr) {
    cm_flddsp_opt(&dev.fd, 'L', language, err);
  }
  if (int st = adm_options(s, argc, argv, dev_options, dev); st >= 0) return st;
  // Tag help is checked before the default display is installed, so only tags given with -f can
  // ask for it.
  if (dev.fd.tags) {
    if (int st = dev_tag_help(s, *dev.fd.tags); st >= 0) return st;
  }
  // The default display is installed after parsing, so an -h given anywhere on the line is already
  // known.
  if (dev.default_display && dev_default_display(dev.fd, err) != 0) return s.fail(err);

  const int count = argc - voptind;
  // The action is still -1 only when neither a preset nor an action option was given.
  if (dev.action < 0) return s.usage_error("No cmd specified");
  // Add, update and delete need exactly one device; a list takes any number, including none.
  if (dev.action != 'l' && count != 1) {
    return s.usage_error(count == 0 ? "No device specified" : "Too many devices specified");
  }
  if (count > 0) dev.name = argv[voptind];

  switch (dev.action) {
    case 'a': return add_or_update(s, dev, true);
    case 'u': return add_or_update(s, dev, false);
    case 'x': return remove_device(s, dev);
    default:
      // A single device with no display options goes through list_device, and any nonzero result
      // becomes exit status 1.
      if (count == 1 && !dev.custom_display) return list_device(s, dev.name, nullptr, dev.quiet) != 0 ? 1 : 0;
      return list_devices(s, dev, count, argv + voptind);
  }
}

}  // namespace

const AdmOptions<DevSettings> dev_options = {"<cmd> [options] device", kRows};

int32_t dev_onoff(const char* text) {
  if (Kut_strccmp(CmText{text}, "on") == 0) return 1;
  if (Kut_strccmp(CmText{text}, "off") == 0) return 0;
  return -1;
}

int dev_default_display(CmFldDsp& fd, std::string& err) {
  // The format is applied before the tags; header_set is what an earlier -h recorded.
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
  // Texts are checked in table order, so when several are too long, the first of them in that
  // order is the one named.
  for (const auto& t : texts) {
    if (Tqx_Set_Char(d, t.field, t.value) != 0) {
      err = std::string(t.field) + " too long";
      return nullptr;
    }
  }
  // The results of these calls are not checked; only a text can stop the build.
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
  // An empty or missing line device gets "N/A"; a slave with no master ends in " (slave of )".
  if (CmText{Tqx_Get_Char(dstat, "device")}.empty()) line += "N/A";
  const int32_t mode = Tqx_Get_Enum(dstat, "devmode");
  if (mode == kDvmMaster) {
    line += " (master)";
  } else if (mode == kDvmSlave) {
    line += " (slave of ";
    line += CmText{Tqx_Get_Char(dstat, "destmast")};
    line += ")";
  }
}

// The device command starts with no action. The preset forms start with their own action, which an
// action option can still change.
int do_dev_cmd(const AdmSession& s, int argc, char** argv) { return run_device(s, argc, argv, -1); }
int do_adv_cmd(const AdmSession& s, int argc, char** argv) { return run_device(s, argc, argv, 'a'); }
int do_udv_cmd(const AdmSession& s, int argc, char** argv) { return run_device(s, argc, argv, 'u'); }
int do_xdv_cmd(const AdmSession& s, int argc, char** argv) { return run_device(s, argc, argv, 'x'); }
int do_ldv_cmd(const AdmSession& s, int argc, char** argv) { return run_device(s, argc, argv, 'l'); }
