// Resource operations: the server's named lists by list code. Each list is
// one row of the table below, which says where its entries come from: the
// stored lists of the resources collection (the modifiable ones change
// there), the state (queues, users, folders, stored files, faxes), the code
// tables, the directories of the installation, or the files of a
// file-backed list (sim_res_dir), which are also stored and handed back as
// files. The sub-key (argchr1) chooses the set of the external lists and the
// user of the fax lists.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/cm_path.h"
#include "common/cm_reslist.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/covers.h"
#include "sim/handlers.h"
#include "sim/stores.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// The entries of a list, in order.
class Entries {
 public:
  // An entry; rtype only where the list gives it a meaning (-1 leaves it unset).
  void add(const std::string& name, const std::string& desc, int32_t rtype = -1) {
    TqxPtr e(Tqx_Build_Obj("obj-resource"));
    Tqx_Set_Char(e.get(), "rname", name.c_str());
    Tqx_Set_Char(e.get(), "rdesc", desc.c_str());
    if (rtype != -1) Tqx_Set_Word(e.get(), "rtype", rtype);
    bag_.append(Tqx_Bnew(e.release()));
  }
  void add_copies(const TqxObj* bag) {
    for (const TqxObj* e : TqxItems(bag)) add(sim_text(e, "rname"), sim_text(e, "rdesc"));
  }
  TqxPtr take() { return TqxPtr(bag_.take()); }

 private:
  TqxBagTail bag_;
};

// Fills the entries of one list; false after failing the reply.
using ListFn = bool (*)(const SimState& st, int32_t code, const std::string& subkey, Entries& out, SimReply& reply);

struct ResList {
  int32_t code;
  ListFn list;
  bool modifiable;
};

bool is_stored(const TqxObj* e, int32_t code) { return Tqx_Get_Word(e, "rtype") == code; }

// A stored list; the external lists by set, or the names of their sets
// without a sub-key.
bool stored(const SimState& st, int32_t code, const std::string& subkey, Entries& out, SimReply&) {
  const bool sets = code == kLstExt;
  std::vector<std::string> names;
  for (const TqxPtr& e : st.resources) {
    if (!is_stored(e.get(), code)) continue;
    const std::string set = sim_text(e.get(), "rinfo");
    if (sets && subkey.empty()) {
      if (std::find(names.begin(), names.end(), set) == names.end()) names.push_back(set);
    } else if (!sets || Kut_strccmp(set, subkey) == 0) {
      out.add(sim_text(e.get(), "rname"), sim_text(e.get(), "rdesc"));
    }
  }
  for (const std::string& set : names) out.add(set, "external resource set");
  return true;
}

template <TqxPtr (*Table)(CmText)>
bool code_table(const SimState&, int32_t, const std::string&, Entries& out, SimReply&) {
  TqxPtr bag = Table("");
  out.add_copies(bag.get());
  return true;
}

bool queues(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  for (const TqxPtr& q : st.queues) out.add(sim_text(q.get(), "qname"), sim_text(q.get(), "qdesc"));
  return true;
}

bool routes(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  for (const TqxPtr& u : st.users) out.add(sim_text(u.get(), "clientid"), sim_text(u.get(), "username"));
  return true;
}

// The system's attachment folders.
bool folders(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  for (const TqxPtr& f : st.folders) {
    if (Tqx_Get_Enum(f.get(), "fldrtype") == kFldSrvatt) {
      out.add(sim_text(f.get(), "fldrname"), sim_text(f.get(), "fldrdesc"));
    }
  }
  return true;
}

// The files of one system store.
template <int32_t Area>
bool store_files(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  const std::string rel = sim_rel_path(st, cm_path_archive_dir(st.home, "", "", Area));
  const TqxObj* index = sim_find(st, &SimState::stores, rel);
  for (const TqxObj* f : TqxItems(Tqx_Get_List(index, "fldrfiles"))) {
    out.add(sim_text(f, "falias"), sim_text(f, "filedesc"));
  }
  return true;
}

// The received (or archived) faxes of the user the sub-key names, or of the caller.
template <bool Archived>
bool faxes(const SimState& st, int32_t, const std::string& subkey, Entries& out, SimReply& reply) {
  const std::string user = sim_acting_user(st, subkey, reply);
  if (user.empty()) return false;
  for (const TqxPtr& f : st.faxes) {
    if (Kut_strccmp(sim_text(f.get(), "clientid"), user) == 0 && (Tqx_Get_Bool(f.get(), "rcvarch") == 1) == Archived) {
      out.add(sim_text(f.get(), "filename"), sim_text(f.get(), "tsi"));
    }
  }
  return true;
}

// The names in a directory, sorted: its regular files, or its directories.
std::vector<std::string> dir_names(const std::string& dir, bool dirs) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      struct stat sb {};
      if (name.empty() || name[0] == '.' || ::stat(Kut_joinpath(dir, name).c_str(), &sb) != 0) continue;
      if (dirs ? S_ISDIR(sb.st_mode) : S_ISREG(sb.st_mode)) names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The system's cover pages and the caller's own, rtype telling which.
bool covers(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  for (const SimCover& c : sim_covers(st.home, st.caller)) out.add(c.name, c.desc, c.type);
  return true;
}

bool logfiles(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  const std::string dir = cm_path_logs_dir(st.home);
  for (const std::string& name : dir_names(dir, false)) {
    out.add(name, std::to_string(sim_file_size(Kut_joinpath(dir, name))) + " bytes");
  }
  return true;
}

bool companies(const SimState& st, int32_t, const std::string&, Entries& out, SimReply&) {
  for (const std::string& name : dir_names(cm_path_company_dir(st.home), true)) out.add(name, "");
  return true;
}

// The files of a file-backed list, each described by its first line.
bool files(const SimState& st, int32_t code, const std::string&, Entries& out, SimReply&) {
  const SimResDir* d = sim_res_dir(code);
  const std::string dir = d->dir(st.home);
  for (const std::string& name : dir_names(dir, false)) {
    if (sim_res_file_name(*d, name)) out.add(name, sim_first_line(Kut_joinpath(dir, name)));
  }
  return true;
}

constexpr ResList kLists[] = {
    {kLstEnvtags,     stored,                            false},
    {kLstFiletypes,   stored,                            false},
    {kLstCluster,     stored,                            false},
    {kLstPglengths,   code_table<cm_pglen_list>,         false},
    {kLstPriorities,  code_table<cm_prior_list>,         false},
    {kLstResolutions, code_table<cm_reso_list>,          false},
    {kLstRetries,     stored,                            true},
    {kLstPrinters,    stored,                            true},
    {kLstCovers,      covers,                            false},
    {kLstQueues,      queues,                            false},
    {kLstGroups,      files,                             false},
    {kLstTnps,        files,                             false},
    {kLstGnps,        files,                             false},
    {kLstLnps,        files,                             false},
    {kLstRnps,        files,                             false},
    {kLstDbs,         stored,                            false},
    {kLstAlltnps,     files,                             false},
    {kLstAllgnps,     files,                             false},
    {kLstAlllnps,     files,                             false},
    {kLstAllrnps,     files,                             false},
    {kLstSysenps,     files,                             false},
    {kLstFolders,     folders,                           false},
    {kLstForms,       store_files<kFldSrvovl>,           false},
    {kLstImages,      store_files<kFldSrvimg>,           false},
    {kLstSrvfiles,    store_files<kFldSrvatt>,           false},
    {kLstRoutes,      routes,                            false},
    {kLstFaxfiles,    faxes<false>,                      false},
    {kLstArcfiles,    faxes<true>,                       false},
    {kLstPsfonts,     stored,                            false},
    {kLstPclfonts,    stored,                            false},
    {kLstLogfiles,    logfiles,                          false},
    {kLstCompanies,   companies,                         false},
    {kLstDevrules,    stored,                            true},
    {kLstLcrrules,    stored,                            true},
    {kLstLcrhosts,    stored,                            true},
    {kLstDialcodes,   files,                             false},
    {kLstTemplates,   files,                             false},
    {kLstExt,         stored,                            false},
};

std::string list_name(int32_t code) {
  const std::string name = Tqx_Enum_To_Str(code);
  return name != "-1" ? name : std::to_string(code);
}

// The list of argenum, or null after failing the reply.
const ResList* need_list(const TqxObj* args, SimReply& reply) {
  const int32_t code = Tqx_Get_Enum(args, "argenum");
  for (const ResList& l : kLists) {
    if (l.code == code) return &l;
  }
  sim_fail(reply, code == -1 ? std::string("No resource list specified") : "Unknown resource list " + list_name(code));
  return nullptr;
}

// The entries of the list of the request, or null after failing the reply
// (an empty list is null too, with the reply untouched).
TqxPtr entries_of(const SimState& st, const ResList& l, const TqxObj* args, SimReply& reply) {
  Entries out;
  if (!l.list(st, l.code, sim_text(args, "argchr1"), out, reply)) return nullptr;
  return out.take();
}

void res_list(SimState& st, const TqxObj* args, SimReply& reply) {
  if (const ResList* l = need_list(args, reply)) reply.obj = entries_of(st, *l, args, reply);
}

// The name of the request's obj-resource, or "" after failing the reply.
std::string entry_name(const TqxObj* args, SimReply& reply) {
  const TqxObj* e = sim_arg_obj(args, "obj-resource", reply, "No resource entry supplied");
  if (e == nullptr) return "";
  std::string name = sim_text(e, "rname");
  if (name.empty()) sim_fail(reply, "No resource name specified");
  return name;
}

void res_get(SimState& st, const TqxObj* args, SimReply& reply) {
  const ResList* l = need_list(args, reply);
  if (l == nullptr) return;
  const std::string name = entry_name(args, reply);
  if (name.empty()) return;
  TqxPtr all = entries_of(st, *l, args, reply);
  if (reply.result != SIM_OK) return;
  for (const TqxObj* e : TqxItems(all.get())) {
    if (Kut_strccmp(sim_text(e, "rname"), name) == 0) {
      reply.obj.reset(Tqx_Copy_Obj(e));
      return;
    }
  }
  sim_fail(reply, "Resource " + name + " does not exist in " + list_name(l->code));
}

// The list of a change, which must be modifiable and asked for by an
// administrator; null after failing the reply.
const ResList* changing(const SimState& st, const TqxObj* args, SimReply& reply) {
  const ResList* l = need_list(args, reply);
  if (l == nullptr) return nullptr;
  if (!l->modifiable) {
    sim_fail(reply, "Resource list " + list_name(l->code) + " cannot be changed");
    return nullptr;
  }
  return sim_need_admin(st, reply) ? l : nullptr;
}

TqxObj* stored_entry(const SimState& st, int32_t code, const std::string& name) {
  for (const TqxPtr& e : st.resources) {
    if (is_stored(e.get(), code) && Kut_strccmp(sim_text(e.get(), "rname"), name) == 0) return e.get();
  }
  return nullptr;
}

void res_add(SimState& st, const TqxObj* args, SimReply& reply) {
  const ResList* l = changing(st, args, reply);
  if (l == nullptr) return;
  const std::string name = entry_name(args, reply);
  if (name.empty()) return;
  if (stored_entry(st, l->code, name) != nullptr) {
    sim_fail(reply, "Resource " + name + " already exists in " + list_name(l->code));
    return;
  }
  TqxPtr e(Tqx_Build_Obj("obj-resource"));
  Tqx_Set_Word(e.get(), "rtype", l->code);
  Tqx_Set_Char(e.get(), "rname", name.c_str());
  Tqx_Set_Char(e.get(), "rdesc", sim_text(Tqx_Get_Obj(args, "argvobj"), "rdesc").c_str());
  st.resources.push_back(std::move(e));
}

// The stored entry a change names, or null after failing the reply.
TqxObj* need_entry(const SimState& st, const ResList& l, const TqxObj* args, SimReply& reply) {
  const std::string name = entry_name(args, reply);
  if (name.empty()) return nullptr;
  TqxObj* e = stored_entry(st, l.code, name);
  if (e == nullptr) sim_fail(reply, "Resource " + name + " does not exist in " + list_name(l.code));
  return e;
}

void res_update(SimState& st, const TqxObj* args, SimReply& reply) {
  const ResList* l = changing(st, args, reply);
  if (l == nullptr) return;
  if (TqxObj* e = need_entry(st, *l, args, reply)) {
    Tqx_Set_Char(e, "rdesc", sim_text(Tqx_Get_Obj(args, "argvobj"), "rdesc").c_str());
  }
}

void res_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const ResList* l = changing(st, args, reply);
  if (l == nullptr) return;
  if (const TqxObj* e = need_entry(st, *l, args, reply)) sim_remove(st.resources, e);
}

// The files of the request's file-backed list, or null after failing the reply.
const SimResDir* need_files(const TqxObj* args, SimReply& reply) {
  const ResList* l = need_list(args, reply);
  if (l == nullptr) return nullptr;
  const SimResDir* d = sim_res_dir(l->code);
  if (d == nullptr) sim_fail(reply, "Resource list " + list_name(l->code) + " is not kept in files");
  return d;
}

void res_file_put(SimState& st, const TqxObj* args, SimReply& reply) {
  const SimResDir* d = need_files(args, reply);
  if (d == nullptr || !sim_need_admin(st, reply)) return;
  const std::string upload = sim_upload(st, sim_text(args, "argpath"), reply);
  if (upload.empty()) return;
  const std::string name(Kut_basename(upload));
  if (!sim_res_file_name(*d, name)) {
    sim_fail(reply, "File " + name + " does not belong to " + list_name(d->code));
    return;
  }
  std::string err;
  const std::string dir = d->dir(st.home);
  if (Kut_make_dir_path(dir, 0775, err) != 0 || sim_copy_file(upload, Kut_joinpath(dir, name), err) != 0) {
    sim_fail(reply, "cannot store resource file " + name + ": " + err);
  }
}

void res_file_get(SimState& st, const TqxObj* args, SimReply& reply) {
  const SimResDir* d = need_files(args, reply);
  if (d == nullptr) return;
  const std::string name = sim_text(args, "argchr2");
  const std::string path = Kut_joinpath(d->dir(st.home), name);
  if (name.empty() || !sim_res_file_name(*d, name) || sim_file_size(path) < 0) {
    sim_fail(reply, name.empty() ? std::string("No resource file specified")
                                 : "Resource file " + name + " does not exist in " + list_name(d->code));
    return;
  }
  reply.obj.reset(Tqx_Build_Obj("obj-file"));
  Tqx_Set_Char(reply.obj.get(), "falias", name.c_str());
  Tqx_Set_Long(reply.obj.get(), "filesize", sim_file_size(path));
  // A path field of a response carries the file itself.
  Tqx_Set_Char(reply.obj.get(), "pathname", path.c_str());
}

constexpr SimOp kOps[] = {
    {ADM_RESLST, res_list, SimEffect::reads},
    {ADM_RESGET, res_get, SimEffect::reads},
    {ADM_RESADD, res_add, SimEffect::changes},
    {ADM_RESUPD, res_update, SimEffect::changes},
    {ADM_RESDEL, res_delete, SimEffect::changes},
    {ADM_RESFLP, res_file_put, SimEffect::changes},
    {ADM_RESFLG, res_file_get, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_resource() { return kOps; }
