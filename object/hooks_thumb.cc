// Hooks of obj-thumb: a thumbnail owns a block of 136 rows of 16 bytes, which
// copies whole and travels in the stream as 136 encoded lines.

#include <array>
#include <cstdlib>
#include <cstring>

#include "object/qx_hooks.h"
#include "object/qx_internal.h"
#include "object/textenc.h"

namespace {

// Each encoded stream line carries one row of this many bytes; thumb_pair and thumb_decomp both
// step through the block by this stride.
constexpr std::size_t kRowBytes = 16;
constexpr std::size_t kRows = 136;
constexpr std::size_t kBlockSize = kRowBytes * kRows;  // 2,176 bytes

// The raw block held in the "thumb" field, or null when the object holds none.
unsigned char* block_of(const TqxObj* obj) {
  return static_cast<unsigned char*>(Tqx_Get_Data(obj, "thumb"));
}

// Builds the generic record, then attaches a zeroed block and the dimension words; the record is
// released to the caller only after every step succeeds.
TqxObj* thumb_create(const QxTypeDef* def) {
  TqxPtr obj(qx_create_generic(def));
  if (!obj) return nullptr;
  void* block = std::calloc(1, kBlockSize);
  if (block == nullptr) return nullptr;
  Tqx_Set_Data(obj.get(), "thumb", block);
  Tqx_Set_Word(obj.get(), "width", 112);
  Tqx_Set_Word(obj.get(), "height", 136);
  Tqx_Set_Word(obj.get(), "xspan", 16);
  return obj.release();
}

int thumb_delete(TqxObj* obj) { return qx_delete_generic(obj); }

// The copy receives its own malloc'd block with the same bytes, so freeing one object never
// touches the other's block.
TqxObj* thumb_copy(const TqxObj* obj) {
  TqxPtr copy(qx_copy_generic(obj));
  if (!copy) return nullptr;
  if (const unsigned char* src = block_of(obj)) {
    void* block = std::malloc(kBlockSize);
    if (block == nullptr) return nullptr;
    std::memcpy(block, src, kBlockSize);
    Tqx_Set_Data(copy.get(), "thumb", block);
  }
  return copy.release();
}

// A new block for "thumb" replaces (and frees) the one held.
int thumb_set(TqxObj* obj, std::string_view field, const char* value) {
  // For "thumb", value is the block pointer itself. The old block is freed only after the store
  // succeeds, and only when it differs from the new pointer, so setting the same block again keeps
  // it alive.
  if (!qx_name_eq(field, "thumb")) return qx_set_generic(obj, field, value);
  void* old = Tqx_Get_Data(obj, "thumb");
  if (Tqx_Set_Data(obj, "thumb", const_cast<char*>(value)) != 0) return -1;
  if (old != value) std::free(old);
  return 0;
}

const char* thumb_get(const TqxObj* obj, std::string_view field, char* buf) {
  // For "thumb" the block's raw bytes come back directly; buf is not used.
  if (qx_name_eq(field, "thumb")) return reinterpret_cast<const char*>(block_of(obj));
  return qx_get_generic(obj, field, buf);
}

// Rows of the block read so far during a compose.
struct Filling {
  std::size_t rows = 0;
};

// Each "thumb" pair is the next encoded row of the block.
int thumb_pair(TqxObj* obj, const char* name, const char* value, void* state) {
  if (!qx_name_eq(name, "thumb")) return 0;
  auto* fill = static_cast<Filling*>(state);
  unsigned char* block = block_of(obj);
  // A missing block or a 137th row fails the compose.
  if (block == nullptr || fill->rows >= kRows) return -1;
  std::array<unsigned char, QX_LINE_MAX_BYTES> row{};
  int n = qx_decode_str(value, row);
  // A decoded row longer than 16 bytes fails. A shorter one fills only the front of its slot: row
  // 3 with 10 bytes writes bytes 48 to 57.
  if (n < 0 || static_cast<std::size_t>(n) > kRowBytes) return -1;
  std::memcpy(block + fill->rows * kRowBytes, row.data(), static_cast<std::size_t>(n));
  ++fill->rows;
  return 1;
}

TqxObj* thumb_comp(const QxTypeDef* def, QxReadFn reader, void* ctx, const char* dir) {
  TqxPtr obj(qx_build(def));
  Filling fill;
  // qx_comp_fill offers each pair to thumb_pair first. On failure the object is never released, so
  // the TqxPtr drops it.
  if (!obj || qx_comp_fill(obj.get(), reader, ctx, dir, thumb_pair, &fill) != 0) return nullptr;
  return obj.release();
}

int thumb_decomp(const TqxObj* obj, QxDecompFn fn, void* ctx, int files) {
  const char* type = obj->def->name;
  if (int rc = fn(ctx, "objbeg", type, QX_KIND_BEG)) return rc;
  // Fields go out in table order, so the 136 thumb lines stand where the thumb row does. Any
  // nonzero result from fn stops the walk and is returned.
  for (const QxField* row = obj->def->fields; row && row->name; ++row) {
    if (qx_name_eq(row->name, "thumb")) {
      const unsigned char* block = block_of(obj);
      if (block == nullptr) continue;
      std::array<char, QX_LINE_BUFSZ> line{};
      for (std::size_t r = 0; r < kRows; ++r) {
        qx_encode_str(std::span(block + r * kRowBytes, kRowBytes), line);
        if (int rc = fn(ctx, "thumb", line.data(), QX_KIND_FIELD)) return rc;
      }
    } else if (int rc = qx_decomp_field(obj, row, fn, ctx, files)) {
      return rc;
    }
  }
  return fn(ctx, "objend", type, QX_KIND_END);
}

}  // namespace

// Positional, in QxHooks order: create, del, copy, set, get, comp, decomp.
constinit const QxHooks qx_hooks_thumb{
    thumb_create, thumb_delete, thumb_copy, thumb_set, thumb_get, thumb_comp, thumb_decomp,
};
