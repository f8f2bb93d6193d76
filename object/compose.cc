// Decompose (object to name/value pairs) and compose (pairs to object).

#include <cstring>

#include "object/qx_internal.h"
#include "object/textenc.h"

// Name and value buffers of a compose reader.
constexpr std::size_t kPairBuf = 256;
// Nesting deeper than this is refused on input: a stream of nested objects
// must not exhaust the stack.
constexpr int kMaxDepth = 64;

// ---------------------------------------------------------------------------
// Decompose.

int qx_decomp_field(const TqxObj* obj, const QxField* row, QxDecompFn fn, void* ctx, int files) {
  // Rows without storage and data blocks write nothing here. A type whose data block travels, as
  // obj-thumb does, has its own decompose hook.
  if (row->offset < 0 || row->type == TYP_DDAT || row->type == TYP_SDAT) return 0;
  char buf[TQX_BUFSZ];
  // For list and object rows, Tqx_Get hands back the nested object's pointer in place of text,
  // hence the cast below.
  const char* text = Tqx_Get(obj, row->name, buf);
  if (text == nullptr) return 0;
  if (row->type == TYP_LIST || row->type == TYP_OBJ) {
    const auto* nested = reinterpret_cast<const TqxObj*>(text);
    const char* type = Tqx_Object_Type(nested);
    // An empty slot has no type and writes no pair.
    if (type == nullptr) return 0;
    // The field pair carries the nested type name. The nested object then follows with its own
    // objbeg and objend.
    if (int rc = fn(ctx, row->name, type, QX_KIND_FIELD)) return rc;
    return qx_decomp_obj(nested, fn, ctx, files);
  }
  if (row->type != TYP_PATH || !files || text[0] == '\0') return fn(ctx, row->name, text, QX_KIND_FIELD);
  // A path with files enabled becomes a FILE pair followed by the encoded contents. A file that
  // cannot be encoded turns into -1.
  if (int rc = fn(ctx, row->name, text, QX_KIND_FILE)) return rc;
  // A field naming "-" means the file of that name, never standard input.
  const bool dash = std::strcmp(text, "-") == 0;
  // The text passes twice: once as the path to open and once as the name written into the file
  // section.
  return qx_encode(fn, ctx, dash ? "./-" : text, text) != 0 ? -1 : 0;
}

int qx_decomp_generic(const TqxObj* obj, QxDecompFn fn, void* ctx, int files) {
  if (obj == nullptr || obj->def == nullptr) return 0;
  const char* type = obj->def->name;
  // Any non-zero result from the callback stops the walk at once and is returned unchanged.
  if (int rc = fn(ctx, "objbeg", type, QX_KIND_BEG)) return rc;
  for (const QxField* row = obj->def->fields; row && row->name; ++row) {
    if (int rc = qx_decomp_field(obj, row, fn, ctx, files)) return rc;
  }
  return fn(ctx, "objend", type, QX_KIND_END);
}

int qx_decomp_obj(const TqxObj* obj, QxDecompFn fn, void* ctx, int files) {
  if (obj == nullptr || obj->def == nullptr) return 0;
  // A type's own decompose hook replaces the generic row walk entirely.
  auto decomp = qx_hooks_of(obj->def).decomp ? qx_hooks_of(obj->def).decomp : qx_decomp_generic;
  return decomp(obj, fn, ctx, files);
}

int Tqx_Decomp_Obj(const TqxObj* obj, QxDecompFn callback, void* ctx, int files) {
  if (callback == nullptr) return -1;
  // The start and stop calls bracket the whole tree once; nested objects get only objbeg and
  // objend.
  if (int rc = callback(ctx, nullptr, nullptr, QX_KIND_START)) return rc;
  if (int rc = qx_decomp_obj(obj, callback, ctx, files)) return rc;
  return callback(ctx, nullptr, nullptr, QX_KIND_STOP);
}

// ---------------------------------------------------------------------------
// Compose.

namespace {

// Counts the nesting of the compose in progress.
thread_local int depth = 0;

// Counts one level for each qx_comp_nested frame and undoes it on every return, failures included.
// The top level counts as 1, so 64 levels pass and the 65th is refused.
class DepthGuard {
 public:
  DepthGuard() { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool too_deep() const { return depth > kMaxDepth; }
};

bool read_pair(QxReadFn reader, void* ctx, char* name, char* value) {
  name[0] = value[0] = '\0';
  // A reader result of -1 means the input has ended. Any other result is taken as a pair.
  if (reader(ctx, name, value, 1) == -1) return false;
  // Terminates both buffers even when a reader fills all 256 bytes.
  name[kPairBuf - 1] = value[kPairBuf - 1] = '\0';
  return true;
}

// Composes the nested object of a list or object field and stores it under
// the name as received (rows without storage may share a name and differ in
// their alias).
int comp_pointer_field(TqxObj* obj, const QxField* row, const char* name, const char* value,
                       QxReadFn reader, void* ctx, const char* dir) {
  const QxTypeDef* def = qx_obj_by_type(value);
  if (def == nullptr) return -1;
  TqxObj* nested = nullptr;
  if (qx_comp_nested(def, reader, ctx, dir, &nested) != 0) return -1;
  // Loads the old pointer before Tqx_Set, because the set replaces the slot. Rows without storage
  // have no old object.
  TqxObj* old = row->offset >= 0 ? static_cast<TqxObj*>(qx_load_ptr(obj, row)) : nullptr;
  // Passes the nested pointer in place of text, matching what Tqx_Get hands back.
  if (Tqx_Set(obj, name, reinterpret_cast<const char*>(nested)) != 0) {
    Tqx_Free_Obj(nested);
    return -1;
  }
  // A repeated pair replaces the earlier object, which is the record's to free.
  if (old != nullptr && old != nested) Tqx_Free_Obj(old);
  return 0;
}

int comp_path_field(TqxObj* obj, const char* name, const char* value, QxReadFn reader,
                    void* ctx, const char* dir) {
  // Stores the value first, so it stays as given when there is no directory to write the file
  // section into.
  if (Tqx_Set(obj, name, value) != 0) return -1;
  if (dir == nullptr || dir[0] == '\0') return 0;
  char path[kPairBuf * 4];
  // A value too long for the buffer fails the compose instead of being cut.
  if (std::strlen(value) >= sizeof path) return -1;
  std::strcpy(path, value);
  // qx_compose_file may rewrite the path to a local one. The field is set again only when the path
  // changed.
  if (qx_compose_file(reader, ctx, dir, path, sizeof path) != 0) return -1;
  if (std::strcmp(path, value) == 0) return 0;
  return Tqx_Set(obj, name, path) != 0 ? -1 : 0;
}

}  // namespace

int qx_comp_fill(TqxObj* obj, QxReadFn reader, void* ctx, const char* dir, QxPairFn special,
                 void* state) {
  if (obj == nullptr || obj->def == nullptr || reader == nullptr) return -1;
  const QxTypeDef* def = obj->def;
  char name[kPairBuf], value[kPairBuf];
  for (;;) {
    if (!read_pair(reader, ctx, name, value)) return -1;
    // An objend ends only this object, because nested objends are read by the nested fill.
    if (qx_name_eq(name, "objend")) return 0;
    if (qx_name_eq(name, "objbeg")) {
      // An objbeg may repeat, and it may use an alias or another spelling, but it must resolve to
      // this very type.
      if (qx_obj_by_type(value) != def) return -1;
      continue;
    }
    if (special != nullptr) {
      // A negative result fails the compose, a positive result means the pair was consumed, and 0
      // leaves the pair to the row table.
      int handled = special(obj, name, value, state);
      if (handled < 0) return -1;
      if (handled > 0) continue;
    }
    const QxField* row = qx_field_list(name, def->fields);
    if (row == nullptr) {
      // Consumes whatever the unknown pair opens, such as a nested object, so the next pair read
      // belongs to this object again.
      if (qx_compose_skip(reader, ctx, name, value) != 0) return -1;
      continue;
    }
    int rc = 0;
    switch (row->type) {
      case TYP_DDAT:
      case TYP_SDAT:
        // Data blocks are not read by the generic walk; a type that carries one reads it in its
        // own hook.
        break;
      case TYP_LIST:
      case TYP_OBJ:
        rc = comp_pointer_field(obj, row, name, value, reader, ctx, dir);
        break;
      case TYP_PATH:
        rc = comp_path_field(obj, name, value, reader, ctx, dir);
        break;
      default:
        // Tqx_Set parses the text by row type. For example, maybe for a boolean, or a string
        // longer than its row, fails the compose.
        rc = Tqx_Set(obj, name, value);
        break;
    }
    if (rc != 0) return -1;
  }
}

int qx_comp_nested(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir,
                   TqxObj** out) {
  *out = nullptr;
  if (def == nullptr) return -1;
  DepthGuard guard;
  if (guard.too_deep()) return -1;
  // Lists go their own way, because an empty list is the null pointer and cannot be built like a
  // record.
  if (std::strcmp(def->name, "obj-list") == 0) return qx_list_comp(reader, ctx, dir, out);
  TqxObj* obj = qx_hooks_of(def).comp ? qx_hooks_of(def).comp(def, reader, ctx, dir)
                                : qx_comp_generic(def, reader, ctx, dir);
  if (obj == nullptr) return -1;
  *out = obj;
  return 0;
}

TqxObj* qx_comp_generic(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir) {
  // The TqxPtr frees a partly filled object when the fill fails.
  TqxPtr obj(qx_build(def));
  if (!obj || qx_comp_fill(obj.get(), reader, ctx, dir, nullptr, nullptr) != 0) return nullptr;
  return obj.release();
}

TqxObj* Tqx_Comp_Obj(std::string_view type_name, QxReadFn reader, void* ctx, const char* dir) {
  if (reader == nullptr) return nullptr;
  TqxObj* out = nullptr;
  // An unknown type name gives a null definition, which qx_comp_nested refuses before any pair is
  // read.
  return qx_comp_nested(qx_obj_by_type(type_name), reader, ctx, dir, &out) == 0 ? out : nullptr;
}
