// Hooks of obj-env, the fax envelope: its fields without storage live in its
// parts (destinations, files, cover, parameters, request id, local tags).

#include "object/catalogue.h"
#include "object/qx_hooks.h"
#include "object/qx_internal.h"

namespace {

// A part held in a typ-obj field of the envelope, with its type.
struct Part {
  const char* field;
  const QxTypeDef* def;
};
const Part kParts[] = {
    {"coverptr", &qx_objdef_cover},
    {"paramptr", &qx_objdef_param},
    {"reqidptr", &qx_objdef_reqid},
};

bool has_field(const QxTypeDef& def, std::string_view field) {
  return qx_field_list(field, def.fields) != nullptr;
}

bool is_tag_name(std::string_view field) {
  return qx_name_eq(field, "icc") || qx_name_eq(field, "ncc");
}

// The value of the last local tag named field, or null.
const char* tag_value(const TqxObj* env, std::string_view field) {
  const char* found = nullptr;
  for (TqxObj* tag : TqxItems(Tqx_Get_List(env, "iccptr"))) {
    const char* name = Tqx_Get_Char(tag, "tagname");
    if (name && qx_name_eq(name, field)) found = Tqx_Get_Char(tag, "tagvalue");
  }
  return found;
}

const char* env_get(const TqxObj* env, std::string_view field, char* buf) {
  const QxField* row = qx_field(field, env);
  if (row && row->offset >= 0) return qx_get_generic(env, field, buf);
  if (is_tag_name(field)) return tag_value(env, field);
  if (qx_name_eq_loose(field, "recipient") || qx_name_eq(field, "obj-dest")) {
    return reinterpret_cast<const char*>(Tqx_Bitem(Tqx_Get_List(env, "destptr")));
  }
  if (qx_name_eq_loose(field, "file") || qx_name_eq_loose(field, "body") ||
      qx_name_eq(field, "obj-file")) {
    return reinterpret_cast<const char*>(Tqx_Bitem(Tqx_Get_List(env, "fileptr")));
  }
  if (has_field(qx_objdef_dest, field)) {
    return Tqx_Get(Tqx_Bitem(Tqx_Get_List(env, "destptr")), field, buf);
  }
  if (has_field(qx_objdef_file, field)) {
    return Tqx_Get(Tqx_Bitem(Tqx_Get_List(env, "fileptr")), field, buf);
  }
  for (const Part& part : kParts) {
    if (has_field(*part.def, field)) return Tqx_Get(Tqx_Get_Obj(env, part.field), field, buf);
  }
  return nullptr;
}

// Appends item to the list in the envelope's field; -1 when memory is short.
int append(TqxObj* env, const char* list_field, TqxObj* item) {
  TqxObj* node = Tqx_Bnew(item);
  if (node == nullptr) return -1;
  return Tqx_Set_List(env, list_field, TqxPtr(Tqx_Bappend(Tqx_Take_List(env, list_field).release(), node)));
}

// The last item of a list field; a new one of def is appended first when
// fresh is set or the list is empty. Null when memory is short.
TqxObj* last_item(TqxObj* env, const char* list_field, const QxTypeDef& def, bool fresh) {
  TqxObj* last = Tqx_Bitem(Tqx_Blast(Tqx_Get_List(env, list_field)));
  if (last && !fresh) return last;
  TqxObj* item = qx_build(&def);
  if (item == nullptr) return nullptr;
  if (append(env, list_field, item) != 0) {
    Tqx_Free_Obj(item);
    return nullptr;
  }
  return item;
}

// The part in field, created when missing.
TqxObj* part_of(TqxObj* env, const Part& part) {
  TqxObj* obj = Tqx_Get_Obj(env, part.field);
  if (obj) return obj;
  obj = qx_build(part.def);
  if (obj && Tqx_Set_Obj(env, part.field, TqxPtr(obj)) != 0) return nullptr;
  return obj;
}

// Takes over a given object of the wanted type and appends it to a list.
int append_given(TqxObj* env, const char* list_field, const char* value, const char* type) {
  auto* obj = reinterpret_cast<TqxObj*>(const_cast<char*>(value));
  if (!Tqx_Is_Obj_Type(obj, type)) return -1;
  return append(env, list_field, obj);
}

// Copies the sender's names and numbers into the cover. On success the
// given destination is taken over and freed; on failure it stays the
// caller's.
int set_sender(TqxObj* env, const char* value) {
  auto* dest = reinterpret_cast<TqxObj*>(const_cast<char*>(value));
  if (!Tqx_Is_Obj_Type(dest, "obj-dest")) return -1;
  TqxObj* cover = part_of(env, kParts[0]);
  if (cover == nullptr) return -1;
  static constexpr const char* kMap[][2] = {
      {"toname", "frname"}, {"tocomp", "frcomp"}, {"tofnum", "frfnum"}, {"tovnum", "frvnum"}};
  for (const auto& m : kMap) {
    if (Tqx_Set(cover, m[1], Tqx_Get_Char(dest, m[0])) != 0) return -1;
  }
  Tqx_Free_Obj(dest);
  return 0;
}

int append_tag(TqxObj* env, std::string_view field, const char* value) {
  TqxPtr tag(qx_build(&qx_objdef_localtag));
  if (!tag) return -1;
  const char* name = qx_name_eq(field, "icc") ? "icc" : "ncc";
  if (Tqx_Set(tag.get(), "tagname", name) != 0 || Tqx_Set(tag.get(), "tagvalue", value) != 0) {
    return -1;
  }
  if (append(env, "iccptr", tag.get()) != 0) return -1;
  tag.release();
  return 0;
}

int env_set(TqxObj* env, std::string_view field, const char* value) {
  const QxField* row = qx_field(field, env);
  if (row && row->offset >= 0) return qx_set_generic(env, field, value);
  if (qx_name_eq_loose(field, "file") || qx_name_eq_loose(field, "body") ||
      qx_name_eq(field, "obj-file")) {
    return append_given(env, "fileptr", value, "obj-file");
  }
  if (qx_name_eq_loose(field, "recipient") || qx_name_eq(field, "obj-dest")) {
    return append_given(env, "destptr", value, "obj-dest");
  }
  if (qx_name_eq_loose(field, "sender")) return set_sender(env, value);
  if (is_tag_name(field)) return append_tag(env, field, value);
  if (has_field(qx_objdef_dest, field)) {
    TqxObj* dest = last_item(env, "destptr", qx_objdef_dest, qx_name_eq(field, "tofnum"));
    return dest ? Tqx_Set(dest, field, value) : -1;
  }
  if (has_field(qx_objdef_file, field)) {
    TqxObj* file = last_item(env, "fileptr", qx_objdef_file, qx_name_eq(field, "pathname"));
    return file ? Tqx_Set(file, field, value) : -1;
  }
  for (const Part& part : kParts) {
    if (has_field(*part.def, field)) {
      TqxObj* obj = part_of(env, part);
      return obj ? Tqx_Set(obj, field, value) : -1;
    }
  }
  return 0;
}

}  // namespace

constinit const QxHooks qx_hooks_env{.set = env_set, .get = env_get};
