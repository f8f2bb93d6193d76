// Lookups in the global enumeration table.

#include <cstdio>
#include <cstring>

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

int32_t Tqx_Str_To_Enum(const char* s) {
  if (s == nullptr) return -1;
  for (const QxEnum* e = qx_enum_tbl; !is_end(*e); ++e) {
    if (qx_name_eq_loose(s, e->name)) return e->value;
    if (e->xmlname && qx_name_eq_loose(s, e->xmlname)) return e->value;
  }
  return -1;
}

void Tqx_List_Enums(std::FILE* stream) {
  for (const QxEnum* e = qx_enum_tbl; !is_end(*e); ++e) {
    std::fprintf(stream, "%-4d  (%04x)  %s\n", e->value, static_cast<unsigned>(e->value), e->name);
  }
}
