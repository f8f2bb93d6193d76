// Lookups in the global enumeration table.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "object/qx_internal.h"

// The table ends with the entry {0, "-1", nullptr}.
static bool is_end(const QxEnum& e) {
  return e.value == 0 && e.name != nullptr && std::strcmp(e.name, "-1") == 0;
}

static const QxEnum* find_value(int32_t v) {
  for (const QxEnum* e = qx_enum_tbl; !is_end(*e); ++e) {
    if (e->value == v) return e;
  }
  return nullptr;
}

const char* Tqx_Enum_To_Str(int32_t v) {
  const QxEnum* e = find_value(v);
  return e ? e->name : "-1";
}

static char* copy_out(const char* s, char* buf) {
  std::snprintf(buf, TQX_BUFSZ, "%s", s);
  return buf;
}

char* Tqx_Enum_To_Buf(int32_t v, char* buf) { return copy_out(Tqx_Enum_To_Str(v), buf); }

char* Tqx_Enum_To_XML(int32_t v, char* buf) {
  const QxEnum* e = find_value(v);
  if (e == nullptr) return copy_out("-1", buf);
  return copy_out(e->xmlname ? e->xmlname : e->name, buf);
}

namespace {

// A name as loose comparison sees it: lowered, without white space, "-"
// and "_". Two names compare equal loosely exactly when these are equal.
std::string loose_key(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '-' || c == '_') continue;
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

// The value of the first entry whose name or XML name answers to a key,
// made once: a listing converts names of values for every entry.
const std::unordered_map<std::string, int32_t>& values_by_name() {
  static const std::unordered_map<std::string, int32_t> index = [] {
    std::unordered_map<std::string, int32_t> m;
    for (const QxEnum* e = qx_enum_tbl; !is_end(*e); ++e) {
      m.try_emplace(loose_key(e->name), e->value);
      if (e->xmlname) m.try_emplace(loose_key(e->xmlname), e->value);
    }
    return m;
  }();
  return index;
}

}  // namespace

int32_t Tqx_Str_To_Enum(const char* s) {
  if (s == nullptr) return -1;
  const auto& index = values_by_name();
  const auto it = index.find(loose_key(s));
  return it == index.end() ? -1 : it->second;
}

void Tqx_List_Enums(std::FILE* stream) {
  for (const QxEnum* e = qx_enum_tbl; !is_end(*e); ++e) {
    std::fprintf(stream, "%-4d  (%04x)  %s\n", e->value, static_cast<unsigned>(e->value), e->name);
  }
}
