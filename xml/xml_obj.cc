/*
 * Converts between typed objects and XdNode trees in both directions. Outward, to_xd walks a
 * type's field table and makes one child element per set field, recursing through held objects and
 * lists, and wraps each held value in a group named by its field. Inward, convert builds an object
 * of the type an element names, or a request envelope when a root element names an extension's
 * document type. It then applies attributes and child elements. xml_apply_elements matches each
 * child to a field row and runs the extension's mapper for it first. Each public entry clears the
 * error string, and trees or objects built partway are freed when a step fails.
 */
#include "xml/xml_obj.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "object/qx_internal.h"
#include "xml/xml_ext.h"

namespace {

// The definition is looked up on the first call and compared by pointer, so only objects built
// from that exact definition count as lists.
bool is_list(const TqxObj* obj) {
  static const QxTypeDef* const list_def = qx_obj_by_type("obj-list");
  return obj != nullptr && obj->def == list_def;
}

// Appends node behind *last under group, in constant time.
void append_child(XdNode* group, XdNode*& last, XdNode* node) {
  node->parent = group;
  node->prev = last;
  (last ? last->next : group->child) = node;
  last = node;
}

XdNode* to_xd(const TqxObj* obj, std::string& err);

// The "obj-list" element holding one element per entry.
XdNode* list_to_xd(const TqxObj* bag, std::string& err) {
  // The XdPtr frees the group and any entries already appended if a later entry fails; release
  // hands the tree to the caller only on success.
  XdPtr group(xd_new_grp("obj-list"));
  if (!group) {
    err = "Cannot create object obj-list";
    return nullptr;
  }
  XdNode* last = nullptr;
  for (const TqxObj* n = bag; n; n = Tqx_Bnext(n)) {
    // Each bag node holds one object; an entry that is itself an obj-list comes back here through
    // to_xd.
    XdNode* entry = to_xd(Tqx_Bitem(n), err);
    if (entry == nullptr) return nullptr;
    append_child(group.get(), last, entry);
  }
  return group.release();
}

// A group named by the field holding `inner`.
XdNode* wrap(const char* field, XdNode* inner) {
  if (inner == nullptr) return nullptr;
  XdNode* group = xd_new_grp(field);
  // If the group cannot be made, inner is released with xd_free_list and that call's result is
  // returned.
  if (group == nullptr) return xd_free_list(inner);
  return xd_add_item(group, inner);
}

// A path field of obj-file whose file lives on the server is plain text.
bool server_path(const TqxObj* obj, const QxField* row, const char* path) {
  if (std::strcmp(obj->def->name, "obj-file") != 0) return false;
  if (std::strcmp(row->name, "pathname") == 0) {
    // Tqx_Get_Bool returns -1 when unset, so "> 0" treats unset as not on the server; a pathname
    // of "*dummy*" also counts as server text.
    return Tqx_Get_Bool(obj, "filesrv") > 0 || std::strcmp(path, "*dummy*") == 0;
  }
  if (std::strcmp(row->name, "ovlfile") == 0) return Tqx_Get_Bool(obj, "ovlsrv") > 0;
  if (std::strcmp(row->name, "fsgfile") == 0) return Tqx_Get_Bool(obj, "fsgsrv") > 0;
  return false;
}

// The element of one field in *out (null when the field is not set);
// false when it cannot be made.
bool field_to_xd(const TqxObj* obj, const QxField* row, XdNode*& out, std::string& err) {
  char buf[TQX_BUFSZ];
  const char* text = nullptr;
  out = nullptr;
  switch (row->type) {
    case TYP_STR:
    case TYP_PATH: {
      const char* s = qx_str_slot(obj, row);
      // An empty string gives no element, the same as an unset field.
      if (*s == '\0') return true;
      if (row->type == TYP_PATH && !server_path(obj, row, s)) {
        // A path that is not on the server becomes a file node rather than a text item.
        out = xd_new_file(row->name, s);
        return out != nullptr;
      }
      text = s;
      break;
    }
    case TYP_ENUM:
    case TYP_WORD:
    case TYP_LONG:
    case TYP_BOOL:
    case TYP_TIME: {
      int32_t v = qx_load_i32(obj, row);
      // -1 marks an unset value, so no element is made.
      if (v == -1) return true;
      text = row->type == TYP_ENUM   ? Tqx_Enum_To_Buf(v, buf)
             : row->type == TYP_WORD ? Tqx_Word_To_Buf(v, buf)
             : row->type == TYP_LONG ? Tqx_Long_To_Buf(v, buf)
             : row->type == TYP_BOOL ? Tqx_Bool_To_Buf(v, buf)
                                     : Tqx_Time_To_Buf(v, buf);
      break;
    }
    case TYP_DDAT: {
      const void* data = qx_load_ptr(obj, row);
      if (data == nullptr || row->length <= 0) return true;
      // Exactly row->length bytes are emitted; the reading side checks the block against this same
      // length.
      out = xd_new_ddat(row->name, {static_cast<const unsigned char*>(data),
                                    static_cast<std::size_t>(row->length)});
      return out != nullptr;
    }
    case TYP_OBJ:
    case TYP_LIST: {
      const TqxObj* held = static_cast<const TqxObj*>(qx_load_ptr(obj, row));
      if (held == nullptr) return true;
      // A held list gives a group named by the field around an obj-list group, for example
      // <f><obj-list>...</obj-list></f>; a held object gives <f><obj-x>...</obj-x></f>.
      out = wrap(row->name, is_list(held) ? list_to_xd(held, err) : to_xd(held, err));
      return out != nullptr;
    }
    default:
      return true;
  }
  out = xd_new_item(row->name, text);
  return out != nullptr;
}

XdNode* to_xd(const TqxObj* obj, std::string& err) {
  if (obj == nullptr) {
    err = "NULL object pointer";
    return nullptr;
  }
  // The field table is required because the loop below reads it until a row with a null name.
  if (obj->def == nullptr || obj->def->fields == nullptr) {
    err = "Invalid object";
    return nullptr;
  }
  if (is_list(obj)) return list_to_xd(obj, err);
  XdNode* group = xd_new_grp(obj->def->name);
  if (group == nullptr) {
    err = std::string("Cannot create object ") + obj->def->name;
    return nullptr;
  }
  XdNode* last = nullptr;
  for (const QxField* row = obj->def->fields; row->name; ++row) {
    // Rows with a negative offset have no storage in the object, and TYP_SDAT rows are never
    // emitted.
    if (row->offset < 0 || row->type == TYP_SDAT) continue;
    XdNode* child = nullptr;
    if (!field_to_xd(obj, row, child, err)) {
      xd_free_list(group);
      // The field name replaces whatever message the inner failure left in err.
      err = std::string("Error processing field ") + row->name;
      return nullptr;
    }
    if (child) append_child(group, last, child);
  }
  return group;
}

const XmlMapping* find_mapping(const XmlExtension* ext, const char* name) {
  if (ext == nullptr || ext->mappings == nullptr) return nullptr;
  for (const XmlMapping* m = ext->mappings; m->name; ++m) {
    // Exact, case-sensitive match, unlike field lookup, which ignores case.
    if (std::strcmp(m->name, name) == 0) return m;
  }
  return nullptr;
}

bool is_text_type(int32_t type) {
  return type == TYP_STR || type == TYP_PATH || type == TYP_ENUM || type == TYP_WORD ||
         type == TYP_LONG || type == TYP_BOOL || type == TYP_TIME;
}

// Stores text through the type's converter when the type has no set hook
// (the common case, and the fast one), else through Tqx_Set.
int store_text(TqxObj* target, const QxField* f, const char* name, const char* value) {
  // A type with a set hook, or a field with no storage, goes through Tqx_Set so the hook or lookup
  // runs; otherwise the field is written directly.
  if (qx_hooks_of(target->def).set != nullptr || f->offset < 0) return Tqx_Set(target, name, value);
  switch (f->type) {
    case TYP_STR:
    case TYP_PATH: return qx_set_char(target, f, value);
    case TYP_ENUM: return qx_set_enum(target, f, value);
    case TYP_WORD: return qx_set_word(target, f, value);
    case TYP_LONG: return qx_set_long(target, f, value);
    case TYP_BOOL: return qx_set_bool(target, f, value);
    // Only text types reach here, so the default case is TYP_TIME.
    default: return qx_set_time(target, f, value);
  }
}

int set_text(TqxObj* target, const QxField* f, const char* name, const char* value,
             std::string& err) {
  if (store_text(target, f, name, value) == 0) return 0;
  err = std::string("Error setting entry ") + name + " to \"" + value + "\"";
  return -1;
}

TqxObj* convert(XdNode* node, const XmlExtension* ext, std::string& err);

// Converts the entry elements into a new bag (null when none). 0 or -1.
int read_list(XdNode* entries, const XmlExtension* ext, TqxObj*& out, std::string& err) {
  TqxObj* bag = nullptr;
  TqxObj* tail = nullptr;
  out = nullptr;
  for (XdNode* e = entries; e; e = e->next) {
    TqxObj* item = convert(e, ext, err);
    if (item == nullptr) {
      // An entry with no children whose conversion fails is skipped and its error dropped; any
      // other failure frees the bag built so far.
      if (e->child == nullptr) {
        err.clear();
        continue;
      }
      Tqx_Free_Obj(bag);
      return -1;
    }
    TqxObj* node = Tqx_Bnew(item);
    if (node == nullptr) {
      Tqx_Free_Obj(item);
      Tqx_Free_Obj(bag);
      err = "cannot create list entry";
      return -1;
    }
    if (tail == nullptr) {
      bag = node;
    } else {
      // New nodes go behind the tail, so the bag keeps document order and the first node stays its
      // head.
      Tqx_Binsert(tail, node);
    }
    tail = node;
  }
  out = bag;
  return 0;
}

// Stores an owned pointer, freeing what the field held before. On failure
// the value is still the caller's.
int store_owned(TqxObj* target, const QxField* f, const char* name, TqxObj* value) {
  if (f->offset < 0) return Tqx_Set_Ptr(target, name, value);
  if (f->type != TYP_LIST && f->type != TYP_OBJ) return -1;
  return Tqx_Set_List(target, name, TqxPtr(value));
}

int apply_obj(XdNode* c, const QxField* f, TqxObj* target, const XmlExtension* ext, std::string& err) {
  const char* name = c->name();
  if (c->kind != XD_GROUP) {
    // A non-group element is accepted only when it is empty.
    if (c->child == nullptr) return 0;
    err = std::string("entry ") + name + " is not a group";
    return -1;
  }
  XdNode* first = c->child;
  if (first == nullptr || first->child == nullptr) return 0;
  TqxObj* value = nullptr;
  // Three shapes: <f><obj-list>...</obj-list></f> gives a bag; <f><obj-x>...</obj-x></f> gives
  // that object, checked against elemtype; anything else converts the field element itself as an
  // object.
  if (first->kind == XD_GROUP) {
    if (f->elemtype != nullptr && !Tqx_Match_Obj_Type(first->name(), f->elemtype)) {
      err = std::string("invalid object type for entry ") + first->name();
      return -1;
    }
    if (Tqx_Match_Obj_Type(first->name(), "obj-list")) {
      if (read_list(first->child, ext, value, err) != 0) return -1;
      // A list whose entries were all skipped stores nothing.
      if (value == nullptr) return 0;
    } else if ((value = convert(first, ext, err)) == nullptr) {
      return -1;
    }
  } else if ((value = convert(c, ext, err)) == nullptr) {
    return -1;
  }
  if (store_owned(target, f, name, value) != 0) {
    Tqx_Free_Obj(value);
    err = std::string("error storing object in field ") + name;
    return -1;
  }
  return 0;
}

int apply_list(XdNode* c, const QxField* f, TqxObj* target, const XmlExtension* ext,
               std::string& err) {
  const char* name = c->name();
  if (c->kind != XD_GROUP || c->child == nullptr) {
    // An empty or non-group element is ignored, except an item that carries text.
    if (c->kind == XD_ITEM && c->value_size() > 0) {
      err = std::string("entry ") + name + " not a group";
      return -1;
    }
    return 0;
  }
  XdNode* first = c->child;
  if (first->kind != XD_GROUP && first->child != nullptr) {
    err = std::string("sub-entry ") + first->name() + " not a group";
    return -1;
  }
  // Entries may sit inside an obj-list wrapper or directly under the field element.
  XdNode* entries = strcasecmp(first->name(), "obj-list") == 0 ? first->child : c->child;
  TqxObj* bag = nullptr;
  if (read_list(entries, ext, bag, err) != 0) return -1;
  if (bag == nullptr) return 0;
  if (store_owned(target, f, name, bag) != 0) {
    Tqx_Free_Obj(bag);
    err = std::string("error storing list ") + name + " in object";
    return -1;
  }
  return 0;
}

int apply_data(XdNode* c, const QxField* f, TqxObj* target, std::string& err) {
  if (!c->has_data()) return 0;
  // The writer sends as many bytes as the field table states; a shorter
  // block would be read past its end.
  if (f->offset < 0 || (f->length > 0 && c->data_size() < static_cast<std::size_t>(f->length))) {
    err = std::string("Error setting entry ") + c->name();
    return -1;
  }
  void* old = qx_load_ptr(target, f);
  // release_data takes the block from the node, so the tree no longer frees it; the old block is
  // freed only after the new one is stored, so a failed set leaves the field as it was.
  unsigned char* block = c->release_data();
  if (Tqx_Set_Data(target, c->name(), block) != 0) {
    std::free(block);
    err = std::string("Error setting entry ") + c->name();
    return -1;
  }
  std::free(old);
  return 0;
}

int apply_field(XdNode* c, const QxField* f, TqxObj* target, const XmlExtension* ext,
                std::string& err) {
  if (is_text_type(f->type)) return set_text(target, f, c->name(), c->value(), err);
  switch (f->type) {
    case TYP_DDAT:
      return apply_data(c, f, target, err);
    case TYP_OBJ:
      return apply_obj(c, f, target, ext, err);
    case TYP_LIST:
      return apply_list(c, f, target, ext, err);
    default:
      // Field types other than text, data, object and list are skipped without error.
      return 0;
  }
}

int apply_attrs(const XdNode* node, TqxObj* obj, TqxObj* inner, std::string& err) {
  for (const XdAttr* a = node->attrs(); a; a = a->next) {
    TqxObj* target = obj;
    // Each attribute names a field of obj first, then of inner; names found in neither are
    // ignored.
    const QxField* f = qx_field(a->name, obj);
    if (f == nullptr && inner != nullptr) f = qx_field(a->name, target = inner);
    if (f == nullptr) continue;
    if (is_text_type(f->type)) {
      if (set_text(target, f, a->name.c_str(), a->value.c_str(), err) != 0) return -1;
    } else if (f->type == TYP_LIST || f->type == TYP_OBJ) {
      err = a->name + " attribute cannot specify list or object.";
      return -1;
    }
  }
  return 0;
}

// A new object of the type an element names, as Tqx_Build_Obj makes it. The
// registry is searched once per name in each thread; the names seen are few
// (at most kMaxNames are kept, so that a peer sending endless spellings costs
// no memory).
TqxObj* build_named(const char* name) {
  constexpr std::size_t kMaxNames = 256;
  thread_local std::unordered_map<std::string, const QxTypeDef*> known;
  // An unknown name is cached too, with whatever qx_obj_by_type returned, so repeats skip the
  // registry search.
  if (auto it = known.find(name); it != known.end()) return qx_build(it->second);
  const QxTypeDef* def = qx_obj_by_type(name);
  if (known.size() < kMaxNames) known.emplace(name, def);
  return qx_build(def);
}

TqxObj* convert(XdNode* node, const XmlExtension* ext, std::string& err) {
  if (node == nullptr) {
    err = "NULL xml object pointer";
    return nullptr;
  }
  if (node->kind != XD_GROUP) {
    err = std::string("entry ") + node->name() + " not a group entry";
    return nullptr;
  }
  // Only a root element is checked against extensions; a nested element with a document type's
  // name becomes an ordinary object.
  if (node->parent == nullptr) {
    if (const XmlExtension* own = xml_lookup_extension(node->name())) {
      TqxPtr env(xml_xd_to_cmd(own, node, err));
      if (!env) return nullptr;
      // The envelope is built first; then the root's own mapping runs, and root attributes apply
      // to the envelope or, failing that, to its objptr object.
      if (xml_map_element(find_mapping(own, node->name()), node, env.get(), err) != 0 ||
          apply_attrs(node, env.get(), Tqx_Get_Obj(env.get(), "objptr"), err) != 0) {
        return nullptr;
      }
      return env.release();
    }
  }
  TqxPtr obj(build_named(node->name()));
  if (!obj) {
    err = std::string("Cannot create object ") + node->name();
    return nullptr;
  }
  // Attributes are applied before child elements, so a child element can overwrite a field an
  // attribute set.
  if (apply_attrs(node, obj.get(), nullptr, err) != 0 ||
      xml_apply_elements(node, obj.get(), nullptr, ext, err) != 0) {
    return nullptr;
  }
  return obj.release();
}

// Whether no row's name or alias answers to the name of a later row, so
// that a row found by its own name is the first row answering to it.
// Worked out once per type.
bool hint_safe(const QxTypeDef* def) {
  // Static rather than thread-local, so all threads share this cache.
  static std::unordered_map<const QxTypeDef*, bool> known;
  if (def == nullptr || def->fields == nullptr) return false;
  // A new type starts as true and turns false on any clash; the pairwise scan over the table runs
  // only once per type.
  auto [it, added] = known.try_emplace(def, true);
  if (!added) return it->second;
  for (const QxField* a = def->fields; a->name; ++a) {
    for (const QxField* b = a + 1; b->name; ++b) {
      // If row 1 has alias "n" and row 3 is named "n", a full lookup of "n" gives row 1 while the
      // hint could give row 3, so that type gets no hint.
      if (qx_name_eq(a->name, b->name) || (a->alias && qx_name_eq_loose(a->alias, b->name))) {
        it->second = false;
      }
    }
  }
  return it->second;
}

}  // namespace

XdNode* xml_obj_to_xd(const TqxObj* obj, std::string& errbuf) {
  errbuf.clear();
  return to_xd(obj, errbuf);
}

TqxObj* xml_xd_to_obj(XdNode* node, std::string& errbuf) {
  errbuf.clear();
  // The extension comes from the node's topmost ancestor and applies to every nested conversion.
  return convert(node, node ? xml_get_extension(node) : nullptr, errbuf);
}

int xml_apply_elements(XdNode* node, TqxObj* obj, TqxObj* inner, const XmlExtension* ext,
                       std::string& errbuf) {
  // Elements usually come in field table order: the row after the last one
  // found is tried first, in tables where that gives what the full lookup
  // would.
  const QxField* hint = hint_safe(obj->def) ? obj->def->fields : nullptr;
  for (XdNode* c = node->child; c; c = c->next) {
    // The mapper runs before the field lookup, so it can reshape the element, as the phone mapper
    // does, before the element is applied.
    if (ext != nullptr && xml_map_element(find_mapping(ext, c->name()), c, obj, errbuf) != 0) {
      return -1;
    }
    TqxObj* target = obj;
    // The hint is compared by name only, ignoring case; aliases and out-of-order elements go to
    // the full lookup.
    const QxField* f = hint && hint->name && strcasecmp(hint->name, c->name()) == 0
                           ? hint
                           : qx_field(c->name(), obj);
    // The hint moves only after a match on obj: children a, b, c in table order are each found
    // without calling qx_field.
    if (f != nullptr && target == obj) hint = f + 1;
    // Elements unknown to obj are tried on inner and do not move the hint; elements found in
    // neither are ignored.
    if (f == nullptr && inner != nullptr) f = qx_field(c->name(), target = inner);
    if (f == nullptr) continue;
    if (apply_field(c, f, target, ext, errbuf) != 0) return -1;
  }
  return 0;
}
