// Filter tags: parsing, validation and matching.

#include "common/fldtag.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "common/cm_ltag.h"
#include "common/flddsp.h"
#include "common/flddsp_internal.h"
#include "util/kut_string.h"

using namespace flddsp;

namespace {

// One operator spelling and the comparison code it stands for.
struct OpRow {
  const char* text;
  int32_t comp;
};

// cm_tag_op matches whole text, so the order of rows does not matter; an unlisted spelling such as
// "=<" gives -1.
constexpr OpRow kOps[] = {
    {"=", CM_CMP_EQ},  {"==", CM_CMP_EQ}, {"!=", CM_CMP_NE}, {"<>", CM_CMP_NE},
    {">", CM_CMP_GT},  {"<", CM_CMP_LT},  {">=", CM_CMP_GE}, {"<=", CM_CMP_LE},
};

// The unsigned char cast keeps negative chars away from <cctype>, where they are undefined.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The value of a field by tag name, or nothing when the object has none.
using ValueFn = std::function<std::optional<std::string>(const TqxObj* entry)>;

// Decimal, right-aligned in 16 characters, so that text order is numeric order.
std::string numeric(std::string_view text) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%16ld", std::strtol(std::string(text).c_str(), nullptr, 10));
  return buf;
}

// Brings a value to the comparable form of the entry's type.
std::string normal(int32_t type, std::string_view text) {
  char buf[TQX_BUFSZ];
  std::string s(text);
  switch (type) {
    case TYP_STR:
      return s;
    case TYP_ENUM: {
      int32_t v = Tqx_Str_To_Enum(s.c_str());
      return v == -1 ? s : std::string(Tqx_Enum_To_Str(v));
    }
    case TYP_WORD:
    case TYP_LONG:
      return numeric(s);
    case TYP_BOOL:
      return Tqx_Bool_To_Buf(Tqx_Str_To_Bool(s.c_str()), buf);
    case TYP_TIME:
      return time_to_local(local_to_time(s));
    default:
      // Paths, data, lists and objects have no comparable value.
      return "";
  }
}

// EQ and NE match data as a wildcard pattern against value; the four orderings compare the two
// texts with Kut_strccmp. Any other code, CM_CMP_SS included, fails.
bool test(int32_t comp, const std::string& value, const std::string& data) {
  switch (comp) {
    case CM_CMP_EQ: return Kut_strwcmp(data, value) == 0;
    case CM_CMP_NE: return Kut_strwcmp(data, value) != 0;
    case CM_CMP_GT: return Kut_strccmp(value, data) > 0;
    case CM_CMP_LT: return Kut_strccmp(value, data) < 0;
    case CM_CMP_GE: return Kut_strccmp(value, data) >= 0;
    case CM_CMP_LE: return Kut_strccmp(value, data) <= 0;
    default: return false;
  }
}

// Tags are ANDed: the first tag that fails returns 0, and a bag with no tags returns 1. A tag
// whose name is not in the field list, or whose field has no value, fails.
int match(const TqxObj* tags, const TqxObj* list, const ValueFn& value_of) {
  for (TqxObj* tag : TqxItems(tags)) {
    const TqxObj* entry = cm_fld_find(list, get(tag, "tagname"));
    if (entry == nullptr) return 0;
    std::optional<std::string> value = value_of(entry);
    if (!value) return 0;
    std::string data(get(tag, "tagdata"));
    if (!data.empty() && data[0] == '$') {
      // "$name" compares with another field of the same object.
      const TqxObj* other = cm_fld_find(list, std::string_view(data).substr(1));
      data = other ? value_of(other).value_or("") : "";
    }
    // The type of the tag's own entry normalises both sides, including a value fetched through
    // "$name".
    int32_t type = Tqx_Get_Enum(entry, "tgtype");
    if (!test(Tqx_Get_Enum(tag, "tagcomp"), normal(type, *value), normal(type, data))) return 0;
  }
  return 1;
}

}  // namespace

// Exact, case-sensitive comparison; -1 for anything not in kOps.
int32_t cm_tag_op(std::string_view op) {
  for (const OpRow& row : kOps) {
    if (op == row.text) return row.comp;
  }
  return -1;
}

// Example: "dst != x y " gives the name dst, the operator run "!=" and the value "x y" once
// trimmed. "dst=*1" takes "=*" as its operator and leaves the bag unchanged.
TqxObj* cm_tag_add_str(TqxObj* bag, CmText text) {
  std::string_view s = text;
  std::size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  std::size_t name_at = i;
  while (i < s.size() && is_alnum(s[i])) ++i;
  std::string_view name = s.substr(name_at, i - name_at);
  while (i < s.size() && is_space(s[i])) ++i;
  std::size_t op_at = i;
  while (i < s.size() && !is_space(s[i]) && !is_alnum(s[i])) ++i;
  std::string_view op = s.substr(op_at, i - op_at);
  std::string_view value = s.substr(i);
  while (!value.empty() && is_space(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_space(value.back())) value.remove_suffix(1);
  int32_t comp = cm_tag_op(op);
  if (name.empty() || comp == -1) return bag;
  return cm_tag_add(bag, name, value, comp);
}

// On a failed set, the TqxPtr frees the tag and the bag is returned as it was. Ownership is
// released only once Tqx_Bnew has produced a node.
TqxObj* cm_tag_add(TqxObj* bag, CmText name, CmText data, int32_t comp) {
  TqxPtr tag(Tqx_Build_Obj("obj-ctag"));
  std::string n(name), d(data);
  if (!tag || Tqx_Set_Char(tag.get(), "tagname", n.c_str()) != 0 ||
      Tqx_Set_Char(tag.get(), "tagdata", d.c_str()) != 0 ||
      Tqx_Set_Enum(tag.get(), "tagcomp", comp) != 0) {
    return bag;
  }
  TqxObj* node = Tqx_Bnew(tag.get());
  if (node == nullptr) return bag;
  tag.release();
  return Tqx_Bappend(bag, node);
}

// err is cleared first. The first tag whose name cm_fld_find cannot locate stops the check.
int cm_fld_tag_validate(const TqxObj* tags, const TqxObj* list, std::string& err) {
  err.clear();
  for (TqxObj* tag : TqxItems(tags)) {
    std::string_view name = get(tag, "tagname");
    if (cm_fld_find(list, name) == nullptr) {
      err = "tag " + std::string(name) + " not found in tag list\n";
      return -1;
    }
  }
  return 0;
}

// The getter always yields a string, so a field the object lacks compares as "" or "-1" rather
// than failing the tag.
int cm_fld_tag_match_obj(const TqxObj* obj, const TqxObj* tags, const TqxObj* list) {
  if (is_list_obj(obj)) return cm_fld_tag_match_list(obj, tags, list);
  return match(tags, list, [obj](const TqxObj* entry) -> std::optional<std::string> {
    std::string buf;
    return cm_fld_get_field(obj, entry, buf);
  });
}

// A field missing from the List object gives no value, and the tag fails.
int cm_fld_tag_match_list(const TqxObj* listobj, const TqxObj* tags, const TqxObj* list) {
  return match(tags, list, [listobj](const TqxObj* entry) -> std::optional<std::string> {
    const TqxObj* e = list_entry(listobj, get(entry, "tgname"));
    if (e == nullptr) return std::nullopt;
    return std::string(get(e, "tgdflt"));
  });
}

// A name with no local tag gives no value, and the tag fails.
int cm_fld_tag_match_ltags(const TqxObj* localtags, const TqxObj* tags, const TqxObj* list) {
  return match(tags, list, [localtags](const TqxObj* entry) -> std::optional<std::string> {
    const char* v = cm_ltag_get(localtags, get(entry, "tgname"));
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  });
}
