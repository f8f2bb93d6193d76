// Dial string and LCR operations: a dial string converted by the dialling
// rules, and the LCR tables checked, listed and tried on a number
// (sim/dialing.h).

#include "object/adm_codes.h"
#include "sim/dialing.h"
#include "sim/handlers.h"

namespace {

TqxPtr tag(const std::string& name, const std::string& value) {
  TqxPtr t(Tqx_Build_Obj("obj-localtag"));
  Tqx_Set_Char(t.get(), "tagname", name.c_str());
  Tqx_Set_Char(t.get(), "tagvalue", value.c_str());
  return t;
}

// A text of the envelope: its fields live in its parts (the recipient, the
// parameters), reached through the generic getter.
std::string env_text(const TqxObj* env, const char* field) {
  char buf[TQX_BUFSZ];
  const char* value = Tqx_Get(env, field, buf);
  return value != nullptr ? value : "";
}

// The envelope's fax number for the dialling rules, in the form it is dialled
// from the destination it names (the server's own rules when none): the
// destination's dial prefix, the user prefix, the number, the user suffix.
// Answers an obj-localtag: the number as given and what it became.
void dial_convert(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* env = sim_arg_obj(args, "obj-env", reply, "No envelope supplied");
  if (env == nullptr) return;
  const std::string number = env_text(env, "tofnum");
  if (number.empty()) {
    sim_fail(reply, "No dial string specified");
    return;
  }
  const std::string dest = env_text(env, "queue");
  if (!dest.empty() && sim_need(st, &SimState::queues, dest, "destination", reply) == nullptr) return;
  std::string digits;
  std::string err;
  if (sim_dial_number(sim_dial_codes(st), number, env_text(env, "areacode"), digits, err) != 0) {
    sim_fail(reply, err);
    return;
  }
  const std::string dialled =
      sim_dial_prefix(st, dest) + env_text(env, "prefix") + digits + env_text(env, "suffix");
  if (dialled.size() > 255) {
    sim_fail(reply, "Dial string too long: " + number);
    return;
  }
  reply.obj = tag(number, dialled);
}

void lcr_check(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  std::string err;
  if (sim_lcr_check(st, err) != 0) sim_fail(reply, err);
}

void lcr_list(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.lcr); }

// Answers an obj-localtag: the action (tagname) and its target (tagvalue).
void lcr_test(SimState& st, const TqxObj* args, SimReply& reply) {
  const std::string number = sim_text(args, "argchr2");
  if (number.empty()) {
    sim_fail(reply, "No number specified");
    return;
  }
  std::string action;
  std::string target;
  std::string err;
  if (sim_lcr_route(st, number, action, target, err) != 0) {
    sim_fail(reply, err);
    return;
  }
  reply.obj = tag(action, target);
}

constexpr SimOp kOps[] = {
    {ADM_DIACVT, dial_convert, SimEffect::reads},
    {ADM_LCRCHK, lcr_check, SimEffect::reads},
    {ADM_LCRLST, lcr_list, SimEffect::reads},
    {ADM_LCRTST, lcr_test, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_dial() { return kOps; }
