// Typed field access with the field rows remembered per thread.

#include "object/tqx_cached.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "object/qx_internal.h"

namespace {

// The row of the field for the object's type, or null when the type has no
// such field with storage of its own.
const QxField* field_row(const TqxObj* obj, const char* name) {
  struct Known {
    const QxTypeDef* def;
    const char* name;
    const QxField* row;
  };
  thread_local std::vector<Known> known;
  // Callers ask for the same fields in the same order every time: the entry
  // after the last one found is tried first.
  thread_local std::size_t next = 0;
  if (obj == nullptr) return nullptr;
  auto is = [obj, name](const Known& k) { return k.def == obj->def && k.name == name; };
  if (next < known.size() && is(known[next])) return known[next++].row;
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (is(known[i])) {
      next = i + 1;
      return known[i].row;
    }
  }
  const QxField* row = qx_field(name, obj);
  if (row != nullptr && row->offset < 0) row = nullptr;
  known.push_back({obj->def, name, row});
  next = known.size();
  return row;
}

bool is_text(const QxField* row) { return row->type == TYP_STR || row->type == TYP_PATH; }

}  // namespace

int32_t Tqx_Cached_Get_I32(const TqxObj* obj, const char* name, int32_t type) {
  const QxField* row = field_row(obj, name);
  return row != nullptr && row->type == type ? qx_load_i32(obj, row) : -1;
}

int Tqx_Cached_Set_I32(TqxObj* obj, const char* name, int32_t type, int32_t value) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || row->type != type) return -1;
  qx_store_i32(obj, row, value);
  return 0;
}

const char* Tqx_Cached_Get_Text(const TqxObj* obj, const char* name) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || !is_text(row)) return nullptr;
  const char* s = qx_str_slot(obj, row);
  return s[0] ? s : nullptr;
}

int Tqx_Cached_Set_Text(TqxObj* obj, const char* name, const char* text) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || !is_text(row)) return -1;
  std::string_view v = text ? text : "";
  if (v.size() >= static_cast<std::size_t>(row->length)) return -1;
  char* d = qx_str_slot(obj, row);
  std::memcpy(d, v.data(), v.size());
  d[v.size()] = '\0';
  return 0;
}

int Tqx_Cached_Set_Obj(TqxObj* obj, const char* name, TqxObj* value) {
  const QxField* row = field_row(obj, name);
  if (row == nullptr || (row->type != TYP_LIST && row->type != TYP_OBJ)) return -1;
  qx_store_ptr(obj, row, value);
  return 0;
}
