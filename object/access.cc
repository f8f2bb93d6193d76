// Field access by name: the typed getters and setters, and the generic text
// access with its per-type converters.

#include <array>
#include <cstring>
#include <string_view>

#include "object/qx_internal.h"

// The row for field when it has storage and one of the wanted types.
template <typename Obj, typename... Types>
static const QxField* typed_row(Obj* obj, std::string_view field, Types... types) {
  // A negative offset marks a field with no storage in the object, and every typed accessor treats
  // it like a missing one. The fold expression accepts the row when its type equals any of the
  // listed types.
  const QxField* row = qx_field(field, obj);
  if (row == nullptr || row->offset < 0) return nullptr;
  return ((row->type == types) || ...) ? row : nullptr;
}

static int32_t get_i32(const TqxObj* obj, std::string_view field, int32_t type) {
  const QxField* row = typed_row(obj, field, type);
  // -1 is both the unset value and the answer for a missing or mistyped field, so callers cannot
  // tell these cases apart.
  return row ? qx_load_i32(obj, row) : -1;
}

static int set_i32(TqxObj* obj, std::string_view field, int32_t type, int32_t value) {
  const QxField* row = typed_row(obj, field, type);
  if (row == nullptr) return -1;
  qx_store_i32(obj, row, value);
  return 0;
}

int32_t Tqx_Get_Word(const TqxObj* obj, std::string_view field) {
  return get_i32(obj, field, TYP_WORD);
}
int32_t Tqx_Get_Long(const TqxObj* obj, std::string_view field) {
  return get_i32(obj, field, TYP_LONG);
}
int32_t Tqx_Get_Bool(const TqxObj* obj, std::string_view field) {
  return get_i32(obj, field, TYP_BOOL);
}
int32_t Tqx_Get_Time(const TqxObj* obj, std::string_view field) {
  return get_i32(obj, field, TYP_TIME);
}
int32_t Tqx_Get_Enum(const TqxObj* obj, std::string_view field) {
  return get_i32(obj, field, TYP_ENUM);
}

const char* Tqx_Get_Char(const TqxObj* obj, std::string_view field) {
  const QxField* row = typed_row(obj, field, TYP_STR, TYP_PATH);
  if (row == nullptr) return nullptr;
  const char* s = qx_str_slot(obj, row);
  // An empty slot reads as null, the same answer as for a missing field.
  return s[0] ? s : nullptr;
}

TqxObj* Tqx_Get_List(const TqxObj* obj, std::string_view field) {
  const QxField* row = typed_row(obj, field, TYP_LIST, TYP_OBJ);
  return row ? static_cast<TqxObj*>(qx_load_ptr(obj, row)) : nullptr;
}

TqxObj* Tqx_Get_Obj(const TqxObj* obj, std::string_view field) {
  return Tqx_Get_List(obj, field);
}

void* Tqx_Get_Data(const TqxObj* obj, std::string_view field) {
  const QxField* row = typed_row(obj, field, TYP_DDAT, TYP_SDAT);
  return row ? qx_load_ptr(obj, row) : nullptr;
}

int Tqx_Set_Word(TqxObj* obj, std::string_view field, int32_t value) {
  return set_i32(obj, field, TYP_WORD, value);
}
int Tqx_Set_Long(TqxObj* obj, std::string_view field, int32_t value) {
  return set_i32(obj, field, TYP_LONG, value);
}
int Tqx_Set_Bool(TqxObj* obj, std::string_view field, int32_t value) {
  return set_i32(obj, field, TYP_BOOL, value);
}
int Tqx_Set_Time(TqxObj* obj, std::string_view field, int32_t value) {
  return set_i32(obj, field, TYP_TIME, value);
}
int Tqx_Set_Enum(TqxObj* obj, std::string_view field, int32_t value) {
  return set_i32(obj, field, TYP_ENUM, value);
}

int Tqx_Set_Char(TqxObj* obj, std::string_view field, const char* text) {
  const QxField* row = typed_row(obj, field, TYP_STR, TYP_PATH);
  if (row == nullptr) return -1;
  std::string_view v = text ? text : "";
  // row->length counts the terminator, so a 32-byte slot takes at most 31 characters. A refused
  // text leaves the old value in place, and null stores the empty string.
  if (v.size() >= static_cast<std::size_t>(row->length)) return -1;
  char* d = qx_str_slot(obj, row);
  std::memcpy(d, v.data(), v.size());
  d[v.size()] = '\0';
  return 0;
}

int Tqx_Set_List(TqxObj* obj, std::string_view field, TqxPtr list) {
  const QxField* row = typed_row(obj, field, TYP_LIST, TYP_OBJ);
  if (row == nullptr) return -1;
  // The field owns what it holds, so the old value is read out first and freed after the new one
  // is stored. On the refusal above, list goes out of scope and frees its object.
  TqxObj* old = static_cast<TqxObj*>(qx_load_ptr(obj, row));
  qx_store_ptr(obj, row, list.get());
  // The same pointer stored again (a list whose head did not change) stays.
  if (old != list.release()) Tqx_Free_Obj(old);
  return 0;
}

int Tqx_Set_Obj(TqxObj* obj, std::string_view field, TqxPtr value) {
  return Tqx_Set_List(obj, field, std::move(value));
}

TqxPtr Tqx_Take_List(TqxObj* obj, std::string_view field) {
  const QxField* row = typed_row(obj, field, TYP_LIST, TYP_OBJ);
  if (row == nullptr) return nullptr;
  // The caller gets ownership; clearing the slot stops the field from freeing the object or
  // handing it out again.
  TqxPtr held(static_cast<TqxObj*>(qx_load_ptr(obj, row)));
  qx_store_ptr(obj, row, nullptr);
  return held;
}

TqxPtr Tqx_Take_Obj(TqxObj* obj, std::string_view field) { return Tqx_Take_List(obj, field); }

int Tqx_Set_Data(TqxObj* obj, std::string_view field, void* data) {
  const QxField* row = typed_row(obj, field, TYP_DDAT, TYP_SDAT);
  if (row == nullptr) return -1;
  // No free happens here: unlike Tqx_Set_List, the data pointer it replaces is simply overwritten.
  qx_store_ptr(obj, row, data);
  return 0;
}

// ---------------------------------------------------------------------------
// Per-type text converters.

const char* qx_get_word(const TqxObj* obj, const QxField* row, char* buf) {
  int32_t v = qx_load_i32(obj, row);
  // The unset value -1 yields null, and so does a null buf, since the number is formatted into
  // buf.
  return v == -1 || buf == nullptr ? nullptr : Tqx_Word_To_Buf(v, buf);
}

const char* qx_get_long(const TqxObj* obj, const QxField* row, char* buf) {
  int32_t v = qx_load_i32(obj, row);
  return v == -1 || buf == nullptr ? nullptr : Tqx_Long_To_Buf(v, buf);
}

const char* qx_get_bool(const TqxObj* obj, const QxField* row, char* buf) {
  int32_t v = qx_load_i32(obj, row);
  return v == -1 || buf == nullptr ? nullptr : Tqx_Bool_To_Buf(v, buf);
}

const char* qx_get_time(const TqxObj* obj, const QxField* row, char* buf) {
  int32_t v = qx_load_i32(obj, row);
  return v == -1 || buf == nullptr ? nullptr : Tqx_Time_To_Buf(v, buf);
}

const char* qx_get_enum(const TqxObj* obj, const QxField* row, char* /*buf*/) {
  int32_t v = qx_load_i32(obj, row);
  // Unlike the number readers, the enum reader ignores buf and takes its text from
  // Tqx_Enum_To_Str.
  return v == -1 ? nullptr : Tqx_Enum_To_Str(v);
}

const char* qx_get_char(const TqxObj* obj, const QxField* row, char* /*buf*/) {
  const char* s = qx_str_slot(obj, row);
  return s[0] ? s : nullptr;
}

// The four number-like setters share one shape: "", "-1" and null clear; a
// conversion giving -1 is refused.
static int set_number(TqxObj* obj, const QxField* row, const char* value,
                      int32_t (*convert)(const char*)) {
  // null, "" and the literal "-1" all store -1, the unset value, and succeed.
  if (value == nullptr || value[0] == '\0' || std::strcmp(value, "-1") == 0) {
    qx_store_i32(obj, row, -1);
    return 0;
  }
  // Converters report failure as -1, so the field keeps its old value; the tests show "maybe"
  // refused for a bool field.
  int32_t v = convert(value);
  if (v == -1) return -1;
  qx_store_i32(obj, row, v);
  return 0;
}

int qx_set_word(TqxObj* obj, const QxField* row, const char* value) {
  return set_number(obj, row, value, Tqx_Str_To_Word);
}
int qx_set_long(TqxObj* obj, const QxField* row, const char* value) {
  return set_number(obj, row, value, Tqx_Str_To_Long);
}
int qx_set_bool(TqxObj* obj, const QxField* row, const char* value) {
  return set_number(obj, row, value, Tqx_Str_To_Bool);
}
int qx_set_time(TqxObj* obj, const QxField* row, const char* value) {
  return set_number(obj, row, value, Tqx_Str_To_Time);
}

int qx_set_enum(TqxObj* obj, const QxField* row, const char* value) {
  bool clear = value == nullptr || value[0] == '\0' || std::strcmp(value, "-1") == 0;
  // Never refuses: whatever Tqx_Str_To_Enum returns is stored, and the tests show an unknown name
  // reading back as unset.
  qx_store_i32(obj, row, clear ? -1 : Tqx_Str_To_Enum(value));
  return 0;
}

// The working buffer of the caret un-escaping.
constexpr std::size_t kUnescapeMax = 1024;

int qx_set_char(TqxObj* obj, const QxField* row, const char* value) {
  char* d = qx_str_slot(obj, row);
  const auto room = static_cast<std::size_t>(row->length);
  std::string_view v = value ? value : "";
  // This is the same room rule as Tqx_Set_Char. Only text that does not fit goes through the caret
  // step, so a short "a^b" keeps its caret.
  if (v.size() < room) {
    std::memcpy(d, v.data(), v.size());
    d[v.size()] = '\0';
    return 0;
  }
  // Too long as given: drop the escaping carets and try again.
  if (v.size() >= kUnescapeMax) return -1;
  // The size check above keeps n, which never exceeds v.size(), below the 1024 bytes of work.
  std::array<char, kUnescapeMax> work{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A caret followed by a character is dropped and that character kept as it is, so "^^" gives
    // "^" and "^b" gives "b"; a caret at the very end stays.
    if (v[i] == '^' && i + 1 < v.size()) ++i;
    work[n++] = v[i];
  }
  // After un-escaping, the text must still fit with its terminator, or else the old value stays.
  if (n >= room) return -1;
  std::memcpy(d, work.data(), n);
  d[n] = '\0';
  return 0;
}

// ---------------------------------------------------------------------------
// Generic text access.

const char* qx_get_generic(const TqxObj* obj, std::string_view field, char* buf) {
  const QxField* row = qx_field(field, obj);
  if (row == nullptr || row->offset < 0) return nullptr;
  switch (row->type) {
    case TYP_STR:
    case TYP_PATH:
      return qx_get_char(obj, row, buf);
    case TYP_ENUM:
      return qx_get_enum(obj, row, buf);
    case TYP_WORD:
      return qx_get_word(obj, row, buf);
    case TYP_LONG:
      return qx_get_long(obj, row, buf);
    case TYP_BOOL:
      return qx_get_bool(obj, row, buf);
    case TYP_TIME:
      return qx_get_time(obj, row, buf);
    case TYP_DDAT:
    case TYP_SDAT:
    case TYP_LIST:
    case TYP_OBJ:
      // Pointer fields come back as the stored pointer itself, cast to text, so the caller must
      // know the field holds no characters.
      return static_cast<const char*>(qx_load_ptr(obj, row));
    default:
      return nullptr;
  }
}

int qx_set_generic(TqxObj* obj, std::string_view field, const char* value) {
  const QxField* row = qx_field(field, obj);
  // A name the object does not know is ignored with success, while a known field without storage
  // is refused.
  if (row == nullptr) return 0;
  if (row->offset < 0) return -1;
  switch (row->type) {
    case TYP_STR:
    case TYP_PATH:
      return qx_set_char(obj, row, value);
    case TYP_ENUM:
      return qx_set_enum(obj, row, value);
    case TYP_WORD:
      return qx_set_word(obj, row, value);
    case TYP_LONG:
      return qx_set_long(obj, row, value);
    case TYP_BOOL:
      return qx_set_bool(obj, row, value);
    case TYP_TIME:
      return qx_set_time(obj, row, value);
    case TYP_DDAT:
    case TYP_SDAT:
    case TYP_LIST:
    case TYP_OBJ:
      // The pointer is stored as given, with no copy and no free of the value it replaces.
      qx_store_ptr(obj, row, value);
      return 0;
    default:
      return -1;
  }
}

const char* Tqx_Get(const TqxObj* obj, std::string_view field, char* buf) {
  if (obj == nullptr || obj->def == nullptr) return nullptr;
  // When a definition has its own hooks, they replace the generic text access.
  auto get = qx_hooks_of(obj->def).get ? qx_hooks_of(obj->def).get : qx_get_generic;
  return get(obj, field, buf);
}

int Tqx_Set(TqxObj* obj, std::string_view field, const char* value) {
  if (obj == nullptr || obj->def == nullptr) return -1;
  auto set = qx_hooks_of(obj->def).set ? qx_hooks_of(obj->def).set : qx_set_generic;
  return set(obj, field, value);
}

int Tqx_Set_Ptr(TqxObj* obj, std::string_view field, const void* ptr) {
  const QxField* row = qx_field(field, obj);
  // A pointer is never taken for text.
  if (row != nullptr && !qx_is_ptr_type(row->type)) return -1;
  // An unknown field reaches Tqx_Set, where the generic setter ignores it and returns 0.
  return Tqx_Set(obj, field, static_cast<const char*>(ptr));
}
