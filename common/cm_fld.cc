/*
 * Keeps per-field control strings of CM_FLD_LEN characters, where each cm_fld_tbl row ties a tag
 * and an object field to one position. In the inherit string ("inhflds") a position takes '0' or
 * '1'; in the edit string ("usrflds") it also takes '2', written "*tag" in lists. Rows with pos <=
 * 0 are outside control and answer with a fixed per-row character. Setters and list functions
 * build and read these strings through the shared FlagKind. cm_fld_inh_fill copies profile fields
 * into a user as inhflds allows and records what it copied in mrgflds. cm_fld_usr_clean clears
 * fields the edit string does not allow, and cm_fld_update merges one user object into another
 * unless updflds marks a field as set. cm_fld_master_default builds the master profile from these
 * defaults and the code tables.
 */
#include "common/cm_fld.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/cm_codes.h"
#include "object/enum_values.h"
#include "object/qx_internal.h"
#include "util/kut_string.h"

namespace {

// What differs between the inherit and the edit strings.
struct FlagKind {
  // Stored in errbuf when the flag string is not exactly CM_FLD_LEN long.
  const char* len_msg;
  const char* value_fmt;  // %d the value's character code, %s the tag
  const char* tag_fmt;
  // Used when the tag exists but its row has pos <= 0, so it has no position to set.
  const char* ctl_fmt;
  std::string_view values;  // the characters a position may be set to
  // Pointer to member selecting which fixed character of a row val_of reports for rows outside
  // control.
  char CmFldRow::*fixed;
};

// Inherit flags accept only '0' and '1'.
constexpr FlagKind kInh{"invalid inherit fields length", "invalid inherit value %d for tag %s",
                        "invalid tag %s for inherit", "tag %s not under inherit control", "01",
                        &CmFldRow::inh_fixed};
// Edit flags also accept '2', which lists show as "*tag".
constexpr FlagKind kUsr{"invalid edit fields length", "invalid edit value %d for tag %s",
                        "invalid tag %s for edit", "tag %s not under edit control", "012",
                        &CmFldRow::usr_fixed};

// The fields that the merge, the clean and the profile test leave alone.
constexpr std::string_view kInhFlds = "inhflds";
// Compared by content with row.field, since the view converts the row's C string for the
// comparison.
constexpr std::string_view kUsrFlds = "usrflds";

// Measures with a null buffer first, then writes. The size + 1 lets snprintf place its terminator
// in the string's own terminator slot.
std::string fmt_tag(const char* fmt, std::string_view tag) {
  const std::string t(tag);
  const int n = std::snprintf(nullptr, 0, fmt, t.c_str());
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, t.c_str());
  return out;
}

std::string fmt_value(const char* fmt, char value, std::string_view tag) {
  const std::string t(tag);
  // The value is passed as its unsigned code, so '3' reports as "invalid ... value 51 ...".
  const int code = static_cast<unsigned char>(value);
  const int n = std::snprintf(nullptr, 0, fmt, code, t.c_str());
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, code, t.c_str());
  return out;
}

// Only the length is checked, not which characters the string holds.
bool valid_flags(CmText buf) { return buf.size() == CM_FLD_LEN; }

// Checks run in order: length, value, tag, then control. The first failure fills errbuf, returns
// -1 and leaves buf unchanged.
int set_val(const FlagKind& kind, std::string& buf, std::string_view tag, char value,
            std::string& errbuf) {
  if (!valid_flags(buf)) {
    errbuf = kind.len_msg;
    return -1;
  }
  if (value == '\0' || kind.values.find(value) == std::string_view::npos) {
    errbuf = fmt_value(kind.value_fmt, value, tag);
    return -1;
  }
  const CmFldRow* row = cm_fld_row_tag(tag);
  if (row == nullptr) {
    errbuf = fmt_tag(kind.tag_fmt, tag);
    return -1;
  }
  if (row->pos <= 0) {
    errbuf = fmt_tag(kind.ctl_fmt, tag);
    return -1;
  }
  buf[static_cast<std::size_t>(row->pos)] = value;
  return 0;
}

// Only spaces and tabs are trimmed, at both ends.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Fills buf from a list of tags; with marks, "*tag" sets "2".
int list_fill(const FlagKind& kind, bool marks, std::string& buf, CmText list,
              std::string& errbuf) {
  // Works on a fresh string and moves it into buf only on success, so a failed list leaves buf as
  // it was.
  std::string flags;
  cm_fld_init(flags);
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view name = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Empty items from ",," or a trailing comma are skipped.
    if (name.empty()) continue;
    char value = '1';
    // Without marks the "*" stays in the name, so "*fax" in an inherit list fails as an unknown
    // tag.
    if (marks && name.front() == '*') {
      name.remove_prefix(1);
      value = '2';
    }
    if (set_val(kind, flags, name, value, errbuf) != 0) return -1;
  }
  // Controlled positions the list did not name become '0'; positions with no row keep
  // CM_FLD_UNSET.
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos > 0 && flags[static_cast<std::size_t>(row.pos)] == CM_FLD_UNSET) {
      flags[static_cast<std::size_t>(row.pos)] = '0';
    }
  }
  buf = std::move(flags);
  return 0;
}

// The character at a row's position: -1 beyond the end of buf.
int flag_at(CmText buf, const CmFldRow& row) {
  const auto pos = static_cast<std::size_t>(row.pos);
  return pos < buf.size() ? static_cast<unsigned char>(buf[pos]) : -1;
}

// Walks rows in table order. Without marks, '2' positions are left out; with marks they print as
// "*tag". A buffer too short for a row's position skips that row.
std::string list_of(CmText buf, bool marks) {
  std::string out;
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos <= 0) continue;
    const int flag = flag_at(buf, row);
    if (flag != '1' && !(marks && flag == '2')) continue;
    if (!out.empty()) out += ',';
    if (flag == '2') out += '*';
    out += row.tag;
  }
  return out;
}

// Returns -1 for an unknown tag, the fixed character for uncontrolled rows, and otherwise the
// character code, so '1' gives 49.
int val_of(const FlagKind& kind, CmText buf, const CmFldRow* row) {
  if (row == nullptr) return -1;
  if (row->pos <= 0) return static_cast<unsigned char>(row->*kind.fixed);
  return flag_at(buf, *row);
}

bool is_user(const TqxObj* obj) { return obj != nullptr && Tqx_Is_Obj_Type(obj, "obj-user") == 1; }

// An unset field reads as an empty string, which valid_flags then rejects by length.
std::string text_of(const TqxObj* obj, std::string_view field) {
  const char* text = Tqx_Get_Char(obj, field);
  return text != nullptr ? std::string(text) : std::string();
}

bool has_value(const TqxObj* obj, std::string_view field) {
  char buf[TQX_BUFSZ];
  return Tqx_Get(obj, field, buf) != nullptr;
}

// Copies a field as text; 1 when the source had a value to copy.
bool copy_field(TqxObj* dst, const TqxObj* src, std::string_view field) {
  char buf[TQX_BUFSZ];
  const char* value = Tqx_Get(src, field, buf);
  if (value == nullptr) return false;
  // The value may point into src; dst is another object, so no overlap.
  return Tqx_Set(dst, field, value) == 0;
}

// These types are moved as 32-bit integers by qx_load_i32 and qx_store_i32 in cm_fld_update.
bool is_number_type(int32_t type) {
  return type == TYP_ENUM || type == TYP_WORD || type == TYP_LONG || type == TYP_BOOL ||
         type == TYP_TIME;
}

// Whether the update string marks the field named by row as set explicitly.
bool marked_for_update(CmText updflds, const QxField& row) {
  // Fields with no controlled row are never treated as marked.
  const CmFldRow* ctl = cm_fld_row_field(row.name);
  return ctl != nullptr && ctl->pos > 0 && flag_at(updflds, *ctl) == '1';
}

}  // namespace

// First row whose tag matches by Kut_strccmp.
const CmFldRow* cm_fld_row_tag(std::string_view tag) {
  for (const CmFldRow& row : cm_fld_tbl) {
    if (Kut_strccmp(row.tag, tag) == 0) return &row;
  }
  return nullptr;
}

const CmFldRow* cm_fld_row_field(std::string_view field) {
  for (const CmFldRow& row : cm_fld_tbl) {
    if (Kut_strccmp(row.field, field) == 0) return &row;
  }
  return nullptr;
}

// Every position, controlled or not, starts as CM_FLD_UNSET.
void cm_fld_init(std::string& buf) { buf.assign(CM_FLD_LEN, CM_FLD_UNSET); }

const char* cm_fld_field(std::string_view tag) {
  const CmFldRow* row = cm_fld_row_tag(tag);
  return row != nullptr ? row->field : nullptr;
}

const char* cm_fld_tag(std::string_view field) {
  const CmFldRow* row = cm_fld_row_field(field);
  return row != nullptr ? row->tag : nullptr;
}

// Every controlled position inherits ('1') except the frname field, which is '0'.
void cm_fld_inh_default(std::string& buf) {
  cm_fld_init(buf);
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos <= 0) continue;
    buf[static_cast<std::size_t>(row.pos)] = Kut_strccmp(row.field, "frname") == 0 ? '0' : '1';
  }
}

// Every controlled position is editable ('1'); none gets '2'.
void cm_fld_usr_default(std::string& buf) {
  cm_fld_init(buf);
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos > 0) buf[static_cast<std::size_t>(row.pos)] = '1';
  }
}

int cm_fld_inh_set_val(std::string& buf, std::string_view tag, char value, std::string& errbuf) {
  return set_val(kInh, buf, tag, value, errbuf);
}

int cm_fld_usr_set_val(std::string& buf, std::string_view tag, char value, std::string& errbuf) {
  return set_val(kUsr, buf, tag, value, errbuf);
}

int cm_fld_inh_list_fill(std::string& buf, CmText list, std::string& errbuf) {
  return list_fill(kInh, false, buf, list, errbuf);
}

int cm_fld_usr_list_fill(std::string& buf, CmText list, std::string& errbuf) {
  return list_fill(kUsr, true, buf, list, errbuf);
}

std::string cm_fld_inh_list(CmText buf) { return list_of(buf, false); }

std::string cm_fld_usr_list(CmText buf) { return list_of(buf, true); }

int cm_fld_inh_val_tag(CmText buf, std::string_view tag) {
  return val_of(kInh, buf, cm_fld_row_tag(tag));
}

int cm_fld_inh_val_fld(CmText buf, std::string_view field) {
  return val_of(kInh, buf, cm_fld_row_field(field));
}

int cm_fld_usr_val_tag(CmText buf, std::string_view tag) {
  return val_of(kUsr, buf, cm_fld_row_tag(tag));
}

int cm_fld_usr_val_fld(CmText buf, std::string_view field) {
  return val_of(kUsr, buf, cm_fld_row_field(field));
}

// With copy set, the user first takes the profile's control strings and mode, and its isprofile
// comes from the profile's makeprof. Without copy, the user keeps its own and the merge runs only
// in dynamic or static mode. Either way the user's inhflds must have the right length, or nothing
// further happens.
void cm_fld_inh_fill(TqxObj* user, const TqxObj* profile, bool copy) {
  if (user == nullptr || profile == nullptr) return;
  if (copy) {
    Tqx_Set_Char(user, kInhFlds, Tqx_Get_Char(profile, kInhFlds));
    Tqx_Set_Char(user, kUsrFlds, Tqx_Get_Char(profile, kUsrFlds));
    Tqx_Set_Bool(user, "makeprof", Tqx_Get_Bool(profile, "makeprof"));
    Tqx_Set_Enum(user, "inherit", Tqx_Get_Enum(profile, "inherit"));
    Tqx_Set_Bool(user, "isprofile", Tqx_Get_Bool(profile, "makeprof"));
  } else {
    const int32_t mode = Tqx_Get_Enum(user, "inherit");
    if (mode != kInhDynamic && mode != kInhStatic) return;
  }
  // Read after the copy branch, so with copy set this is the profile's inherit string now stored
  // in the user.
  const std::string inh = text_of(user, kInhFlds);
  if (!valid_flags(inh)) return;
  if (Tqx_Get_Bool(profile, "makeprof") == 1) Tqx_Set_Bool(user, "isprofile", 1);

  const bool is_static = Tqx_Get_Enum(user, "inherit") == kInhStatic;
  std::string merged;
  cm_fld_init(merged);
  for (const CmFldRow& row : cm_fld_tbl) {
    // The control string itself is never copied as a field.
    if (row.pos <= 0 || row.field == kInhFlds) continue;
    const auto pos = static_cast<std::size_t>(row.pos);
    if (inh[pos] != '1') continue;
    // When copying, only static mode takes profile values, overwriting the user's. Otherwise a
    // field is filled only where the user has no value. merged marks just the positions actually
    // copied.
    const bool take = copy ? is_static : !has_value(user, row.field);
    if (take && copy_field(user, profile, row.field)) merged[pos] = '1';
  }
  // With parentdirs on, the user's directories are replaced by a copy of the profile's list. This
  // is marked at CM_FLD_MRG_DIRS whatever inhflds says.
  if (Tqx_Get_Bool(user, "parentdirs") == 1) {
    Tqx_Set_List(user, "directories", TqxPtr(Tqx_Copy_List(Tqx_Get_List(profile, "directories"))));
    merged[CM_FLD_MRG_DIRS] = '1';
  }
  // Written even when nothing merged, in which case every position is CM_FLD_UNSET.
  Tqx_Set_Char(user, "mrgflds", merged.c_str());
}

// Any controlled field whose edit flag is not exactly '1' is cleared, including '2' positions. A
// usrflds of the wrong length leaves the user untouched.
void cm_fld_usr_clean(TqxObj* user) {
  const std::string usr = text_of(user, kUsrFlds);
  if (!valid_flags(usr)) return;
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos <= 0 || row.field == kInhFlds || row.field == kUsrFlds) continue;
    if (usr[static_cast<std::size_t>(row.pos)] != '1') Tqx_Set(user, row.field, nullptr);
  }
}

// 1 as soon as any controlled field other than the two control strings has a value.
int cm_fld_usr_profile(const TqxObj* user) {
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos <= 0 || row.field == kInhFlds || row.field == kUsrFlds) continue;
    if (has_value(user, row.field)) return 1;
  }
  return 0;
}

// If either object is not an obj-user, dst comes back unchanged. A usrflds-style updflds of the
// wrong length falls back to Tqx_Update_Obj for the whole object. Otherwise dst's fields that
// updflds marks '1' keep their values, and the rest are filled from src only where dst holds no
// value.
TqxObj* cm_fld_update(TqxObj* dst, const TqxObj* src) {
  if (!is_user(dst) || !is_user(src)) return dst;
  const std::string upd = text_of(dst, "updflds");
  if (!valid_flags(upd)) {
    Tqx_Update_Obj(dst, src, 0);
    return dst;
  }
  // The field list ends at a null row pointer or a row with a null name; rows with a negative
  // offset have no storage and are skipped.
  for (const QxField* row = dst->def->fields; row != nullptr && row->name != nullptr; ++row) {
    if (row->offset < 0 || marked_for_update(upd, *row)) continue;
    if (row->type == TYP_STR || row->type == TYP_PATH) {
      char* d = qx_str_slot(dst, row);
      if (d[0] == '\0') {
        // An empty string slot takes src's text, bounded by the row's length.
        Kut_strcpyz({d, static_cast<std::size_t>(row->length)}, qx_str_slot(src, row));
      } else if (d[0] == '!') {
        // A leading "!" marks a value cleared on purpose: it is emptied instead of being filled
        // from src.
        d[0] = '\0';
      }
    } else if (is_number_type(row->type) && qx_load_i32(dst, row) == -1) {
      qx_store_i32(dst, row, qx_load_i32(src, row));
    }
  }
  return dst;
}

// Stops at the first item without rname, so items after it are not listed.
std::string cm_fld_dir_list(const TqxObj* bag) {
  std::string out;
  for (const TqxObj* item : TqxItems(bag)) {
    const char* name = Tqx_Get_Char(item, "rname");
    if (name == nullptr) break;
    if (!out.empty()) out += ',';
    out += name;
  }
  return out;
}

// Returns null if the object cannot be built.
TqxPtr cm_fld_master_default() {
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  if (!user) return nullptr;
  TqxObj* u = user.get();
  std::string inh;
  std::string usr;
  cm_fld_inh_default(inh);
  cm_fld_usr_default(usr);
  // Level 80 is the top row, so maxpri becomes "u". The views are copied into strings so c_str()
  // gives terminated text for Tqx_Set_Char.
  const std::string maxpri(cm_prior_to_str(80));
  const std::string priority(cm_prior_default());
  const std::string sendres(cm_reso_default());
  const std::string defpgl(cm_pglen_default());

  Tqx_Set_Char(u, "clientid", "-master-");
  Tqx_Set_Char(u, "username", "master profile");
  Tqx_Set_Enum(u, "usertype", kUsrSystem);
  Tqx_Set_Enum(u, "usrmode", kUsrReg);
  Tqx_Set_Bool(u, "oslogin", 0);
  Tqx_Set_Bool(u, "calcdid", 0);
  Tqx_Set_Word(u, "didlen", 4);
  Tqx_Set_Bool(u, "makeprof", 0);
  Tqx_Set_Bool(u, "isprofile", 1);
  Tqx_Set_Enum(u, "inherit", kInhDynamic);
  // Everything inherits except frname, per cm_fld_inh_default.
  Tqx_Set_Char(u, "inhflds", inh.c_str());
  Tqx_Set_Bool(u, "usredit", 1);
  Tqx_Set_Char(u, "usrflds", usr.c_str());
  Tqx_Set_Char(u, "coverpage", "default");
  Tqx_Set_Bool(u, "usecvr", 1);
  Tqx_Set_Bool(u, "orui", 0);
  Tqx_Set_Char(u, "maxpri", maxpri.c_str());
  Tqx_Set_Char(u, "priority", priority.c_str());
  Tqx_Set_Enum(u, "notify", kNtyFail);
  Tqx_Set_Char(u, "retry", "default");
  Tqx_Set_Char(u, "sendres", sendres.c_str());
  Tqx_Set_Char(u, "defpgl", defpgl.c_str());
  for (const char* field : {"deflnd", "usepgh", "sndarch", "rcvnty", "rcvfax", "rcvprt", "rcvarch",
                            "rtenty", "rtefax", "rteprt", "autodel", "clronsend"}) {
    Tqx_Set_Bool(u, field, 0);
  }
  for (const char* field : {"lcr", "acb", "alb", "archive", "dispstat", "webinstall", "parentdirs"}) {
    Tqx_Set_Bool(u, field, 1);
  }
  for (const char* field : {"sndfax", "sndprtnty", "sndprtfax"}) Tqx_Set_Enum(u, field, kNtyNone);
  for (const char* field : {"sndfmt", "rcvfmt", "rtefmt"}) Tqx_Set_Enum(u, field, kFmtNorm);
  Tqx_Set_Char(u, "sndsubtp", "${sub}");
  // A mask of 0, which cm_authmask_int_to_str shows as "none".
  Tqx_Set_Word(u, "authmask", 0);
  return user;
}
