/*
 * Keeps local tags as a linked bag of obj-localtag objects. find_node walks the nodes from the
 * head and compares tag names with Kut_strccmp. Adding updates the found entry or appends a new
 * one, getting reads its value, and deleting unlinks and frees it; each call that changes the bag
 * returns the head to use afterwards.
 */
#include "common/cm_ltag.h"

#include <string>

#include "util/kut_string.h"

namespace {

TqxObj* find_node(const TqxObj* bag, CmText name) {
  for (TqxObj* node = const_cast<TqxObj*>(bag); node != nullptr; node = Tqx_Bnext(node)) {
    const char* tag = Tqx_Get_Char(Tqx_Bitem(node), "tagname");
    if (tag != nullptr && Kut_strccmp(tag, name) == 0) return node;
  }
  return nullptr;
}

}  // namespace

TqxObj* cm_ltag_add(TqxObj* bag, CmText name, CmText value, bool flag) {
  if (name.empty() || (value.empty() && !flag)) return bag;
  const std::string value_text(value);
  // An existing entry is updated in place, and the setter's result is not checked here.
  if (TqxObj* node = find_node(bag, name); node != nullptr) {
    Tqx_Set_Char(Tqx_Bitem(node), "tagvalue", value_text.c_str());
    return bag;
  }
  TqxPtr tag(Tqx_Build_Obj("obj-localtag"));
  const std::string name_text(name);
  if (!tag || Tqx_Set_Char(tag.get(), "tagname", name_text.c_str()) != 0 ||
      Tqx_Set_Char(tag.get(), "tagvalue", value_text.c_str()) != 0) {
    return bag;
  }
  TqxObj* node = Tqx_Bnew(tag.get());
  if (node == nullptr) return bag;
  // The node takes the tag only after Tqx_Bnew succeeded; until then tag still owns it.
  tag.release();
  return Tqx_Bappend(bag, node);
}

const char* cm_ltag_get(const TqxObj* bag, CmText name) {
  const TqxObj* node = find_node(bag, name);
  if (node == nullptr) return nullptr;
  const char* value = Tqx_Get_Char(Tqx_Bitem(node), "tagvalue");
  return value != nullptr ? value : "";
}

TqxObj* cm_ltag_del(TqxObj* bag, CmText name) {
  TqxObj* node = find_node(bag, name);
  if (node == nullptr) return bag;
  // Taken before the delete, since node is no longer part of the bag afterwards.
  TqxObj* item = Tqx_Bitem(node);
  bag = Tqx_Bdelete(bag, node);
  Tqx_Free_Obj(item);
  return bag;
}
