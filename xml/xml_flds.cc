// The flat form of an object: one item per entry of a field list.

#include <strings.h>

#include <cstdio>
#include <ctime>

#include "object/qx_internal.h"
#include "xml/xml_obj.h"

namespace {

// Case-insensitive, and a null on either side never matches, so entries or tags without a name
// never pair up.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The tag map's new name for `name`, or name itself.
const char* renamed(const TqxObj* tagmap, const char* name) {
  // Only the first tag with a matching tagname counts; if that tag has no tagvalue, the name is
  // kept and no later tag is tried.
  for (TqxObj* tag : TqxItems(tagmap)) {
    if (same(Tqx_Get_Char(tag, "tagname"), name)) {
      const char* v = Tqx_Get_Char(tag, "tagvalue");
      return v ? v : name;
    }
  }
  return name;
}

// Fourteen digits of local date and time, or "now" for 0.
const char* local_time_text(int32_t t, char* buf, std::size_t size) {
  if (t == 0) return "now";
  std::time_t tt = t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; the result is year, month,
  // day, hour, minute and second as 4+2+2+2+2+2 digits.
  std::snprintf(buf, size, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The value of one field list entry for obj, or null for no item.
const char* entry_value(const TqxObj* obj, bool obj_is_list, const TqxObj* entry, char* buf,
                        std::size_t size) {
  const char* tgname = Tqx_Get_Char(entry, "tgname");
  // For an obj-list the value is the tgdflt of the first element whose tgname matches the entry,
  // not a field of obj; no match means no item.
  if (obj_is_list) {
    for (TqxObj* el : TqxItems(obj)) {
      if (same(Tqx_Get_Char(el, "tgname"), tgname)) return Tqx_Get_Char(el, "tgdflt");
    }
    return nullptr;
  }
  const char* field = Tqx_Get_Char(entry, "tgfield");
  if (field == nullptr) return nullptr;
  switch (Tqx_Get_Enum(entry, "tgtype")) {
    case TYP_STR:
      // A string entry whose tgname equals its field name is taken from the object's ltags list
      // when one exists; a missing tag gives no item instead of falling back to the field.
      if (const TqxObj* tags = Tqx_Get_List(obj, "ltags"); tags && same(tgname, field)) {
        for (TqxObj* tag : TqxItems(tags)) {
          if (same(Tqx_Get_Char(tag, "tagname"), tgname)) return Tqx_Get_Char(tag, "tagvalue");
        }
        return nullptr;
      }
      return Tqx_Get(obj, field, buf);
    case TYP_PATH:
      return Tqx_Get_Char(obj, field);
    case TYP_ENUM: {
      int32_t v = Tqx_Get_Enum(obj, field);
      // -1 marks an unset integer-backed field, so unset enum, word, long, bool and time fields
      // give no item.
      return v == -1 ? nullptr : Tqx_Enum_To_Buf(v, buf);
    }
    case TYP_WORD: {
      int32_t v = Tqx_Get_Word(obj, field);
      return v == -1 ? nullptr : Tqx_Word_To_Buf(v, buf);
    }
    case TYP_LONG: {
      int32_t v = Tqx_Get_Long(obj, field);
      return v == -1 ? nullptr : Tqx_Long_To_Buf(v, buf);
    }
    case TYP_BOOL: {
      int32_t v = Tqx_Get_Bool(obj, field);
      return v == -1 ? nullptr : Tqx_Bool_To_Buf(v, buf);
    }
    case TYP_TIME: {
      int32_t v = Tqx_Get_Time(obj, field);
      return v == -1 ? nullptr : local_time_text(v, buf, size);
    }
    default:
      return nullptr;
  }
}

}  // namespace

XdNode* xml_obj_to_flds(const TqxObj* obj, const TqxObj* fields, const TqxObj* tagmap,
                        std::string* errbuf) {
  std::string local;
  // The error buffer is optional; without one, messages go to a local string that is discarded.
  std::string& err = errbuf ? *errbuf : local;
  err.clear();
  if (obj == nullptr) {
    err = "NULL object pointer";
    return nullptr;
  }
  if (fields == nullptr) {
    err = "NULL field list";
    return nullptr;
  }
  if (obj->def == nullptr) {
    err = "Invalid object pointer";
    return nullptr;
  }
  // The tag map may name the top element.
  const char* top = renamed(tagmap, "top");
  // A tag map row for "top" names the group; without one, the object's type name does.
  XdNode* group = xd_new_grp(std::string_view(top) != "top" ? top : obj->def->name);
  if (group == nullptr) {
    err = std::string("Cannot create object ") + obj->def->name;
    return nullptr;
  }
  // Decided once here because entry_value takes a different path for every entry of a list object.
  bool obj_is_list = qx_name_eq(obj->def->name, "obj-list");
  char buf[TQX_BUFSZ];
  for (TqxObj* entry : TqxItems(fields)) {
    const char* tgname = Tqx_Get_Char(entry, "tgname");
    if (tgname == nullptr) continue;
    const char* value = entry_value(obj, obj_is_list, entry, buf, sizeof buf);
    if (value == nullptr) continue;
    // Item names also go through the tag map, so an entry can be emitted under a different name
    // than its tgname.
    xd_add_item(group, xd_new_item(renamed(tagmap, tgname), value));
  }
  return group;
}
