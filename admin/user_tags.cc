// User tags: checking and converting the tags of a command line, laying them
// on a user, and the two plain views of a user.

#include "admin/user_tags.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "common/cm_codes.h"
#include "common/cm_fld.h"
#include "common/cm_ltag.h"
#include "common/flddsp.h"
#include "object/enum_values.h"
#include "util/kut_crypt.h"
#include "util/kut_string.h"

namespace {

// The salt of the stored password hash. The server compares against hashes
// made with it, so it cannot change on one side alone.
constexpr std::string_view kPasswordSalt = "tq";

// The user type of a group; the enumeration names no value for it.
constexpr int32_t kUsrGroup = 3332;

// Only blanks and tabs are stripped, from both ends. An all-blank text becomes empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Also gives "" for a null object or an unset field, so callers can chain lookups without checks.
std::string text_of(const TqxObj* obj, std::string_view field) {
  const char* text = Tqx_Get_Char(obj, field);
  return text != nullptr ? text : "";
}

// Used for every tag-name comparison here, so the tag names in this file match without regard to
// case.
bool same(std::string_view a, std::string_view b) { return Kut_strccmp(a, b) == 0; }

// The value of a text field for display; "ifd" and "ufd" as their tag lists.
std::string shown_text(std::string_view tag, const char* value) {
  if (value == nullptr) return "";
  if (same(tag, "ifd")) return cm_fld_inh_list(value);
  if (same(tag, "ufd")) return cm_fld_usr_list(value);
  return value;
}

// The converted form of a non-empty value. 0, or -1 with a message.
int convert(std::string_view tag, std::string& value, std::string& err) {
  // "!" is stored as given rather than hashed.
  if (same(tag, "pwd")) {
    if (value == "!") return 0;
    std::string hash;
    if (!tag_hash_password(value, hash, err)) return -1;
    value = hash;
  } else if (same(tag, "ifd") || same(tag, "ufd")) {
    std::string flags;
    // The fill functions read the tag-list text, write the flag string and set err themselves, so
    // a non-zero result only needs passing on.
    const int rc = same(tag, "ifd") ? cm_fld_inh_list_fill(flags, value, err)
                                    : cm_fld_usr_list_fill(flags, value, err);
    if (rc != 0) return -1;
    value = flags;
  } else if (same(tag, "amk")) {
    int32_t allow = 0;
    int32_t deny = 0;
    if (cm_authmask_str_to_int(value, allow, deny) != 0) {
      err = "Invalid value " + value + " for tag " + std::string(tag);
      return -1;
    }
    // Only permissions allowed and not denied are kept, e.g. allow 6 and deny 2 are stored as "4".
    value = std::to_string(allow & ~deny);
  }
  return 0;
}

// Whether a non-empty value suits the field type.
bool suits(int32_t type, const std::string& value) {
  // The converters answer -1 for text they cannot read. Other types pass here and are checked when
  // tag_add stores them in the probe.
  switch (type) {
    case TYP_ENUM: return Tqx_Str_To_Enum(value.c_str()) != -1;
    case TYP_BOOL: return Tqx_Str_To_Bool(value.c_str()) != -1;
    case TYP_TIME: return Tqx_Str_To_Time(value.c_str()) != -1;
    default: return true;
  }
}

// The value of one display entry as tag_show_user prints it.
std::string shown_value(const TqxObj* entry, const TqxObj* user) {
  const std::string tag = text_of(entry, "tgname");
  const std::string field = text_of(entry, "tgfield");
  switch (Tqx_Get_Enum(entry, "tgtype")) {
    case TYP_STR:
    case TYP_PATH: {
      const std::string text = shown_text(tag, Tqx_Get_Char(user, field));
      return text.empty() ? "<none>" : text;
    }
    case TYP_ENUM: {
      const int32_t v = Tqx_Get_Enum(user, field);
      return v == -1 ? "<unknown>" : Tqx_Enum_To_Str(v);
    }
    case TYP_WORD: {
      const int32_t v = Tqx_Get_Word(user, field);
      // "amk" holds a number but is shown as its permission text, the reverse of what convert
      // does.
      return same(tag, "amk") ? cm_authmask_int_to_str(v) : std::to_string(v);
    }
    case TYP_LONG: return std::to_string(Tqx_Get_Long(user, field));
    case TYP_BOOL: {
      const int32_t v = Tqx_Get_Bool(user, field);
      return v == -1 ? "<unset>" : v != 0 ? "yes" : "no";
    }
    case TYP_TIME: return tag_user_time(Tqx_Get_Time(user, field));
    case TYP_LIST: {
      const std::string dirs = cm_fld_dir_list(Tqx_Get_List(user, field));
      return dirs.empty() ? "<none>" : dirs;
    }
    default: return "<unknown>";
  }
}

// "*" when the value of the entry came from the user's profile.
char marker(const TqxObj* entry, const TqxObj* user) {
  // List fields count as inherited whenever the user takes its parent's directories, unless the
  // user is a system user. Every other tag is inherited when its flag in mrgflds is '1'.
  if (Tqx_Get_Enum(entry, "tgtype") == TYP_LIST && Tqx_Get_Bool(user, "parentdirs") == 1 &&
      Tqx_Get_Enum(user, "usertype") != kUsrSystem) {
    return '*';
  }
  const int flag = cm_fld_inh_val_tag(Tqx_Get_Char(user, "mrgflds"), text_of(entry, "tgname"));
  return flag == '1' ? '*' : ' ';
}

// Text padded with blanks and cut to width.
std::string column(std::string_view text, std::size_t width) {
  // Cuts first, then pads, so the result is always exactly width characters, e.g. "User-ID"
  // becomes 7 characters and 5 blanks at width 12.
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// A group's type has no enumeration name, hence the local constant. Any type not listed shows as
// "?".
std::string_view type_word(int32_t type) {
  switch (type) {
    case kUsrInd: return "ind";
    case kUsrDept: return "dept";
    case kUsrSystem: return "sys";
    case kUsrGroup: return "grp";
    default: return "?";
  }
}

}  // namespace

// The update string starts in its initial form, with no tag marked, before any tag_add marks
// positions in it.
UserTags::UserTags(const TqxObj* user_fields) : fields(user_fields) { cm_fld_init(updflds); }

bool tag_hash_password(std::string_view password, std::string& hash, std::string& err) {
  // The first hash keys the second: only the 11 characters after the salt.
  std::string text(password);
  // Each round hashes the text with the salt and drops the salt from the front of the result.
  // After round two, hash holds the second result without its salt.
  for (int round = 0; round < 2; ++round) {
    std::optional<std::string> h = Kut_crypt(text, kPasswordSalt, err);
    if (!h) return false;
    text = h->substr(kPasswordSalt.size());
  }
  hash = text;
  return true;
}

int tag_addstr(UserTags& t, std::string_view text, std::string& err) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.empty()) {
    err = "no tagname specified";
    return -1;
  }
  // Without "=" the whole text is the name and the value is empty. "pwd=" likewise gives an empty
  // value.
  const std::size_t eq = text.find('=');
  const std::string_view name = trim(text.substr(0, eq));
  const std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(text.substr(eq + 1));
  return tag_add(t, name, value, err);
}

int tag_add(UserTags& t, std::string_view name, std::string_view value, std::string& err) {
  const TqxObj* entry = cm_fld_find(t.fields, name);
  if (entry == nullptr) {
    err = "Invalid tag name " + std::string(name);
    return -1;
  }
  // Tags without a position in the update string (usr, did, pwd, utp and the
  // others outside edit control) leave it as it is.
  if (const CmFldRow* row = cm_fld_row_tag(name); row != nullptr && row->pos > 0) {
    cm_fld_usr_set_val(t.updflds, name, '1', err);
    err.clear();
  }
  std::string converted(value);
  // An empty value skips conversion and all checks and is recorded as an empty tagvalue.
  if (!converted.empty()) {
    if (convert(name, converted, err) != 0) return -1;
    const int32_t type = Tqx_Get_Enum(entry, "tgtype");
    const std::string field = text_of(entry, "tgfield");
    // A value the field cannot hold is refused here, before any request.
    TqxPtr probe(Tqx_Build_Obj("obj-user"));
    const bool stored = probe == nullptr || Tqx_Set(probe.get(), field, converted.c_str()) == 0;
    // A store failure on a text or path field means the value is too long; on any other type it
    // means the value is invalid. The message quotes the value as typed, not as converted.
    if (!suits(type, converted) || (!stored && type != TYP_STR && type != TYP_PATH)) {
      err = "Invalid value " + std::string(value) + " for tag " + std::string(name);
      return -1;
    }
    if (!stored) {
      err = field + " too long";
      return -1;
    }
  }
  TqxPtr tag(Tqx_Build_Obj("obj-localtag"));
  if (tag == nullptr || Tqx_Set_Char(tag.get(), "tagname", std::string(name).c_str()) != 0 ||
      Tqx_Set_Char(tag.get(), "tagvalue", converted.c_str()) != 0) {
    err = "Cannot create tag object for " + std::string(name) + ": No memory";
    return -1;
  }
  TqxObj* node = Tqx_Bnew(tag.get());
  if (node == nullptr) {
    err = "Cannot create tag object for " + std::string(name) + ": No memory";
    return -1;
  }
  // The tag is released only once a node holds it. If building the node fails, the TqxPtr still
  // frees the tag.
  tag.release();
  // Appending at the tail keeps the tags in command-line order, which tag_upd_user and
  // tag_show_user follow.
  t.tags.reset(Tqx_Bappend(t.tags.release(), node));
  return 0;
}

std::string tag_list(const TqxObj* fields) {
  std::string out = "list of valid tags\n\nname  description\n----  -----------\n";
  for (const TqxObj* entry : TqxItems(fields)) {
    // Names longer than four characters are cut to fit the column.
    out += column(text_of(entry, "tgname"), 4);
    out += "  ";
    out += text_of(entry, "tgdesc");
    out += '\n';
  }
  return out;
}

int tag_upd_user(const UserTags& t, TqxObj* user, std::string& err) {
  // Tags are applied in order, so when a tag is given twice its last value wins.
  for (const TqxObj* tag : TqxItems(t.tags.get())) {
    const std::string name = text_of(tag, "tagname");
    const std::string field = text_of(cm_fld_find(t.fields, name), "tgfield");
    // A failure returns at once: the fields set before it stay set on the user, and updflds is
    // left as it was.
    if (Tqx_Set(user, field, Tqx_Get_Char(tag, "tagvalue")) != 0) {
      err = field + " too long";
      return -1;
    }
  }
  Tqx_Set_Char(user, "updflds", t.updflds.c_str());
  return 0;
}

std::string tag_show_user(const UserTags& t, const TqxObj* display, const TqxObj* user) {
  std::string out;
  // With tags given, only their values are printed, with no tag names or descriptions.
  if (t.tags != nullptr) {
    for (const TqxObj* tag : TqxItems(t.tags.get())) {
      const std::string name = text_of(tag, "tagname");
      const std::string field = text_of(cm_fld_find(t.fields, name), "tgfield");
      char buf[TQX_BUFSZ];
      const std::string value = shown_text(name, Tqx_Get(user, field, buf));
      // Empty values are skipped, so a line holds only one tag's value.
      if (value.empty()) continue;
      out += value;
      out += '\n';
    }
    return out;
  }
  for (const TqxObj* entry : TqxItems(display)) {
    out += text_of(entry, "tgname");
    out += marker(entry, user);
    out += ' ';
    std::string desc = text_of(entry, "tgdesc");
    // Descriptions are padded to 28 characters but not cut, so a longer one shifts its " : " to
    // the right.
    if (desc.size() < 28) desc.resize(28, ' ');
    out += desc;
    out += " : ";
    out += shown_value(entry, user);
    out += '\n';
  }
  return out;
}

std::string tag_list_user(const TqxObj* user, bool header) {
  std::string out;
  if (header) {
    out += column("User-ID", 12) + "  " + column("Name", 24) + "  " + column("DID-ext", 10) + "  " +
           column("Type", 4) + "  Last-login\n";
    out += std::string(12, '-') + "  " + std::string(24, '-') + "  " + std::string(10, '-') + "  " +
           std::string(4, '-') + "  " + std::string(14, '-') + "\n";
  }
  out += column(text_of(user, "clientid"), 12) + "  " + column(text_of(user, "username"), 24) + "  " +
         column(text_of(user, "didext"), 10) + "  " + column(type_word(Tqx_Get_Enum(user, "usertype")), 4) +
         "  " + tag_user_time(Tqx_Get_Time(user, "lastlgn")) + "\n";
  return out;
}

std::string tag_user_time(int32_t t) {
  // -1 is the value for a time that is not set.
  if (t == -1) return "never";
  const std::time_t when = t;
  std::tm tm{};
  localtime_r(&when, &tm);
  char buf[64];
  // The year keeps only its last two digits, e.g. a year of 2031 is printed as 31.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", (tm.tm_year + 1900) % 100, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}
