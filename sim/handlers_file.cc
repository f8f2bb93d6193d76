// File and folder operations: attachments, overlays and images stored per
// user and system-wide, uploaded with the file embedded in the request and
// handed back with the file embedded in the response, and the folders that
// group stored attachments.
//
// A store is one directory of the installation, chosen by the folder type
// and the user as the directory layout says (lib/attach, faxq/<user>/forms
// ...). Its index is an obj-folder of the stores collection whose fldrdir is
// that directory relative to the installation and whose fldrfiles are the
// obj-file entries (falias, filedesc, filetype, filetime); the files lie in
// the directory under their alias. A folder is an obj-folder of the folders
// collection with the fldrdir of its store and the aliases of its files.

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/stores.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// The store a request addresses.
struct Store {
  int32_t type = -1;
  std::string owner;  // the user; "" for a system store
  std::string rel;    // its directory relative to the installation
  std::string dir;    // its directory
};

bool is_system(int32_t type) { return type == kFldSrvatt || type == kFldSrvovl || type == kFldSrvimg; }
bool is_user(int32_t type) { return type == kFldUsratt || type == kFldUsrovl || type == kFldUsrimg; }

// The store of argenum and clientid. Changes to a system store take an
// administrator; a user's store is the caller's own unless an administrator
// asks. False after failing the reply.
bool store_of(const SimState& st, const TqxObj* args, bool change, Store& out, SimReply& reply) {
  out.type = Tqx_Get_Enum(args, "argenum");
  if (is_system(out.type)) {
    if (change && !sim_need_admin(st, reply)) return false;
  } else if (is_user(out.type)) {
    out.owner = sim_acting_user(st, sim_text(args, "clientid"), reply);
    if (out.owner.empty()) return false;
  } else {
    sim_fail(reply, std::string("Folder type ") + Tqx_Enum_To_Str(out.type) + " is not kept by the server");
    return false;
  }
  out.dir = cm_path_archive_dir(st.home, "", out.owner, out.type);
  out.rel = sim_rel_path(st, out.dir);
  if (out.rel.empty()) {
    sim_fail(reply, "No store for user " + out.owner);
    return false;
  }
  return true;
}

// The index of the store; made when asked to and missing, else null.
TqxObj* index_of(SimState& st, const Store& store, bool make) {
  if (TqxObj* index = sim_find(st, &SimState::stores, store.rel)) return index;
  if (!make) return nullptr;
  TqxPtr index(Tqx_Build_Obj("obj-folder"));
  Tqx_Set_Char(index.get(), "fldrname", store.owner.c_str());
  Tqx_Set_Char(index.get(), "fldrdir", store.rel.c_str());
  Tqx_Set_Enum(index.get(), "fldrtype", store.type);
  st.stores.push_back(std::move(index));
  return st.stores.back().get();
}

// The entry of the index with that alias, or null.
TqxObj* entry_of(const TqxObj* index, std::string_view name) {
  for (TqxObj* file : TqxItems(Tqx_Get_List(index, "fldrfiles"))) {
    if (Kut_strccmp(sim_text(file, "falias"), name) == 0) return file;
  }
  return nullptr;
}

// The entry named by argchr2, or null after failing the reply.
TqxObj* need_entry(SimState& st, const Store& store, const std::string& name, SimReply& reply) {
  if (name.empty()) {
    sim_fail(reply, "No file specified");
    return nullptr;
  }
  TqxObj* file = entry_of(index_of(st, store, false), name);
  if (file == nullptr) sim_fail(reply, "File " + name + " does not exist");
  return file;
}

// What a listing or a retrieval shows of an entry: alias, description, type,
// time and the size of the file on disk.
TqxPtr describe(const Store& store, const TqxObj* file) {
  TqxPtr out(Tqx_Build_Obj("obj-file"));
  for (const char* field : {"falias", "filedesc", "filetype"}) {
    Tqx_Set_Char(out.get(), field, sim_text(file, field).c_str());
  }
  Tqx_Set_Time(out.get(), "filetime", Tqx_Get_Time(file, "filetime"));
  Tqx_Set_Long(out.get(), "filesize", sim_file_size(Kut_joinpath(store.dir, sim_text(file, "falias"))));
  return out;
}

// Stores the uploaded file under the alias. False after failing the reply.
bool store_file(const Store& store, const std::string& upload, const std::string& name, SimReply& reply) {
  std::string err;
  if (Kut_make_dir_path(store.dir, 0775, err) != 0 ||
      sim_copy_file(upload, Kut_joinpath(store.dir, name), err) != 0) {
    sim_fail(reply, "cannot store file " + name + ": " + err);
    return false;
  }
  return true;
}

void copy_texts(TqxObj* to, const TqxObj* from) {
  for (const char* field : {"filedesc", "filetype"}) {
    const std::string value = sim_text(from, field);
    if (!value.empty()) Tqx_Set_Char(to, field, value.c_str());
  }
}

void fil_put(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!store_of(st, args, true, store, reply)) return;
  const TqxObj* file = sim_arg_obj(args, "obj-file", reply, "No file object supplied");
  if (file == nullptr) return;
  const std::string upload = sim_upload(st, sim_text(file, "pathname"), reply);
  if (upload.empty()) return;
  std::string name = sim_text(args, "argchr2");
  if (name.empty()) name = std::string(Kut_basename(upload));
  if (!sim_plain_name(name)) {
    sim_fail(reply, "Invalid file name " + name);
    return;
  }
  TqxObj* index = index_of(st, store, true);
  if (entry_of(index, name) != nullptr) {
    sim_fail(reply, "File " + name + " already exists");
    return;
  }
  TqxPtr entry(Tqx_Build_Obj("obj-file"));
  Tqx_Set_Char(entry.get(), "falias", name.c_str());
  copy_texts(entry.get(), file);
  Tqx_Set_Time(entry.get(), "filetime", sim_now());
  TqxPtr files = Tqx_Take_List(index, "fldrfiles");
  files.reset(Tqx_Bappend(files.release(), Tqx_Bnew(entry.release())));
  Tqx_Set_List(index, "fldrfiles", std::move(files));
  store_file(store, upload, name, reply);
}

void fil_update(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!store_of(st, args, true, store, reply)) return;
  const TqxObj* file = sim_arg_obj(args, "obj-file", reply, "No file object supplied");
  if (file == nullptr) return;
  const std::string path = sim_text(file, "pathname");
  std::string upload;
  if (!path.empty()) {
    upload = sim_upload(st, path, reply);
    if (upload.empty()) return;
  }
  std::string name = sim_text(args, "argchr2");
  if (name.empty() && !upload.empty()) name = std::string(Kut_basename(upload));
  TqxObj* entry = need_entry(st, store, name, reply);
  if (entry == nullptr) return;
  copy_texts(entry, file);
  Tqx_Set_Time(entry, "filetime", sim_now());
  if (!upload.empty()) store_file(store, upload, sim_text(entry, "falias"), reply);
}

// Removes item from the list in field of owner and frees it.
void drop_item(TqxObj* owner, const char* field, TqxObj* item) {
  TqxPtr list = Tqx_Take_List(owner, field);
  if (TqxObj* node = Tqx_Bfind(list.get(), item)) {
    list.reset(Tqx_Bdelete(list.release(), node));
    Tqx_Free_Obj(item);
  }
  if (list) Tqx_Set_List(owner, field, std::move(list));
}

// The folders of a store.
std::vector<TqxObj*> folders_of(const SimState& st, const Store& store) {
  std::vector<TqxObj*> out;
  for (const TqxPtr& f : st.folders) {
    if (Kut_strccmp(sim_text(f.get(), "fldrdir"), store.rel) == 0) out.push_back(f.get());
  }
  return out;
}

void fil_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!store_of(st, args, true, store, reply)) return;
  TqxObj* entry = need_entry(st, store, sim_text(args, "argchr2"), reply);
  if (entry == nullptr) return;
  const std::string name = sim_text(entry, "falias");
  drop_item(index_of(st, store, false), "fldrfiles", entry);
  // The file leaves the folders that held it.
  for (TqxObj* folder : folders_of(st, store)) {
    if (TqxObj* member = entry_of(folder, name)) drop_item(folder, "fldrfiles", member);
  }
  const std::string path = Kut_joinpath(store.dir, name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    sim_fail(reply, "cannot remove file " + name + ": " + Kut_errno_text(errno));
  }
}

void fil_get(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!store_of(st, args, false, store, reply)) return;
  const TqxObj* entry = need_entry(st, store, sim_text(args, "argchr2"), reply);
  if (entry == nullptr) return;
  const std::string path = Kut_joinpath(store.dir, sim_text(entry, "falias"));
  if (sim_file_size(path) < 0) {
    sim_fail(reply, "File " + sim_text(entry, "falias") + " is missing from the store");
    return;
  }
  reply.obj = describe(store, entry);
  // A path field of a response carries the file itself.
  Tqx_Set_Char(reply.obj.get(), "pathname", path.c_str());
}

void fil_list(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!store_of(st, args, false, store, reply)) return;
  TqxBagTail bag;
  for (const TqxObj* file : TqxItems(Tqx_Get_List(index_of(st, store, false), "fldrfiles"))) {
    bag.append(Tqx_Bnew(describe(store, file).release()));
  }
  reply.obj.reset(bag.take());
}

// The store of a folder request: attachments only.
bool folder_store(const SimState& st, const TqxObj* args, bool change, Store& store, SimReply& reply) {
  if (!store_of(st, args, change, store, reply)) return false;
  if (store.type != kFldSrvatt && store.type != kFldUsratt) {
    sim_fail(reply, "Folders hold attachments only");
    return false;
  }
  return true;
}

TqxObj* find_folder(const SimState& st, const Store& store, std::string_view name) {
  for (TqxObj* f : folders_of(st, store)) {
    if (Kut_strccmp(sim_text(f, "fldrname"), name) == 0) return f;
  }
  return nullptr;
}

// The files of a folder object as a new list of aliases, each a file of the
// store. Null with ok set when it names none; ok cleared after failing.
TqxPtr folder_files(SimState& st, const Store& store, const TqxObj* folder, bool& ok, SimReply& reply) {
  ok = true;
  const TqxObj* index = index_of(st, store, false);
  TqxPtr list;
  for (const TqxObj* file : TqxItems(Tqx_Get_List(folder, "fldrfiles"))) {
    const std::string alias = sim_text(file, "falias");
    const TqxObj* entry = entry_of(index, alias);
    if (entry == nullptr) {
      ok = false;
      sim_fail(reply, "File " + alias + " does not exist");
      return nullptr;
    }
    TqxPtr member(Tqx_Build_Obj("obj-file"));
    Tqx_Set_Char(member.get(), "falias", sim_text(entry, "falias").c_str());
    list.reset(Tqx_Bappend(list.release(), Tqx_Bnew(member.release())));
  }
  return list;
}

void fld_put(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!folder_store(st, args, true, store, reply)) return;
  const TqxObj* given = sim_arg_obj(args, "obj-folder", reply, "No folder object supplied");
  if (given == nullptr) return;
  const std::string name = sim_text(given, "fldrname");
  if (!sim_plain_name(name)) {
    sim_fail(reply, name.empty() ? "No folder name specified" : "Invalid folder name " + name);
    return;
  }
  if (find_folder(st, store, name) != nullptr) {
    sim_fail(reply, "Folder " + name + " already exists");
    return;
  }
  bool ok = false;
  TqxPtr files = folder_files(st, store, given, ok, reply);
  if (!ok) return;
  TqxPtr folder(Tqx_Build_Obj("obj-folder"));
  Tqx_Set_Char(folder.get(), "fldrname", name.c_str());
  Tqx_Set_Char(folder.get(), "fldrdesc", sim_text(given, "fldrdesc").c_str());
  Tqx_Set_Enum(folder.get(), "fldrtype", store.type);
  Tqx_Set_Char(folder.get(), "fldrdir", store.rel.c_str());
  if (files) Tqx_Set_List(folder.get(), "fldrfiles", std::move(files));
  st.folders.push_back(std::move(folder));
}

// Changes what the request gives: the description when set, the files when
// it names any.
void fld_update(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!folder_store(st, args, true, store, reply)) return;
  const TqxObj* given = sim_arg_obj(args, "obj-folder", reply, "No folder object supplied");
  if (given == nullptr) return;
  const std::string name = sim_text(given, "fldrname");
  TqxObj* folder = find_folder(st, store, name);
  if (folder == nullptr) {
    sim_fail(reply, "Folder " + name + " does not exist");
    return;
  }
  bool ok = false;
  TqxPtr files = folder_files(st, store, given, ok, reply);
  if (!ok) return;
  const std::string desc = sim_text(given, "fldrdesc");
  if (!desc.empty()) Tqx_Set_Char(folder, "fldrdesc", desc.c_str());
  if (files) Tqx_Set_List(folder, "fldrfiles", std::move(files));
}

void fld_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!folder_store(st, args, true, store, reply)) return;
  const std::string name = sim_text(args, "argchr2");
  const TqxObj* folder = find_folder(st, store, name);
  if (folder == nullptr) {
    sim_fail(reply, name.empty() ? std::string("No folder specified") : "Folder " + name + " does not exist");
    return;
  }
  sim_remove(st.folders, folder);
}

void fld_list(SimState& st, const TqxObj* args, SimReply& reply) {
  Store store;
  if (!folder_store(st, args, false, store, reply)) return;
  TqxBagTail bag;
  for (const TqxObj* f : folders_of(st, store)) {
    TqxPtr out(Tqx_Build_Obj("obj-folder"));
    Tqx_Set_Char(out.get(), "fldrname", sim_text(f, "fldrname").c_str());
    Tqx_Set_Char(out.get(), "fldrdesc", sim_text(f, "fldrdesc").c_str());
    if (const TqxObj* files = Tqx_Get_List(f, "fldrfiles")) {
      Tqx_Set_List(out.get(), "fldrfiles", TqxPtr(Tqx_Copy_List(files)));
    }
    bag.append(Tqx_Bnew(out.release()));
  }
  reply.obj.reset(bag.take());
}

constexpr SimOp kOps[] = {
    {ADM_FILPUT, fil_put, SimEffect::changes},
    {ADM_FILUPD, fil_update, SimEffect::changes},
    {ADM_FILDEL, fil_delete, SimEffect::changes},
    {ADM_FILGET, fil_get, SimEffect::reads},
    {ADM_FILLST, fil_list, SimEffect::reads},
    {ADM_FLDPUT, fld_put, SimEffect::changes},
    {ADM_FLDUPD, fld_update, SimEffect::changes},
    {ADM_FLDDEL, fld_delete, SimEffect::changes},
    {ADM_FLDLST, fld_list, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_file() { return kOps; }
