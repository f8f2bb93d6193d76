// Dispatch of a request to the handler of its command code, and the rule
// that keeps the state file and the state in memory alike.

#include "sim/handlers.h"

#include <cctype>
#include <ctime>

namespace {

// The enumeration group of the administration command codes.
constexpr int32_t kAdminGroup = 0x1800;

bool is_admin_command(int32_t cmdtype) {
  return (cmdtype & ~0xff) == kAdminGroup && cmdtype != kAdminGroup &&
         std::string_view(Tqx_Enum_To_Str(cmdtype)) != "-1";
}

// Goes back to what the file holds. When even that fails, st stays as it
// is: the reply already says the operation failed.
void reload(SimState& st) {
  std::string err;
  sim_state_load(st.home, st, err);
}

}  // namespace

const SimOp* sim_find_op(int32_t cmdtype) {
  for (const SimFamily& family : sim_families()) {
    for (const SimOp& op : family.ops()) {
      if (op.cmdtype == cmdtype) return &op;
    }
  }
  return nullptr;
}

SimEffect sim_effect(const SimOp& op, const TqxObj* args) {
  return op.effect_of != nullptr ? op.effect_of(args) : op.effect;
}

SimReply sim_run(SimState& st, const SimOp& op, const TqxObj* args) {
  SimReply reply;
  // Decided before the handler runs, on the request as it came.
  const SimEffect effect = sim_effect(op, args);
  op.handler(st, args, reply);
  if (effect == SimEffect::changes) {
    std::string err;
    if (reply.result != SIM_OK) {
      reload(st);
    } else if (sim_state_save(st, err) != 0) {
      sim_fail(reply, "cannot save server state: " + err);
      reload(st);
      // The copies outside the file may have been written before it failed.
      sim_state_mirror(st, err);
    }
  }
  if (reply.result != SIM_OK) reply.obj.reset();
  return reply;
}

SimReply sim_dispatch(SimState& st, int32_t cmdtype, const TqxObj* args) {
  if (const SimOp* op = sim_find_op(cmdtype)) return sim_run(st, *op, args);
  SimReply reply;
  if (is_admin_command(cmdtype)) {
    reply.result = SIM_UNSUPPORTED;
    reply.errmsg = std::string("operation not supported by this server: ") + Tqx_Enum_To_Str(cmdtype);
  } else {
    reply.result = SIM_BADREQUEST;
    reply.errmsg = "unknown command code " + std::to_string(cmdtype);
  }
  return reply;
}

void sim_fail(SimReply& reply, std::string msg) {
  reply.result = SIM_FAILED;
  reply.errmsg = std::move(msg);
  reply.obj.reset();
}

TqxPtr sim_number(int32_t value) {
  TqxPtr obj(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Word(obj.get(), "argword", value);
  return obj;
}

TqxPtr sim_yesno(bool value) {
  TqxPtr obj(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Bool(obj.get(), "argbool", value ? 1 : 0);
  return obj;
}

namespace {
int32_t g_clock = -1;
}  // namespace

int32_t sim_now() { return g_clock != -1 ? g_clock : static_cast<int32_t>(std::time(nullptr)); }

std::chrono::system_clock::time_point sim_clock() {
  return g_clock != -1 ? std::chrono::system_clock::from_time_t(g_clock) : std::chrono::system_clock::now();
}

void sim_set_clock(int32_t t) { g_clock = t; }

const TqxObj* sim_arg_obj(const TqxObj* args, std::string_view type, SimReply& reply, std::string_view msg) {
  const TqxObj* obj = Tqx_Get_Obj(args, "argvobj");
  if (obj != nullptr && Tqx_Is_Obj_Type(obj, type)) return obj;
  sim_fail(reply, std::string(msg));
  return nullptr;
}

TqxObj* sim_need(const SimState& st, SimObjs SimState::*objs, const std::string& name, std::string_view noun,
                 SimReply& reply) {
  TqxObj* obj = sim_find(st, objs, name);
  if (obj == nullptr) {
    std::string msg(noun);
    if (!msg.empty()) msg[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(msg[0])));
    sim_fail(reply, msg + " " + name + " does not exist");
  }
  return obj;
}

TqxObj* sim_arg_need(const SimState& st, const TqxObj* args, SimObjs SimState::*objs, std::string_view noun,
                     SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  if (name.empty()) {
    sim_fail(reply, "No " + std::string(noun) + " specified");
    return nullptr;
  }
  return sim_need(st, objs, name, noun, reply);
}
