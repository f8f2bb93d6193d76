// Type descriptors, field tables and the enumeration table of the object model.
//
// Every object type is constant data: a descriptor naming the type, its
// aliases, its record size, its optional hooks and its field table. Field
// tables are written as rows of (name, type code, length, element type,
// alias); qx_layout() computes the byte offsets and the record size at compile
// time, so adding a type is adding data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct TqxObj;
struct QxTypeDef;

// Field type codes: members of the enumeration group 0x300 "field-code".
enum QxTypeCode : int32_t {
  TYP_STR = 0x301,   // inline character buffer of `length` bytes
  TYP_PATH = 0x302,  // as TYP_STR, holds a file path
  TYP_ENUM = 0x303,  // signed 32-bit value of the enumeration table
  TYP_WORD = 0x304,  // signed 32-bit integer
  TYP_LONG = 0x305,  // signed 32-bit integer
  TYP_BOOL = 0x306,  // 1 true, 0 false
  TYP_TIME = 0x307,  // seconds since 1970-01-01 00:00 UTC, 0 meaning "now"
  TYP_DDAT = 0x308,  // pointer to a data block owned by the object
  TYP_SDAT = 0x309,  // pointer to data not owned by the object
  TYP_LIST = 0x30a,  // pointer to an owned list (bag)
  TYP_OBJ = 0x30b,   // pointer to an owned object
  TYP_LIT = 0x30c,   // used by no field table
};

// One row of a field table. `offset` is -1 for a field without storage of its
// own, served only by the type's set and get hooks.
struct QxField {
  const char* name;
  int32_t type;
  int32_t length;
  int32_t offset;
  const char* elemtype;
  const char* alias;
};

// Decompose callback: (ctx, name, value, kind). A non-zero result stops the walk.
using QxDecompFn = int (*)(void* ctx, const char* name, const char* value, int kind);
// Compose reader: fills the next name and value (each up to 255 characters,
// buffers of 256 bytes); returns -1 at the end of input or on failure.
using QxReadFn = int (*)(void* ctx, char* name, char* value, int kind);

// The seven optional hooks of a type; a null hook means the generic behaviour.
// Set and get receive the field name as given by the caller; `value` of a set
// is text for the text-form types and the pointer itself for pointer types.
struct QxHooks {
  TqxObj* (*create)(const QxTypeDef* def) = nullptr;
  int (*del)(TqxObj* obj) = nullptr;
  TqxObj* (*copy)(const TqxObj* obj) = nullptr;
  int (*set)(TqxObj* obj, std::string_view field, const char* value) = nullptr;
  const char* (*get)(const TqxObj* obj, std::string_view field, char* buf) = nullptr;
  TqxObj* (*comp)(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir) = nullptr;
  int (*decomp)(const TqxObj* obj, QxDecompFn fn, void* ctx, int files) = nullptr;
};

struct QxTypeDef {
  const char* name;            // "obj-..."
  const char* const* aliases;  // null-terminated list, or null
  uint32_t size;               // record size in bytes
  const QxHooks* hooks;        // or null: the generic behaviour throughout
  const QxField* fields;       // ends with a row whose name is null
};

// The hooks of a type, all null for a type without hooks of its own.
inline constexpr QxHooks qx_no_hooks{};
constexpr const QxHooks& qx_hooks_of(const QxTypeDef* def) {
  return def->hooks ? *def->hooks : qx_no_hooks;
}

// The registry: the type descriptors in lookup order, null-terminated.
extern const QxTypeDef* const qx_objs[];

// One entry of the global enumeration table.
struct QxEnum {
  int32_t value;
  const char* name;
  const char* xmlname;  // or null
};

// The global enumeration table, ended by the entry {0, "-1", nullptr}.
extern const QxEnum qx_enum_tbl[];

// The keywords of the decompose and compose protocol.
extern const char* const qx_obj_kwrds[];

// ---------------------------------------------------------------------------
// Compile-time layout of a field table.

// A field table row as written in the catalogue; qx_layout turns rows into
// QxField entries with offsets.
struct QxRow {
  const char* name;
  int32_t type;
  int32_t length = 0;
  const char* elemtype = nullptr;
  const char* alias = nullptr;
  bool nostore = false;
};

// A row for a field without storage, served by the type's hooks.
constexpr QxRow qx_nostore(const char* name, int32_t type) {
  return QxRow{name, type, 0, nullptr, nullptr, true};
}

template <std::size_t N>
struct QxLayout {
  std::array<QxField, N + 1> fields{};
  uint32_t size = 0;
};

constexpr int32_t qx_storage_size(const QxRow& r) {
  switch (r.type) {
    case TYP_STR:
    case TYP_PATH:
      return r.length;
    case TYP_DDAT:
    case TYP_SDAT:
    case TYP_LIST:
    case TYP_OBJ:
      return static_cast<int32_t>(sizeof(void*));
    default:
      return 4;
  }
}

// Lays the rows out behind the descriptor word (or from `first` onwards),
// each field aligned to its own size, strings byte-aligned.
template <std::size_t N>
constexpr QxLayout<N> qx_layout(const QxRow (&rows)[N], int32_t first = sizeof(void*)) {
  QxLayout<N> out;
  int32_t off = first;
  for (std::size_t i = 0; i < N; ++i) {
    const QxRow& r = rows[i];
    int32_t at = -1;
    if (!r.nostore) {
      int32_t sz = qx_storage_size(r);
      int32_t align = (r.type == TYP_STR || r.type == TYP_PATH) ? 1 : sz;
      off = (off + align - 1) / align * align;
      at = off;
      off += sz;
    }
    out.fields[i] = QxField{r.name, r.type, r.length, at, r.elemtype, r.alias};
  }
  out.fields[N] = QxField{nullptr, 0, 0, -1, nullptr, nullptr};
  constexpr int32_t word = sizeof(void*);
  out.size = static_cast<uint32_t>((off + word - 1) / word * word);
  return out;
}
