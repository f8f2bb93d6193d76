// Objects: lookups of types and fields, create, free, copy, merge and the
// type tests.

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "object/qx_internal.h"
#include "util/kut_string.h"

bool qx_name_eq(std::string_view a, std::string_view b) { return Kut_strccmp(a, b) == 0; }

bool qx_name_eq_loose(std::string_view a, std::string_view b) {
  return Kut_strccmpc(a, b) == 0;
}

// ---------------------------------------------------------------------------
// Lookups.

static bool type_matches(const QxTypeDef* def, std::string_view name) {
  if (qx_name_eq(name, def->name)) return true;
  if (def->aliases == nullptr) return false;
  for (const char* const* a = def->aliases; *a != nullptr; ++a) {
    if (qx_name_eq_loose(name, *a)) return true;
  }
  return false;
}

const QxTypeDef* qx_obj_by_type(std::string_view name) {
  for (const QxTypeDef* const* d = qx_objs; *d != nullptr; ++d) {
    if (type_matches(*d, name)) return *d;
  }
  return nullptr;
}

const QxTypeDef* qx_obj_info(const TqxObj* obj) { return obj ? obj->def : nullptr; }

const QxField* qx_field_info(const TqxObj* obj) {
  const QxTypeDef* def = qx_obj_info(obj);
  return def ? def->fields : nullptr;
}

// Strict comparison of a name with a row's name, read up to its terminating
// NUL as it is compared rather than measured first: field lookups walk every
// row of a table, and most rows differ in their first character.
static int lower_ascii(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
}

static bool row_name_is(const char* row_name, std::string_view name) {
  for (std::size_t i = 0;; ++i) {
    int a = i < name.size() ? lower_ascii(name[i]) : 0;
    int b = lower_ascii(row_name[i]);
    if (a != b) return false;
    if (a == 0) return true;
  }
}

int qx_is_field(const QxField* row, std::string_view name) {
  if (row == nullptr || row->name == nullptr) return 0;
  if (row_name_is(row->name, name)) return 1;
  return row->alias != nullptr && qx_name_eq_loose(name, row->alias) ? 1 : 0;
}

static const QxField* walk_fields(std::string_view name, const QxField* table) {
  for (const QxField* row = table; row->name != nullptr; ++row) {
    if (qx_is_field(row, name)) return row;
  }
  return nullptr;
}

namespace {

// The rows of one field table by name: every row's name and alias, lowered,
// with the row a walk of the table finds for it (an earlier row's alias may
// answer to a later row's name). Built on the first lookup in a table, so
// that reading a long listing looks each element up in constant time. Names
// it does not hold (other spellings of an alias, unknown names) are looked
// up by the walk, which decides every lookup the index does not.
class FieldIndex {
 public:
  explicit FieldIndex(const QxField* table) {
    std::size_t names = 0;
    for (const QxField* row = table; row->name != nullptr; ++row) names += row->alias ? 2 : 1;
    std::size_t size = 16;
    while (size < names * 2) size *= 2;
    slots_.resize(size);
    for (const QxField* row = table; row->name != nullptr; ++row) {
      add(table, row->name);
      if (row->alias != nullptr) add(table, row->alias);
    }
  }

  // The row for name; `found` false when the index does not hold the name.
  const QxField* find(std::string_view name, bool& found) const {
    found = false;
    char key[kKeyMax];
    std::size_t h = 0;
    if (!lowered(name, key, h)) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.row == nullptr) return nullptr;
      if (s.len == name.size() && std::memcmp(s.key, key, name.size()) == 0) {
        found = true;
        return s.row;
      }
    }
  }

 private:
  static constexpr std::size_t kKeyMax = 40;
  struct Slot {
    const QxField* row = nullptr;
    std::size_t len = 0;
    char key[kKeyMax] = {};
  };

  // The name lowered into key, and its hash in h; false when it is too long
  // for the index.
  static bool lowered(std::string_view name, char* key, std::size_t& h) {
    if (name.size() >= kKeyMax) return false;
    h = 14695981039346656037u;
    for (std::size_t i = 0; i < name.size(); ++i) {
      key[i] = static_cast<char>(lower_ascii(name[i]));
      h = (h ^ static_cast<unsigned char>(key[i])) * 1099511628211u;
    }
    return true;
  }

  void add(const QxField* table, std::string_view name) {
    char key[kKeyMax];
    std::size_t h = 0;
    if (!lowered(name, key, h)) return;
    const QxField* row = walk_fields(name, table);
    if (row == nullptr) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.row != nullptr) {
        if (s.len == name.size() && std::memcmp(s.key, key, name.size()) == 0) return;
        continue;
      }
      s.row = row;
      s.len = name.size();
      std::memcpy(s.key, key, name.size());
      return;
    }
  }

  std::vector<Slot> slots_;
};

// The index of a table, made once per table in each thread. The tables in
// use at a time are few (an object and the field list printing it): the
// last few are found without a search of all.
const FieldIndex& index_of(const QxField* table) {
  struct Recent {
    const QxField* table = nullptr;
    const FieldIndex* index = nullptr;
  };
  thread_local Recent recent[4];
  thread_local std::size_t next = 0;
  for (const Recent& r : recent) {
    if (r.table == table) return *r.index;
  }
  thread_local std::unordered_map<const QxField*, std::unique_ptr<FieldIndex>> known;
  std::unique_ptr<FieldIndex>& slot = known[table];
  if (!slot) slot = std::make_unique<FieldIndex>(table);
  recent[next] = {table, slot.get()};
  next = (next + 1) % std::size(recent);
  return *slot;
}

}  // namespace

const QxField* qx_field_list(std::string_view name, const QxField* table) {
  if (table == nullptr) return nullptr;
  bool found = false;
  const QxField* row = index_of(table).find(name, found);
  return found ? row : walk_fields(name, table);
}

const QxField* qx_field(std::string_view name, const TqxObj* obj) {
  return qx_field_list(name, qx_field_info(obj));
}

const char* qx_field_name(const QxField* row) { return row ? row->name : nullptr; }

bool qx_is_ptr_type(int32_t type) {
  return type == TYP_DDAT || type == TYP_SDAT || type == TYP_LIST || type == TYP_OBJ;
}

// ---------------------------------------------------------------------------
// Raw storage. Offsets come from the layout, which aligns every slot.

static char* slot(TqxObj* obj, const QxField* row) {
  return reinterpret_cast<char*>(obj) + row->offset;
}
static const char* slot(const TqxObj* obj, const QxField* row) {
  return reinterpret_cast<const char*>(obj) + row->offset;
}

int32_t qx_load_i32(const TqxObj* obj, const QxField* row) {
  int32_t v;
  std::memcpy(&v, slot(obj, row), sizeof v);
  return v;
}

void qx_store_i32(TqxObj* obj, const QxField* row, int32_t v) {
  std::memcpy(slot(obj, row), &v, sizeof v);
}

void* qx_load_ptr(const TqxObj* obj, const QxField* row) {
  void* p;
  std::memcpy(&p, slot(obj, row), sizeof p);
  return p;
}

void qx_store_ptr(TqxObj* obj, const QxField* row, const void* p) {
  std::memcpy(slot(obj, row), &p, sizeof p);
}

char* qx_str_slot(TqxObj* obj, const QxField* row) { return slot(obj, row); }
const char* qx_str_slot(const TqxObj* obj, const QxField* row) { return slot(obj, row); }

static bool is_number_type(int32_t type) {
  return type == TYP_ENUM || type == TYP_WORD || type == TYP_LONG || type == TYP_BOOL ||
         type == TYP_TIME;
}

// ---------------------------------------------------------------------------
// Generic create, delete and copy.

TqxObj* qx_create_generic(const QxTypeDef* def) {
  if (def == nullptr || def->size < sizeof(TqxObj)) return nullptr;
  auto* obj = static_cast<TqxObj*>(std::calloc(1, def->size));
  if (obj == nullptr) return nullptr;
  obj->def = def;
  for (const QxField* row = def->fields; row && row->name; ++row) {
    if (row->offset >= 0 && is_number_type(row->type)) qx_store_i32(obj, row, -1);
  }
  return obj;
}

int qx_delete_generic(TqxObj* obj) {
  if (obj == nullptr) return 0;
  if (obj->def == nullptr) return -1;
  int rc = 0;
  for (const QxField* row = obj->def->fields; row && row->name; ++row) {
    if (row->offset < 0) continue;
    if (row->type == TYP_LIST || row->type == TYP_OBJ) {
      auto* nested = static_cast<TqxObj*>(qx_load_ptr(obj, row));
      if (nested) rc = Tqx_Free_Obj(nested);
    } else if (row->type == TYP_DDAT) {
      std::free(qx_load_ptr(obj, row));
    }
  }
  std::free(obj);
  return rc;
}

TqxObj* qx_copy_generic(const TqxObj* obj) {
  if (obj == nullptr || obj->def == nullptr) return nullptr;
  const QxTypeDef* def = obj->def;
  auto* copy = static_cast<TqxObj*>(std::malloc(def->size));
  if (copy == nullptr) return nullptr;
  std::memcpy(static_cast<void*>(copy), obj, def->size);
  for (const QxField* row = def->fields; row && row->name; ++row) {
    if (row->offset < 0) continue;
    if (row->type == TYP_LIST || row->type == TYP_OBJ) {
      auto* nested = static_cast<const TqxObj*>(qx_load_ptr(obj, row));
      qx_store_ptr(copy, row, nested ? Tqx_Copy_Obj(nested) : nullptr);
    } else if (row->type == TYP_DDAT) {
      qx_store_ptr(copy, row, nullptr);
    }
  }
  return copy;
}

TqxObj* qx_build(const QxTypeDef* def) {
  if (def == nullptr) return nullptr;
  return qx_hooks_of(def).create ? qx_hooks_of(def).create(def) : qx_create_generic(def);
}

// ---------------------------------------------------------------------------
// Public object functions.

void TqxDeleter::operator()(TqxObj* obj) const { Tqx_Free_Obj(obj); }

TqxObj* Tqx_Build_Obj(std::string_view type_name) { return qx_build(qx_obj_by_type(type_name)); }

int Tqx_Free_Obj(TqxObj* obj) {
  if (obj == nullptr) return 0;
  if (obj->def == nullptr) return -1;
  return qx_hooks_of(obj->def).del ? qx_hooks_of(obj->def).del(obj) : qx_delete_generic(obj);
}

TqxObj* Tqx_Copy_Obj(const TqxObj* obj) {
  if (obj == nullptr || obj->def == nullptr) return nullptr;
  return qx_hooks_of(obj->def).copy ? qx_hooks_of(obj->def).copy(obj) : qx_copy_generic(obj);
}

TqxObj* Tqx_Copy_List(const TqxObj* list) { return Tqx_Copy_Obj(list); }

static void update_string(TqxObj* dst, const TqxObj* src, const QxField* row, int override) {
  char* d = qx_str_slot(dst, row);
  const char* s = qx_str_slot(src, row);
  if (override) {
    if (s[0] != '\0') std::memcpy(d, s, static_cast<std::size_t>(row->length));
  } else if (d[0] == '\0') {
    std::memcpy(d, s, static_cast<std::size_t>(row->length));
  } else if (d[0] == '!') {
    d[0] = '\0';
  }
}

int Tqx_Update_Obj(TqxObj* dst, const TqxObj* src, int override) {
  if (dst == nullptr || src == nullptr || dst->def == nullptr || src->def == nullptr) return -1;
  if (std::strcmp(dst->def->name, src->def->name) != 0) return -1;
  for (const QxField* row = dst->def->fields; row && row->name; ++row) {
    if (row->offset < 0) continue;
    if (row->type == TYP_STR || row->type == TYP_PATH) {
      update_string(dst, src, row, override);
    } else if (is_number_type(row->type)) {
      int32_t s = qx_load_i32(src, row);
      if (override ? s != -1 : qx_load_i32(dst, row) == -1) qx_store_i32(dst, row, s);
    }
  }
  return 0;
}

const char* Tqx_Object_Type(const TqxObj* obj) {
  return obj && obj->def ? obj->def->name : nullptr;
}

const char* Tqx_Object_Name(const TqxObj* obj) { return Tqx_Object_Type(obj); }

int Tqx_Is_Obj_Type(const TqxObj* obj, std::string_view name) {
  return obj && obj->def && type_matches(obj->def, name) ? 1 : 0;
}

int Tqx_Match_Obj_Type(std::string_view name, std::string_view type_name) {
  const QxTypeDef* def = qx_obj_by_type(type_name);
  return def && type_matches(def, name) ? 1 : 0;
}

int Tqx_Field_Type(const TqxObj* obj, std::string_view field) {
  const QxField* row = qx_field(field, obj);
  return row ? row->type : -1;
}

const char* Tqx_Field_Name(const TqxObj* obj, std::string_view field) {
  return qx_field_name(qx_field(field, obj));
}

int Tqx_Field_Length(const TqxObj* obj, std::string_view field) {
  const QxField* row = qx_field(field, obj);
  return row ? row->length : -1;
}
