// The directory command: the address directories (data sources) the server
// consults. Which settings a data source has is not built in: the command
// fetches the server's "datasource" field list first, and settings are given
// as tags of that list (-t tag=value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/options.h"
#include "object/tqx.h"

// One pending setting: the field its tag names, the field's type, and the
// value as it is stored (a password scrambled).
struct DirSetting {
  std::string tag;    // as typed
  std::string field;  // tgfield
  int32_t type = -1;  // tgtype
  std::string value;
};

// How a refused option is reported: with the usage hint, as a plain
// message, or not at all (the reason was shown already, or there is none).
enum class DirFail { hint, plain, silent };

// What the options of one directory command gave. Texts are borrowed from
// the argument vector.
struct DirSettings {
  const TqxObj* fields = nullptr;  // the "datasource" field list, for -t and -p
  std::vector<DirSetting> pending;  // -t and -p, in order
  const char* userid = nullptr;    // -u
  int32_t kind = -1;               // -d; -1 when not given
  bool list = false;               // -l
  bool remove = false;             // -x
  DirFail fail = DirFail::hint;    // how the last refusal is reported
};

extern const AdmOptions<DirSettings> dir_options;

// The kind named by text ("ldap", "sync" or "db", ignoring case), or -1.
int32_t dir_kind(std::string_view text);
// The name of a kind: "ldap", "sync", "db", or "?" for any other value.
const char* dir_kind_name(int32_t kind);

// Parses "tag[=value]" (leading white space skipped; name and value
// stripped) and records it with dir_setting_add. 0, or -1 with the message.
int dir_tag_add(const TqxObj* fields, std::string_view text, std::vector<DirSetting>& pending, std::string& err);

// Checks one setting against the field list and appends it: the tag must be
// in the list; a non-empty value of the tag "pwd" other than "!" is
// scrambled; a non-empty value must read as the field's type when that is an
// enumeration, a switch or a time, and a text must fit the field. 0, or -1
// with the message ("Invalid tag name %s", "Invalid value %s for tag %s",
// "<field> too long").
int dir_setting_add(const TqxObj* fields, std::string_view tag, std::string_view value,
                    std::vector<DirSetting>& pending, std::string& err);

// Stores the pending settings into the data source, each value converted to
// its field's type. 0, or -1 with the message of the first that does not fit.
int dir_apply(TqxObj* source, const std::vector<DirSetting>& pending, std::string& err);

// The value of the field entry's field in the data source as the detail view
// shows it.
std::string dir_value_text(const TqxObj* source, const TqxObj* entry);
