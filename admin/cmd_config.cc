// The config command: options into settings, operands, the value (given,
// prompted for, scrambled), then one action on the server's configuration or
// on an INI file of the client's machine.
#include "admin/cmd_config.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/local_config.h"
#include "admin/handlers.h"
#include "common/cm_text.h"
#include "config/ini.h"
#include "util/kut_optget.h"
#include "util/kut_scramble.h"
#include "util/kut_string.h"
#include "util/tio.h"

namespace {

using Row = AdmOpt<IniSettings>;

// The cfgtype texts that -s, -c and -u store; IniSettings::type points at them, and its default
// "server" matches kServer.
constexpr char kServer[] = "server";
constexpr char kClient[] = "client";
constexpr char kLocal[] = "local";

// An action option: the action and whether it takes a value.
template <int A, bool Value>
int action(IniSettings& ini, const char*, std::string&) {
  // Every action option overwrites both fields, so the last action given wins and also decides
  // whether a value operand is read: -a then -x leaves need_value false.
  ini.action = A;
  ini.need_value = Value;
  return 0;
}

// Rows with key 0 are heading lines of the usage text and have no handler; only -i takes an
// argument. -R goes through adm_set on action alone, so it leaves need_value as the preset or an
// earlier action set it.
constexpr Row kRows[] = {
    {0,   false, ADM_LISTED,   "cmd:", nullptr},
    {'a', false, ADM_LISTED,   "  -a          Add this entry", action<'a', true>},
    {'n', false, ADM_LISTED,   "  -n          Add this entry only if new", action<'n', true>},
    {'l', false, ADM_LISTED,   "  -l          List this entry", action<'l', false>},
    {'x', false, ADM_LISTED,   "  -x          Delete this entry", action<'x', false>},
    {'R', false, ADM_FULL,     "  -R          Tell server to reload ini entries", &adm_set<&IniSettings::action, 'R'>},
    {0,   false, ADM_LISTED,   "options:", nullptr},
    {'s', false, ADM_LISTED,   "  -s          Process server config file (default)", &adm_set<&IniSettings::type, kServer>},
    {'c', false, ADM_LISTED,   "  -c          Process client config file", &adm_set<&IniSettings::type, kClient>},
    {'u', false, ADM_LISTED,   "  -u          Process user   config file", &adm_set<&IniSettings::type, kLocal>},
    {'e', false, ADM_LISTED,   "  -e          Encrypt the entry", &adm_set<&IniSettings::scramble, true>},
    {'E', false, ADM_UNLISTED, nullptr, &adm_set<&IniSettings::unscramble, true>},
    {'b', false, ADM_LISTED,   "  -b          Print entry as bool value (0/1)", &adm_set<&IniSettings::as_switch, true>},
    {'q', false, ADM_LISTED,   "  -q          Do not print error if listing non-existent entry", &adm_set<&IniSettings::quiet, true>},
    {'p', false, ADM_LISTED,   "  -p          Prompt for entry value", &adm_set<&IniSettings::prompt, true>},
    {'i', true,  ADM_LISTED,   "  -i inst     Specify instance name", &adm_set_arg<&IniSettings::instance>},
};

// The longest text a field of obj holds.
std::size_t room(const TqxObj* obj, const char* field) {
  // One place of the field is kept free of text; a length of 0 or less gives 0, so any nonempty
  // text is then refused.
  const int len = Tqx_Field_Length(obj, field);
  return len > 0 ? static_cast<std::size_t>(len - 1) : 0;
}

std::string too_long(const char* what, std::size_t max) {
  // For example, too_long("Value", 255) gives "Value too long (at most 255 characters)", the text
  // the tests compare.
  return std::string(what) + " too long (at most " + std::to_string(max) + " characters)";
}

// Only add, add if new and delete write an entry; list and reload do not, so reading keeps the
// looser field limits.
bool changes_file(const IniSettings& ini) { return ini.action == 'a' || ini.action == 'n' || ini.action == 'x'; }

// The longest line read at a prompt: the most cfgdata holds.
constexpr std::size_t kLineMax = 255;

// How a prompt ended.
enum class Prompted { value, refused, no_input };

void put(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushing makes the prompt show before the read blocks.
  std::fflush(stdout);
}

// Reads the value at "Enter value for <entry>: ", trailing blanks removed.
Prompted prompt_plain(const char* entry, std::string& value, std::string& err) {
  put(std::string("Enter value for ") + entry + ": ");
  switch (tio_getline(STDIN_FILENO, value, kLineMax)) {
    // A too long line fills err and refuses; any other result ends with a newline so the next
    // output starts on its own line.
    case TioRead::line:
      Kut_strip(value);
      return Prompted::value;
    case TioRead::too_long:
      err = too_long("Value", kLineMax);
      return Prompted::refused;
    default:
      put("\n");
      return Prompted::no_input;
  }
}

// Reads a secret twice without echo until both agree or the user gives up.
Prompted prompt_secret(const char* entry, std::string& value, std::string& err) {
  // Both reads are asked again each round, overwriting value; a too long read refuses with a
  // message, any other failed read returns no_input.
  for (;;) {
    std::string again;
    for (auto [prompt, out] : {std::pair{"Enter ", &value}, std::pair{"Re-enter ", &again}}) {
      switch (tio_getpass(std::string(prompt) + entry + ": ", *out, kLineMax)) {
        case TioRead::line:
          break;
        case TioRead::too_long:
          err = too_long("Value", kLineMax);
          return Prompted::refused;
        default:
          return Prompted::no_input;
      }
    }
    if (value == again) return Prompted::value;
    put("Entries do not match. Try again? (y/n) [y] : ");
    std::string answer;
    switch (tio_getline(STDIN_FILENO, answer, kLineMax)) {
      case TioRead::line:
        // An empty answer, "y" or "Y" restarts the outer loop and asks for both entries again.
        if (answer.empty() || answer == "y" || answer == "Y") continue;
        // Refusing here leaves err empty, so take_value exits with 1 and prints nothing more.
        return Prompted::refused;
      case TioRead::too_long:
        return Prompted::refused;
      default:
        put("\n");
        return Prompted::no_input;
    }
  }
}

int reload(const AdmSession& s, const IniSettings& ini, int argc, char** argv) {
  // The first operand left, when there is one, names the object to reload; none passes null.
  const char* object = voptind < argc ? argv[voptind] : nullptr;
  std::string err;
  if (Adm_Config_Reload(s.ctx, object, ini.instance, err) != 0) return s.fail(err);
  return 0;
}

// One entry: its value, unscrambled or as a switch when asked.
int list_entry(const AdmSession& s, const IniSettings& ini, const TqxObj* obj) {
  std::string err;
  TqxPtr found = Adm_Config_Get(s.ctx, obj, err);
  // A nonempty err means the request failed; -q hides the message, but the status is still 1.
  if (!err.empty()) {
    if (!ini.quiet) s.fail(err);
    return 1;
  }
  // Null with no error means the server has no such entry; the instance is named only when it is
  // nonempty.
  if (found == nullptr) {
    if (ini.quiet) return 1;
    if (ini.instance != nullptr && *ini.instance != '\0') {
      return s.fail(std::string("Entry ") + ini.entry + " in " + ini.object + ":" + ini.instance + " not found");
    }
    return s.fail(std::string("Entry ") + ini.entry + " in " + ini.object + " not found");
  }
  std::string value(CmText(Tqx_Get_Char(found.get(), "cfgdata")));
  // Only a nonempty value is decrypted; one that does not decrypt is reported with its stored
  // text.
  if (ini.unscramble && !value.empty()) {
    std::optional<std::string> plain = Kut_decrypt_str(value);
    if (!plain) return s.fail("Invalid encrypted string \"" + value + "\" for " + ini.entry);
    value = std::move(*plain);
  }
  // An empty value prints nothing, not even a newline, and still succeeds.
  if (value.empty()) return 0;
  adm_print((ini.as_switch ? std::string(ini_switch_text(value.c_str())) : value) + "\n");
  return 0;
}

int list(const AdmSession& s, const IniSettings& ini, const TqxObj* obj) {
  // Object and entry together fetch the one entry through obj; otherwise the whole listing of the
  // type is fetched and ini_listing filters it by object when one was given.
  if (ini.object != nullptr && ini.entry != nullptr) return list_entry(s, ini, obj);
  std::string err;
  TqxPtr entries = Adm_Config_List(s.ctx, ini.type, err);
  if (!err.empty()) return s.fail(err);
  adm_print(ini_listing(entries.get(), ini.object, ini.instance));
  return 0;
}

// The value of an add: the operand, else what the user types at the prompt.
// -1 when the command goes on, else its exit status.
int take_value(const AdmSession& s, const IniSettings& ini, const char* operand, TqxObj* obj) {
  std::string value;
  std::string err;
  // An operand wins over -p, so "config -a -p Fax Retries 3" stores 3 without prompting.
  if (operand != nullptr) {
    value = operand;
  } else if (!ini.prompt) {
    return s.usage_error("no value supplied");
  } else {
    // -e reads the value twice without echo; otherwise it is read once and echoed.
    const Prompted got = ini.scramble ? prompt_secret(ini.entry, value, err) : prompt_plain(ini.entry, value, err);
    if (got == Prompted::no_input) return s.fail("no value supplied");
    if (got == Prompted::refused) return err.empty() ? 1 : s.fail(err);
  }
  // The length check is on the stored text, after scrambling.
  if (!ini_set_value(obj, value, ini.scramble, err)) return s.fail(err);
  // -1 follows the adm_options convention: a status of 0 or more ends the command, a negative one
  // lets it go on.
  return -1;
}

int run_config(const AdmSession& s, int argc, char** argv, int preset, bool need_value) {
  IniSettings ini;
  ini.action = preset;
  ini.need_value = need_value;
  // A status of 0 or more ends the command with that status.
  if (int st = adm_options(s, argc, argv, ini_options, ini); st >= 0) return st;
  // Reload is handled before the operand checks, so its operands are never read as object, entry
  // and value.
  if (ini.action == 'R') return reload(s, ini, argc, argv);
  // An action still at -1 means plain config was given no action option.
  if (ini.action < 0) return s.usage_error("No cmd specified");

  const int operands = argc - voptind;
  // For example, "config -a Fax" has one operand and is refused, while "config -l" with none lists
  // the whole file.
  if (ini.action == 'x' && operands < 1) return s.usage_error("No object specified");
  if ((ini.action == 'a' || ini.action == 'n') && operands < 2) return s.usage_error("No object or entry specified");
  if (voptind < argc) ini.object = argv[voptind++];
  if (voptind < argc) ini.entry = argv[voptind++];
  const char* value = nullptr;
  // The value operand is taken only when the action takes one, so "config -l Fax Retries 3" fails
  // as too many arguments.
  if (ini.need_value && voptind < argc) value = argv[voptind++];
  if (voptind < argc) return s.usage_error("Too many arguments supplied");

  std::string err;
  // The names are checked before any value is read or prompted for.
  TqxPtr obj = ini_build_obj(ini, err);
  if (obj == nullptr) return s.fail(err);
  if (ini.need_value) {
    if (int st = take_value(s, ini, value, obj.get()); st >= 0) return st;
  }

  int rc = 0;
  switch (ini.action) {
    case 'a': rc = Adm_Config_Set(s.ctx, obj.get(), err); break;
    case 'n': rc = Adm_Config_Check(s.ctx, obj.get(), err); break;
    case 'x': rc = Adm_Config_Delete(s.ctx, obj.get(), err); break;
    // 'l' lands here.
    default: return list(s, ini, obj.get());
  }
  return rc != 0 ? s.fail(err) : 0;
}

}  // namespace

const AdmOptions<IniSettings> ini_options = {"<cmd> [options] object entry [value]", kRows};

TqxPtr ini_build_obj(const IniSettings& ini, std::string& err) {
  TqxPtr obj(Tqx_Build_Obj("obj-ini"));
  if (obj == nullptr) {
    err = "Cannot create config object: No memory";
    return nullptr;
  }
  // The tests show "client" and "local" types, in any case, taking the INI limit for a change.
  const bool local_change = changes_file(ini) && adm_is_local_cfgtype(ini.type);
  const struct {
    const char* field;
    const char* what;
    const char* text;
    bool ini_name;  // a name in the INI file
  } names[] = {{"objname", "Object name", ini.object, true},
               {"instname", "Instance name", ini.instance, true},
               {"cfgname", "Entry name", ini.entry, true},
               {"cfgtype", "Configuration type", ini.type, false}};
  for (const auto& n : names) {
    // cfgtype always keeps its field limit. For example, adding to "local" with a 24-character
    // object gives a limit of 23 and is refused, while "server" allows 31.
    const std::size_t max = local_change && n.ini_name ? CFG_NAMELEN : room(obj.get(), n.field);
    if (CmText(n.text).size() > max) {
      err = too_long(n.what, max);
      return nullptr;
    }
    Tqx_Set_Char(obj.get(), n.field, n.text);
  }
  return obj;
}

bool ini_set_value(TqxObj* obj, std::string_view value, bool scramble, std::string& err) {
  const std::size_t max = room(obj, "cfgdata");
  const std::string text = scramble ? Kut_encrypt_str(value) : std::string(value);
  // The limit is 255 in the tests: 189 characters scramble to 252 and fit, 190 scramble to 256 and
  // do not.
  if (text.size() > max) {
    // Scrambling makes 4 characters of every 3 (or fewer) of the value.
    err = scramble ? too_long("Value to encrypt", max / 4 * 3) : too_long("Value", max);
    return false;
  }
  // On a refused value the old cfgdata is left as it was.
  return Tqx_Set_Char(obj, "cfgdata", text.c_str()) == 0;
}

std::string ini_listing(const TqxObj* list, const char* object, const char* instance) {
  std::string out;
  std::string last_object;
  std::string last_instance;
  for (const TqxObj* e : TqxItems(list)) {
    const CmText obj = Tqx_Get_Char(e, "objname");
    const CmText inst = Tqx_Get_Char(e, "instname");
    if (object != nullptr) {
      // With a filter no section lines are printed at all.
      if (Kut_strccmp(obj, object) != 0 || Kut_strccmp(inst, CmText(instance)) != 0) continue;
    } else if (obj != last_object || inst != last_instance) {
      out += "[" + std::string(obj) + (inst.empty() ? "" : ":" + std::string(inst)) + "]\n";
      last_object = obj;
      last_instance = inst;
    }
    // An empty value still prints its line, as "Header = ".
    out += std::string(CmText(Tqx_Get_Char(e, "cfgname"))) + " = " + std::string(CmText(Tqx_Get_Char(e, "cfgdata"))) +
           "\n";
  }
  return out;
}

// For example, "yes", "TRUE", "On" and "01" give "1"; "2", "y" and "maybe" give "0".
const char* ini_switch_text(const char* value) { return Tqx_Str_To_Bool(value) == 1 ? "1" : "0"; }

// Plain config presets no action, so an action option is required; need_value stays true until an
// action option changes it.
int do_ini_cmd(const AdmSession& s, int argc, char** argv) { return run_config(s, argc, argv, -1, true); }
int do_ina_cmd(const AdmSession& s, int argc, char** argv) { return run_config(s, argc, argv, 'a', true); }
// check-config adds the entry only when it is new, as config -n does.
int do_inc_cmd(const AdmSession& s, int argc, char** argv) { return run_config(s, argc, argv, 'n', true); }
// list-config and del-config take no value, so a third operand is too many.
int do_inl_cmd(const AdmSession& s, int argc, char** argv) { return run_config(s, argc, argv, 'l', false); }
int do_inx_cmd(const AdmSession& s, int argc, char** argv) { return run_config(s, argc, argv, 'x', false); }
