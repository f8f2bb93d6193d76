// Hooks of obj-faxreq: names outside its table are read from its local tags.

#include "object/qx_hooks.h"
#include "object/qx_internal.h"

namespace {

// Its own fields read generically; any other name gives the value of the last
// local tag of that name in ltags, or null.
const char* faxreq_get(const TqxObj* obj, std::string_view field, char* buf) {
  if (qx_field(field, obj) != nullptr) return qx_get_generic(obj, field, buf);
  const char* found = nullptr;
  for (TqxObj* tag : TqxItems(Tqx_Get_List(obj, "ltags"))) {
    const char* name = Tqx_Get_Char(tag, "tagname");
    if (name && qx_name_eq(name, field)) found = Tqx_Get_Char(tag, "tagvalue");
  }
  return found;
}

}  // namespace

constinit const QxHooks qx_hooks_faxreq{.get = faxreq_get};
