// One object as delimited values, shell assignments or Tcl commands, and
// the text of one field.

#include <strings.h>

#include <ctime>

#include "common/flddsp.h"
#include "common/flddsp_internal.h"
#include "object/tqx_cached.h"
#include "util/kut_time.h"

namespace flddsp {

// Equal lengths are checked first, so strncasecmp compares exactly a.size() bytes of each and
// never reads past the shorter view; "IGN" equals "ign", and "ig" against "ign" is false without
// comparing.
bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A null object, or one whose type name is null, answers false and leaves the cached pair
// untouched; the cache is thread_local, so each thread keeps its own last type.
bool is_list_obj(const TqxObj* obj) {
  // A listing asks this for every cell of objects of one type: the answer
  // for the last type (known by its name's address) is kept.
  thread_local const char* last_type = nullptr;
  thread_local bool last_is = false;
  const char* type = obj != nullptr ? Tqx_Object_Type(obj) : nullptr;
  if (type == nullptr) return false;
  // A different name address means another type, so the library is asked again and the pair
  // replaced.
  if (type != last_type) {
    last_is = Tqx_Is_Obj_Type(obj, "obj-list") != 0;
    last_type = type;
  }
  return last_is;
}

// The first entry whose tgname equals the name, ignoring case, wins; nullptr when none does.
TqxObj* list_entry(const TqxObj* listobj, std::string_view tgname) {
  for (TqxObj* e : TqxItems(listobj)) {
    if (same(get(e, "tgname"), tgname)) return e;
  }
  return nullptr;
}

// Example: "20260307140509" parses as 14:05:09 UTC, gmtime_r yields those same fields, and mktime
// reads them as 14:05:09 local, so in a zone one hour east the result is an hour earlier than the
// UTC value.
int32_t local_to_time(std::string_view text) {
  std::string s(text);
  // The parser reads the digits as UTC; its broken-down time is then taken
  // again as local time.
  int32_t utc = Tqx_Str_To_Time(s.c_str());
  // Results of zero or below pass through unchanged, so 0 and -1 keep the meaning time_to_local
  // gives them.
  if (utc <= 0) return utc;
  std::time_t tt = utc;
  std::tm tm{};
  gmtime_r(&tt, &tm);
  tm.tm_isdst = -1;
  std::time_t local = mktime(&tm);
  // A failed mktime or a result outside 1..INT32_MAX becomes -1.
  if (local == static_cast<std::time_t>(-1) || local < 1 || local > INT32_MAX) return -1;
  return static_cast<int32_t>(local);
}

// -1 reads "-1" and 0 reads "now"; any other value is written as the digits of its local
// broken-down time.
std::string time_to_local(int32_t t) {
  if (t == -1) return "-1";
  if (t == 0) return "now";
  std::time_t tt = t;
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  return Kut_tm_digits(tm, buf, sizeof buf);
}

void cap(std::string& text) {
  if (text.size() > CM_FLD_LINE_MAX) text.resize(CM_FLD_LINE_MAX);
}

// Appends only the room left, so buf never passes CM_FLD_LINE_MAX: with three bytes free, "abcdef"
// adds "abc".
void put(std::string& buf, std::string_view text) {
  if (buf.size() >= CM_FLD_LINE_MAX) return;
  buf.append(text.substr(0, CM_FLD_LINE_MAX - buf.size()));
}

void put(std::string& buf, char c) {
  if (buf.size() < CM_FLD_LINE_MAX) buf.push_back(c);
}

// Each character found in specials gets a backslash before it; characters written after the buffer
// fills are dropped one by one by put.
void put_escaped(std::string& buf, std::string_view value, std::string_view specials) {
  for (char c : value) {
    if (specials.find(c) != std::string_view::npos) {
      // An escaped character is written whole or not at all.
      if (buf.size() + 2 > CM_FLD_LINE_MAX) return;
      buf.push_back('\\');
    }
    put(buf, c);
  }
}

void put_delimited(std::string& buf, std::string_view value, bool quoted) {
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] == '"') {
      if (buf.size() + 2 > CM_FLD_LINE_MAX) return;
      buf += "\\\"";
      ++i;
    } else if (value[i] == '\\') {
      std::size_t end = value.find_first_not_of('\\', i);
      if (end == std::string_view::npos) end = value.size();
      const bool before_quote = end < value.size() ? value[end] == '"' : quoted;
      const std::size_t n = (end - i) * (before_quote ? 2 : 1);
      // A run is written whole or not at all.
      if (buf.size() + n > CM_FLD_LINE_MAX) return;
      buf.append(n, '\\');
      i = end;
    } else {
      put(buf, value[i++]);
    }
  }
}

}  // namespace flddsp

using namespace flddsp;

// Nonempty, no leading digit, only ASCII letters, digits and '_': "dst" passes, "2x" and "a-b" do
// not.
bool cm_fld_is_ident(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

// buf is cleared first and returned by reference. A null obj or entry, or tgfield "ign", leaves it
// empty. List objects read tgdflt of the list entry of the same tgname. TYP_LIT gives the entry's
// own tgdflt. Other types read the object's field, and an entry without tgtype is treated as
// TYP_ENUM.
const std::string& cm_fld_get_field(const TqxObj* obj, const TqxObj* entry, std::string& buf) {
  buf.clear();
  if (obj == nullptr || entry == nullptr) return buf;
  std::string_view field = sv(Tqx_Cached_Get_Text(entry, "tgfield"));
  if (same(field, "ign")) return buf;
  if (is_list_obj(obj)) {
    if (const TqxObj* e = list_entry(obj, get(entry, "tgname"))) buf = get(e, "tgdflt");
    return buf;
  }
  int32_t type = Tqx_Cached_Get_I32(entry, "tgtype", TYP_ENUM);
  if (type == TYP_LIT) {
    buf = get(entry, "tgdflt");
    return buf;
  }
  char tmp[TQX_BUFSZ];
  const char* text = nullptr;
  switch (type) {
    case TYP_STR:
      buf = sv(Tqx_Get(obj, field, tmp));
      break;
    case TYP_ENUM:
    case TYP_WORD:
    case TYP_LONG:
    case TYP_BOOL:
      text = Tqx_Get(obj, field, tmp);
      if (text != nullptr) {
        buf = text;
      } else if (Tqx_Field_Type(obj, field) > 0) {
        buf = "-1";
      }
      break;
    case TYP_TIME:
      // The generic getter writes UTC; the listing shows local time.
      text = Tqx_Get(obj, field, tmp);
      if (text != nullptr) {
        buf = time_to_local(Tqx_Str_To_Time(text));
      } else if (Tqx_Field_Type(obj, field) > 0) {
        buf = "-1";
      }
      break;
    default:
      break;
  }
  return buf;
}

// One name per entry, with delim between them; a delim of 0 runs the names together.
void cm_fld_flds_to_str(std::string& buf, const TqxObj* list, char delim) {
  buf.clear();
  bool first = true;
  for (TqxObj* entry : TqxItems(list)) {
    if (!first && delim != 0) put(buf, delim);
    first = false;
    put(buf, get(entry, "tgname"));
  }
}

// quoting 1 quotes every value, -1 only values containing delim, and anything else none: with ','
// and -1, a,b is written "a,b". Empty values still get their delimiter, so columns stay aligned.
// Always returns 0.
int cm_fld_obj_to_str(std::string& buf, const TqxObj* obj, const TqxObj* list, char delim,
                      int quoting) {
  buf.clear();
  std::string value;
  bool first = true;
  for (TqxObj* entry : TqxItems(list)) {
    if (!first && delim != 0) put(buf, delim);
    first = false;
    cm_fld_get_field(obj, entry, value);
    bool quote = quoting == 1 ||
                 (quoting == -1 && delim != 0 && value.find(delim) != std::string::npos);
    if (quote) put(buf, '"');
    put_delimited(buf, value, quote);
    if (quote) put(buf, '"');
  }
  return 0;
}

namespace {

// True for the entries the name/value modes print.
bool named(const TqxObj* entry) {
  std::string_view name = get(entry, "tgname");
  return !same(name, "ign") && cm_fld_is_ident(name);
}

}  // namespace

// Writes name="value" pairs joined by delim. Skipped entries add no separator, since first changes
// only for printed ones.
int cm_fld_obj_to_eval(std::string& buf, const TqxObj* obj, const TqxObj* list, char delim) {
  buf.clear();
  std::string value;
  bool first = true;
  for (TqxObj* entry : TqxItems(list)) {
    if (!named(entry)) continue;
    if (!first && delim != 0) put(buf, delim);
    first = false;
    put(buf, get(entry, "tgname"));
    put(buf, "=\"");
    put_escaped(buf, cm_fld_get_field(obj, entry, value), kEvalSpecials);
    put(buf, '"');
  }
  return 0;
}

// Writes set name "value" commands joined by ';', escaping kTclSpecials in each value.
int cm_fld_obj_to_tcl(std::string& buf, const TqxObj* obj, const TqxObj* list) {
  buf.clear();
  std::string value;
  bool first = true;
  for (TqxObj* entry : TqxItems(list)) {
    if (!named(entry)) continue;
    if (!first) put(buf, ';');
    first = false;
    put(buf, "set ");
    put(buf, get(entry, "tgname"));
    put(buf, " \"");
    put_escaped(buf, cm_fld_get_field(obj, entry, value), kTclSpecials);
    put(buf, '"');
  }
  return 0;
}
