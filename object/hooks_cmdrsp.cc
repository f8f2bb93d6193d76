// Hooks of obj-cmdrsp: names the envelope lacks reach the request it holds.

#include "object/qx_hooks.h"
#include "object/qx_internal.h"

namespace {

// A field of the envelope is set on the envelope; any other name goes to the
// object in objptr, and fails when there is none.
int cmdrsp_set(TqxObj* obj, std::string_view field, const char* value) {
  if (qx_field(field, obj) != nullptr) return qx_set_generic(obj, field, value);
  TqxObj* inner = Tqx_Get_Obj(obj, "objptr");
  return inner ? Tqx_Set(inner, field, value) : -1;
}

}  // namespace

constinit const QxHooks qx_hooks_cmdrsp{.set = cmdrsp_set};
