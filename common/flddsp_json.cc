// One object as JSON: members named by tag, values typed by the field list.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "common/flddsp.h"
#include "common/flddsp_internal.h"

namespace {

using namespace flddsp;

void put_null(std::string& buf) { buf += "null"; }

void put_number(std::string& buf, int32_t v) { buf += std::to_string(v); }

void put_bool(std::string& buf, int32_t v) {
  // Stored values other than 0 and 1 come out as numbers, so they are kept.
  if (v == 0 || v == 1) {
    buf += v == 1 ? "true" : "false";
  } else {
    put_number(buf, v);  // a stored value other than the two
  }
}

// A stored 0 stands for now and is written as the string "now"; other times become a quoted local
// date and time with their UTC offset.
void put_time(std::string& buf, int32_t t) {
  if (t == 0) {
    buf += "\"now\"";
  } else {
    cm_json_string(buf, cm_json_time(t));
  }
}

// The whole text as a decimal number, or nothing.
std::optional<int32_t> decimal(std::string_view text) {
  // Eleven characters fit the longest int32 text, "-2147483648". The whole text must be consumed,
  // and the range check matters where long is wider than 32 bits. strtol still accepts leading
  // white space and a plus sign.
  if (text.empty() || text.size() > 11) return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// A value held as text (a List object's entry, a literal column), typed by
// the entry: the same JSON as the typed object would give.
void put_text_value(std::string& buf, int32_t type, std::string_view text) {
  // Mirrors put_field for text: empty and -1 become null, "true" and "false" stay bare for
  // booleans, decimal texts become numbers, and readable times become "now" or a dated string.
  // Anything else falls back to a JSON string.
  if (text.empty()) return put_null(buf);
  switch (type) {
    case TYP_WORD:
    case TYP_LONG:
    case TYP_BOOL:
      if (text == "-1") return put_null(buf);
      if (type == TYP_BOOL && (text == "true" || text == "false")) {
        buf += text;
        return;
      }
      if (std::optional<int32_t> v = decimal(text)) return put_number(buf, *v);
      break;
    case TYP_TIME:
      if (text == "-1") return put_null(buf);
      if (text == "now") return put_time(buf, 0);
      if (int32_t t = local_to_time(text); t > 0) return put_time(buf, t);
      break;
    default:
      break;
  }
  cm_json_string(buf, text);
}

// The value of one entry of a typed object.
void put_field(std::string& buf, const TqxObj* obj, const TqxObj* entry) {
  // The entry names the object's field and its type. Each getter's -1 means unset and becomes
  // null.
  const std::string field(get(entry, "tgfield"));
  const int32_t type = Tqx_Get_Enum(entry, "tgtype");
  char tmp[TQX_BUFSZ];
  switch (type) {
    case TYP_STR: {
      const char* text = Tqx_Get(obj, field, tmp);
      return text != nullptr ? cm_json_string(buf, text) : put_null(buf);
    }
    case TYP_PATH: {
      const char* text = Tqx_Get_Char(obj, field);
      return text != nullptr ? cm_json_string(buf, text) : put_null(buf);
    }
    case TYP_ENUM: {
      const int32_t v = Tqx_Get_Enum(obj, field);
      if (v == -1) return put_null(buf);
      const char* name = Tqx_Enum_To_Str(v);
      // An enum with no name is written as its number.
      return name != nullptr && *name != '\0' ? cm_json_string(buf, name) : put_number(buf, v);
    }
    case TYP_WORD:
    case TYP_LONG: {
      const int32_t v = type == TYP_WORD ? Tqx_Get_Word(obj, field) : Tqx_Get_Long(obj, field);
      return v == -1 ? put_null(buf) : put_number(buf, v);
    }
    case TYP_BOOL: {
      const int32_t v = Tqx_Get_Bool(obj, field);
      return v == -1 ? put_null(buf) : put_bool(buf, v);
    }
    case TYP_TIME: {
      const int32_t v = Tqx_Get_Time(obj, field);
      return v == -1 ? put_null(buf) : put_time(buf, v);
    }
    case TYP_LIT:
      // A literal column has no field; its default text is written as a string, or null when
      // empty.
      return put_text_value(buf, TYP_STR, get(entry, "tgdflt"));
    default:
      return put_null(buf);
  }
}

}  // namespace

namespace flddsp {

// The comma goes before every member but the first, so buf must hold only this object's members.
void json_member(std::string& buf, std::string_view name, std::string_view json) {
  if (!buf.empty()) buf += ',';
  cm_json_string(buf, name);
  buf += ':';
  buf += json;
}

// Writes one member per named entry of list, in list order, skipping "ign" fields and later names
// equal but for case. A null obj gives null values. A List object is read by name, its text typed
// by the field list's entry; any other object is read field by field.
void json_members(std::string& buf, const TqxObj* obj, const TqxObj* list) {
  buf.clear();
  const bool is_list = is_list_obj(obj);
  // Holds views into the entries' names, valid while list lives. Each new name is compared with
  // every earlier one.
  std::vector<std::string_view> seen;
  std::string value;
  for (TqxObj* entry : TqxItems(list)) {
    const std::string_view name = get(entry, "tgname");
    if (name.empty() || same(get(entry, "tgfield"), "ign")) continue;
    bool repeated = false;
    for (std::string_view s : seen) repeated = repeated || same(s, name);
    if (repeated) continue;
    seen.push_back(name);
    value.clear();
    if (obj == nullptr) {
      put_null(value);
    } else if (is_list) {
      const TqxObj* e = list_entry(obj, name);
      if (e == nullptr) {
        put_null(value);
      } else {
        put_text_value(value, Tqx_Get_Enum(entry, "tgtype"), get(e, "tgdflt"));
      }
    } else {
      put_field(value, obj, entry);
    }
    json_member(buf, name, value);
  }
}

}  // namespace flddsp

// Wraps the members in braces; the result is always 0.
int cm_fld_obj_to_json(std::string& buf, const TqxObj* obj, const TqxObj* list) {
  std::string members;
  json_members(members, obj, list);
  buf = "{" + members + "}";
  return 0;
}

void cm_json_string(std::string& buf, std::string_view text) {
  buf += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': buf += "\\\""; break;
      case '\\': buf += "\\\\"; break;
      case '\b': buf += "\\b"; break;
      case '\f': buf += "\\f"; break;
      case '\n': buf += "\\n"; break;
      case '\r': buf += "\\r"; break;
      case '\t': buf += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          buf += esc;
        } else if (c < 0x80) {
          buf += ch;
        } else {
          // A Latin-1 character: its code point in two bytes of UTF-8.
          buf += static_cast<char>(0xc0 | (c >> 6));
          buf += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
  }
  buf += '"';
}

// Formats t in local time as ISO 8601, taking the offset from tm_gmtoff in seconds east of UTC. At
// -19800 seconds, mins is 330 and the suffix reads "-05:30".
std::string cm_json_time(int32_t t) {
  std::time_t tt = t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  const long off = tm.tm_gmtoff;
  // Offsets are below a day; the clamp keeps the text's length known.
  const int mins = static_cast<int>(std::min<long>((off < 0 ? -off : off) / 60, 24 * 60 - 1));
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+',
                mins / 60, mins % 60);
  return out;
}
