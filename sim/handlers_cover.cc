// Cover page operations: their repair (the list of cover pages is the
// resource list of covers, handlers_resource.cc). An administrator repairs
// the system's cover pages, any other user its own.

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/covers.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

// Repairs the file of the cover page named by argchr1. The state does not
// change; the file does.
void cvr_fix(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) return sim_fail(reply, "No cover page specified");
  const int32_t type = sim_caller_is_admin(st) ? SIM_CVR_SYSTEM : SIM_CVR_OWN;
  for (const SimCover& c : sim_covers(st.home, st.caller)) {
    if (c.type != type || Kut_strccmp(c.name, name) != 0) continue;
    std::string err;
    if (sim_cover_repair(c.path, c.name, err) != 0) sim_fail(reply, err);
    return;
  }
  sim_fail(reply, "Cover page " + name + " does not exist");
}

constexpr SimOp kOps[] = {
    {ADM_CVRFIX, cvr_fix, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_cover() { return kOps; }
