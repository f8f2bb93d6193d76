// The config command and its preset forms add-config, check-config,
// list-config and del-config: entries of the server's configuration, of the
// installation's shared client file ("client") and of the caller's own file
// ("local"), addressed by object (section), instance and entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "admin/options.h"
#include "object/tqx.h"

// What the options and operands of one config command gave. Texts are
// borrowed from the argument vector; null means not given.
struct IniSettings {
  int action = -1;                 // 'a' add, 'n' add if new, 'l' list, 'x' delete, 'R' reload
  bool need_value = true;          // the action takes a value
  bool scramble = false;           // -e
  bool unscramble = false;         // -E
  bool prompt = false;             // -p
  bool as_switch = false;          // -b
  bool quiet = false;              // -q
  const char* instance = nullptr;  // -i
  const char* type = "server";     // -s, -c, -u
  const char* object = nullptr;    // the operands
  const char* entry = nullptr;
};

// The options of the config command.
extern const AdmOptions<IniSettings> ini_options;

// The obj-ini of the settings, without a value: objname, instname, cfgname
// and cfgtype. Null with the message when it cannot be built: a name longer
// than its field holds, or, for a change (add, add if new, delete) to a file
// of the client's machine, longer than an INI name (CFG_NAMELEN), since a
// name cut to fit could address another entry.
TqxPtr ini_build_obj(const IniSettings& ini, std::string& err);

// Stores value (scrambled first when asked) as the cfgdata of obj. False with
// the message when the text to store is longer than cfgdata holds.
bool ini_set_value(TqxObj* obj, std::string_view value, bool scramble, std::string& err);

// The listing of obj-ini entries: with an object, "name = value" for the
// entries of that object and instance (ignoring case; no instance means the
// empty one); without, every entry, each change of object or instance
// preceded by its section line "[object]" or "[object:instance]".
std::string ini_listing(const TqxObj* list, const char* object, const char* instance);

// A listed value as a switch: "1" when it converts to exactly 1, else "0".
const char* ini_switch_text(const char* value);
