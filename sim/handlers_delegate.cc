// Delegation operations: a user (the grantor, uname) lets another user (the
// grantee, aname) act for it with the permissions of a mask (authmask, the
// bits of the authorisation mask table of common/cm_codes.h).

#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

// A mask as sent: -1 (not set) counts as no bits.
int32_t mask_of(const TqxObj* obj, const char* field) {
  const int32_t mask = Tqx_Get_Word(obj, field);
  return mask == -1 ? 0 : mask;
}

// The user id of the named user as the server writes it, or "" after
// failing the reply ("No <role> specified", "User <name> does not exist").
std::string user(const SimState& st, const TqxObj* obj, const char* field, const char* role, SimReply& reply) {
  const std::string name = sim_text(obj, field);
  if (name.empty()) {
    sim_fail(reply, std::string("No ") + role + " specified");
    return "";
  }
  const TqxObj* found = sim_need(st, &SimState::users, name, "user", reply);
  return found != nullptr ? sim_text(found, "clientid") : "";
}

// The delegation from grantor to grantee, or null.
TqxObj* find(const SimState& st, std::string_view grantor, std::string_view grantee) {
  for (const TqxPtr& d : st.delegates) {
    if (Kut_strccmp(sim_text(d.get(), "uname"), grantor) == 0 &&
        Kut_strccmp(sim_text(d.get(), "aname"), grantee) == 0) {
      return d.get();
    }
  }
  return nullptr;
}

// The delegation the request names: its grantor and grantee, which must be
// users. The pair is "" after failing the reply.
struct Pair {
  const TqxObj* given = nullptr;
  std::string grantor;
  std::string grantee;
};
Pair pair_of(const SimState& st, const TqxObj* args, SimReply& reply) {
  Pair p;
  p.given = sim_arg_obj(args, "obj-usralt", reply, "No delegation given");
  if (p.given == nullptr) return p;
  p.grantor = user(st, p.given, "uname", "grantor", reply);
  if (p.grantor.empty()) return p;
  p.grantee = user(st, p.given, "aname", "grantee", reply);
  if (p.grantee.empty()) p.grantor.clear();
  return p;
}

std::string no_such(const Pair& p) { return "No delegation from " + p.grantor + " to " + p.grantee; }

void dlg_add(SimState& st, const TqxObj* args, SimReply& reply) {
  const Pair p = pair_of(st, args, reply);
  if (p.grantor.empty()) return;
  if (Kut_strccmp(p.grantor, p.grantee) == 0) return sim_fail(reply, "User " + p.grantor + " cannot delegate to itself");
  if (find(st, p.grantor, p.grantee) != nullptr) {
    return sim_fail(reply, "Delegation from " + p.grantor + " to " + p.grantee + " already exists");
  }
  TqxPtr d(Tqx_Build_Obj("obj-usralt"));
  Tqx_Set_Char(d.get(), "uname", p.grantor.c_str());
  Tqx_Set_Char(d.get(), "aname", p.grantee.c_str());
  Tqx_Set_Word(d.get(), "authmask", mask_of(p.given, "authmask"));
  st.delegates.push_back(std::move(d));
}

// The permissions of addmask are granted, then those of delmask withdrawn.
void dlg_update(SimState& st, const TqxObj* args, SimReply& reply) {
  const Pair p = pair_of(st, args, reply);
  if (p.grantor.empty()) return;
  TqxObj* d = find(st, p.grantor, p.grantee);
  if (d == nullptr) return sim_fail(reply, no_such(p));
  const int32_t mask = (mask_of(d, "authmask") | mask_of(p.given, "addmask")) & ~mask_of(p.given, "delmask");
  Tqx_Set_Word(d, "authmask", mask);
}

void dlg_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const Pair p = pair_of(st, args, reply);
  if (p.grantor.empty()) return;
  const TqxObj* d = find(st, p.grantor, p.grantee);
  if (d == nullptr) return sim_fail(reply, no_such(p));
  sim_remove(st.delegates, d);
}

// The delegations the selection names: granted by its uname, granted to its
// aname (each when given), holding at least the permissions of its authmask.
void dlg_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* sel = sim_arg_obj(args, "obj-usralt", reply, "No selection given");
  if (sel == nullptr) return;
  std::string grantor, grantee;
  if (!sim_text(sel, "uname").empty() && (grantor = user(st, sel, "uname", "grantor", reply)).empty()) return;
  if (!sim_text(sel, "aname").empty() && (grantee = user(st, sel, "aname", "grantee", reply)).empty()) return;
  const int32_t mask = mask_of(sel, "authmask");
  TqxBagTail bag;
  for (const TqxPtr& d : st.delegates) {
    if (!grantor.empty() && Kut_strccmp(sim_text(d.get(), "uname"), grantor) != 0) continue;
    if (!grantee.empty() && Kut_strccmp(sim_text(d.get(), "aname"), grantee) != 0) continue;
    if ((mask_of(d.get(), "authmask") & mask) != mask) continue;
    bag.append(Tqx_Bnew(Tqx_Copy_Obj(d.get())));
  }
  reply.obj.reset(bag.take());
}

constexpr SimOp kOps[] = {
    {ADM_DLGADD, dlg_add, SimEffect::changes},
    {ADM_DLGDEL, dlg_delete, SimEffect::changes},
    {ADM_DLGLST, dlg_list, SimEffect::reads},
    {ADM_DLGUPD, dlg_update, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_delegate() { return kOps; }
