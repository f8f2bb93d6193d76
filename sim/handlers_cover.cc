// Cover page operations: the list of cover pages (the resource list of
// covers) and their repair. The caller sees the system's cover pages and its
// own; the administrator repairs the system's, any other user its own.

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/covers.h"
#include "sim/handlers.h"
#include "util/kut_env.h"
#include "util/kut_string.h"

namespace {

bool is_admin(const SimState& st) { return Kut_strccmp(st.caller, Kut_zem_adm_name()) == 0; }

// The covers list: an obj-resource per cover page with rname, rdesc and
// rtype (0 the system's, 1 the caller's own).
void res_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const int32_t kind = Tqx_Get_Enum(args, "argenum");
  if (kind != kLstCovers) {
    return sim_fail(reply, std::string("Resource list ") + Tqx_Enum_To_Str(kind) + " is not available");
  }
  TqxBagTail bag;
  for (const SimCover& c : sim_covers(st.home, st.caller)) {
    TqxPtr entry(Tqx_Build_Obj("obj-resource"));
    Tqx_Set_Char(entry.get(), "rname", c.name.c_str());
    Tqx_Set_Char(entry.get(), "rdesc", c.desc.c_str());
    Tqx_Set_Word(entry.get(), "rtype", c.type);
    bag.append(Tqx_Bnew(entry.release()));
  }
  reply.obj.reset(bag.take());
}

// Repairs the file of the cover page named by argchr1. The state does not
// change; the file does.
void cvr_fix(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) return sim_fail(reply, "No cover page specified");
  const int32_t type = is_admin(st) ? SIM_CVR_SYSTEM : SIM_CVR_OWN;
  for (const SimCover& c : sim_covers(st.home, st.caller)) {
    if (c.type != type || Kut_strccmp(c.name, name) != 0) continue;
    std::string err;
    if (sim_cover_repair(c.path, c.name, err) != 0) sim_fail(reply, err);
    return;
  }
  sim_fail(reply, "Cover page " + name + " does not exist");
}

constexpr SimOp kOps[] = {
    {ADM_RESLST, res_list, SimEffect::reads},
    {ADM_CVRFIX, cvr_fix, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_cover() { return kOps; }
