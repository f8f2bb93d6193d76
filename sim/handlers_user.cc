// User operations: add, update, delete, get, get with the profile merged,
// list, the owner of a DID extension, and the master profile.
//
// An update honours the request's updflds: a field it marks takes the
// request's value even when that is empty, a field the request leaves unset
// keeps the stored value, and a text "!" not marked clears the field (the
// field defaults' update rule; an add follows it too). The directories
// a request carries are changes (rtype 0 adds the directory, 1 removes it)
// to the stored list. updflds and mrgflds describe one request or one
// answer and are never stored. The user database follows every change.

#include <string>
#include <vector>

#include "common/cm_fld.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

constexpr const char* kMasterId = "-master-";
// How many profiles above a user are merged at most (a guard against loops).
constexpr int kProfileDepth = 8;

bool same(std::string_view a, std::string_view b) { return Kut_strccmp(a, b) == 0; }

// Applies a request's directory changes to a stored list.
TqxPtr changed_dirs(const TqxObj* stored, const TqxObj* changes) {
  std::vector<std::string> names;
  for (const TqxObj* dir : TqxItems(stored)) names.push_back(sim_text(dir, "rname"));
  for (const TqxObj* change : TqxItems(changes)) {
    const std::string name = sim_text(change, "rname");
    if (name.empty()) continue;
    std::erase_if(names, [&](const std::string& n) { return same(n, name); });
    if (Tqx_Get_Word(change, "rtype") != 1) names.push_back(name);
  }
  TqxBagTail bag;
  for (const std::string& name : names) {
    TqxObj* dir = Tqx_Build_Obj("obj-resource");
    Tqx_Set_Char(dir, "rname", name.c_str());
    bag.append(Tqx_Bnew(dir));
  }
  return TqxPtr(bag.take());
}

// The user as it is stored: the request's own markers gone, its directory
// changes applied to what was stored (nothing for a new user).
void settle(TqxObj* user, const TqxObj* stored_dirs) {
  Tqx_Set_Char(user, "updflds", nullptr);
  Tqx_Set_Char(user, "mrgflds", nullptr);
  TqxPtr changes = Tqx_Take_List(user, "directories");
  Tqx_Set_List(user, "directories", changed_dirs(stored_dirs, changes.get()));
}

// The request's user, which must name its user id.
const TqxObj* arg_user(const TqxObj* args, SimReply& reply, std::string& id) {
  const TqxObj* user = sim_arg_obj(args, "obj-user", reply, "No user specified");
  if (user == nullptr) return nullptr;
  id = sim_text(user, "clientid");
  if (id.empty()) {
    sim_fail(reply, "No user specified");
    return nullptr;
  }
  return user;
}

void usr_add(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string id;
  const TqxObj* user = arg_user(args, reply, id);
  if (user == nullptr) return;
  if (sim_find(st, &SimState::users, id) != nullptr) {
    sim_fail(reply, "User " + id + " already exists");
    return;
  }
  // The same rules as an update from a user without values, so that a text
  // "!" (no value) is cleared here too.
  TqxPtr copy(Tqx_Copy_Obj(user));
  TqxPtr blank(Tqx_Build_Obj("obj-user"));
  cm_fld_update(copy.get(), blank.get());
  settle(copy.get(), nullptr);
  st.users.push_back(std::move(copy));
}

void usr_update(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string id;
  const TqxObj* user = arg_user(args, reply, id);
  if (user == nullptr) return;
  TqxObj* stored = sim_need(st, &SimState::users, id, "user", reply);
  if (stored == nullptr) return;
  TqxPtr merged(Tqx_Copy_Obj(user));
  cm_fld_update(merged.get(), stored);
  settle(merged.get(), Tqx_Get_List(stored, "directories"));
  for (TqxPtr& slot : st.users) {
    if (slot.get() == stored) slot = std::move(merged);
  }
}

void usr_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  if (TqxObj* user = sim_arg_need(st, args, &SimState::users, "user", reply)) sim_remove(st.users, user);
}

void usr_get(SimState& st, const TqxObj* args, SimReply& reply) {
  if (const TqxObj* user = sim_arg_need(st, args, &SimState::users, "user", reply)) {
    reply.obj.reset(Tqx_Copy_Obj(user));
  }
}

// A copy of the user with its profile (its parentid, else the master
// profile) merged in; the profile itself first merged with its own.
TqxPtr with_profile(const SimState& st, const TqxObj* user, int depth) {
  TqxPtr out(Tqx_Copy_Obj(user));
  std::string parent = sim_text(user, "parentid");
  if (parent.empty() && !same(sim_text(user, "clientid"), kMasterId)) parent = kMasterId;
  const TqxObj* profile = parent.empty() ? nullptr : sim_find(st, &SimState::users, parent);
  if (profile != nullptr && profile != user && depth < kProfileDepth) {
    TqxPtr merged = with_profile(st, profile, depth + 1);
    cm_fld_inh_fill(out.get(), merged.get(), false);
  }
  return out;
}

void usr_profile(SimState& st, const TqxObj* args, SimReply& reply) {
  if (const TqxObj* user = sim_arg_need(st, args, &SimState::users, "user", reply)) {
    reply.obj = with_profile(st, user, 0);
  }
}

// The users named by argchr1 (all when empty); argbool 1 includes the
// system users (the master profile); argword, when above 0, limits the count.
void usr_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  const bool system = Tqx_Get_Bool(args, "argbool") == 1;
  const int32_t limit = Tqx_Get_Word(args, "argword");
  TqxBagTail bag;
  int32_t count = 0;
  for (const TqxPtr& user : st.users) {
    if (!name.empty() && !same(sim_text(user.get(), "clientid"), name)) continue;
    if (!system && Tqx_Get_Enum(user.get(), "usertype") == kUsrSystem) continue;
    if (limit > 0 && count == limit) break;
    bag.append(Tqx_Bnew(Tqx_Copy_Obj(user.get())));
    ++count;
  }
  reply.obj.reset(bag.take());
}

void usr_did(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string ext = sim_text(args, "argchr1");
  if (ext.empty()) {
    sim_fail(reply, "No DID extension specified");
    return;
  }
  for (const TqxPtr& user : st.users) {
    if (sim_text(user.get(), "didext") == ext) {
      reply.obj.reset(Tqx_Copy_Obj(user.get()));
      return;
    }
  }
  sim_fail(reply, "No user has DID extension " + ext);
}

void usr_check_master(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  if (sim_find(st, &SimState::users, kMasterId) != nullptr) return;
  TqxPtr master = cm_fld_master_default();
  if (master == nullptr) {
    sim_fail(reply, "Cannot create master profile");
    return;
  }
  st.users.push_back(std::move(master));
}

constexpr SimOp kOps[] = {
    {ADM_USRADD, usr_add, SimEffect::changes},
    {ADM_USRUPD, usr_update, SimEffect::changes},
    {ADM_USRDEL, usr_delete, SimEffect::changes},
    {ADM_USRDID, usr_did, SimEffect::reads},
    {ADM_USRGET, usr_get, SimEffect::reads},
    {ADM_USRLIST, usr_list, SimEffect::reads},
    {ADM_USRPROF, usr_profile, SimEffect::reads},
    {ADM_USRCKM, usr_check_master, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_user() { return kOps; }
