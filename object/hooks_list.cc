// Hooks of obj-list: a bag behaves as an object that owns its items.

#include <cstring>

#include "object/qx_hooks.h"
#include "object/qx_internal.h"
#include "object/textenc.h"

namespace {

// The empty list is the null pointer.
TqxObj* list_create(const QxTypeDef* /*def*/) { return nullptr; }

// Frees every item, then the nodes.
int list_delete(TqxObj* bag) {
  // rc ends as the result of the last non-null item freed, and earlier results are overwritten. A
  // null bag returns 0.
  int rc = 0;
  while (bag) {
    QxNode* n = qx_node(bag);
    // next is read before Tqx_Bfree releases the node that holds it.
    TqxObj* next = n->next;
    if (n->item) rc = Tqx_Free_Obj(n->item);
    Tqx_Bfree(bag);
    bag = next;
  }
  return rc;
}

// New nodes holding deep copies of the items; null when memory runs short.
TqxObj* list_copy(const TqxObj* bag) {
  TqxObj* first = nullptr;
  TqxObj* last = nullptr;
  for (; bag; bag = qx_node(bag)->next) {
    const TqxObj* item = qx_node(bag)->item;
    TqxObj* copy = item ? Tqx_Copy_Obj(item) : nullptr;
    // A null item still gets a node, keeping the list's shape. A non-null item whose copy failed
    // gets none, so both memory failures take the same path.
    TqxObj* node = (item == nullptr || copy != nullptr) ? Tqx_Bnew(copy) : nullptr;
    if (node == nullptr) {
      // The partial copy and all nodes built so far are freed, and the source list is left as it
      // was.
      Tqx_Free_Obj(copy);
      list_delete(first);
      return nullptr;
    }
    // The new node is linked both ways by hand at the kept tail, so each append costs the same.
    if (last) {
      qx_node(last)->next = node;
      qx_node(node)->prev = last;
    } else {
      first = node;
    }
    last = node;
  }
  return first;
}

int list_set(TqxObj* /*obj*/, std::string_view /*field*/, const char* /*value*/) { return -1; }

const char* list_get(const TqxObj* /*obj*/, std::string_view /*field*/, char* /*buf*/) {
  return nullptr;
}

// def is unused. A stream with no items also yields null, since the empty list is null, so callers
// cannot tell it from failure.
TqxObj* list_comp(const QxTypeDef* /*def*/, QxReadFn reader, void* ctx, const char* dir) {
  TqxObj* bag = nullptr;
  return qx_list_comp(reader, ctx, dir, &bag) == 0 ? bag : nullptr;
}

int list_decomp(const TqxObj* bag, QxDecompFn fn, void* ctx, int files) {
  // The first nonzero result of fn stops the walk and is returned. A null item is written as
  // objptr with an empty type and no body, which qx_list_comp reads back as a node with a null
  // item.
  if (int rc = fn(ctx, "objbeg", "obj-list", QX_KIND_BEG)) return rc;
  for (; bag; bag = qx_node(bag)->next) {
    const TqxObj* item = qx_node(bag)->item;
    const char* type = Tqx_Object_Type(item);
    if (int rc = fn(ctx, "objptr", type ? type : "", QX_KIND_FIELD)) return rc;
    if (type) {
      if (int rc = qx_decomp_obj(item, fn, ctx, files)) return rc;
    }
  }
  return fn(ctx, "objend", "obj-list", QX_KIND_END);
}

}  // namespace

int qx_list_comp(QxReadFn reader, void* ctx, const char* dir, TqxObj** out) {
  *out = nullptr;
  TqxPtr bag;
  TqxObj* last = nullptr;
  char name[256], value[256];
  for (;;) {
    name[0] = value[0] = '\0';
    // The buffers are cleared first so a reader that writes nothing leaves empty strings. The last
    // byte is forced to a terminator even if the reader fills all 256 bytes.
    if (reader(ctx, name, value, 1) == -1) return -1;
    name[255] = value[255] = '\0';
    if (qx_name_eq(name, "objend")) break;
    if (qx_name_eq(name, "objbeg")) {
      if (!Tqx_Match_Obj_Type(value, "obj-list")) return -1;
      continue;
    }
    // Names other than objbeg, objend and objptr are skipped through qx_compose_skip, not
    // rejected.
    if (!qx_name_eq(name, "objptr")) {
      if (qx_compose_skip(reader, ctx, name, value) != 0) return -1;
      continue;
    }
    TqxObj* item = nullptr;
    // An empty value makes a node with a null item, mirroring list_decomp.
    if (value[0] != '\0' && qx_comp_nested(qx_obj_by_type(value), reader, ctx, dir, &item) != 0) {
      return -1;
    }
    TqxObj* node = Tqx_Bnew(item);
    if (node == nullptr) {
      Tqx_Free_Obj(item);
      return -1;
    }
    // Appending at a kept tail keeps long lists linear.
    if (last) {
      Tqx_Binsert(last, node);
    } else {
      bag.reset(node);
    }
    last = node;
  }
  *out = bag.release();
  return 0;
}

// The initializer is positional, so this order must follow the member order of QxHooks.
constinit const QxHooks qx_hooks_list{
    list_create, list_delete, list_copy, list_set, list_get, list_comp, list_decomp,
};
