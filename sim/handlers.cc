// Dispatch of a request to the handler of its command code.

#include "sim/handlers.h"

#include <ctime>

namespace {

// The enumeration group of the administration command codes.
constexpr int32_t kAdminGroup = 0x1800;

using Family = std::span<const SimOp> (*)();
constexpr Family kFamilies[] = {
    sim_ops_device, sim_ops_queue, sim_ops_config, sim_ops_server, sim_ops_dbs,
};

bool is_admin_command(int32_t cmdtype) {
  return (cmdtype & ~0xff) == kAdminGroup && cmdtype != kAdminGroup &&
         std::string_view(Tqx_Enum_To_Str(cmdtype)) != "-1";
}

}  // namespace

SimHandler sim_find_handler(int32_t cmdtype) {
  for (Family family : kFamilies) {
    for (const SimOp& op : family()) {
      if (op.cmdtype == cmdtype) return op.handler;
    }
  }
  return nullptr;
}

SimReply sim_dispatch(SimState& st, int32_t cmdtype, const TqxObj* args) {
  SimReply reply;
  SimHandler handler = sim_find_handler(cmdtype);
  if (handler != nullptr) {
    handler(st, args, reply);
  } else if (is_admin_command(cmdtype)) {
    reply.result = SIM_UNSUPPORTED;
    reply.errmsg = std::string("operation not supported by this server: ") + Tqx_Enum_To_Str(cmdtype);
  } else {
    reply.result = SIM_BADREQUEST;
    reply.errmsg = "unknown command code " + std::to_string(cmdtype);
  }
  if (reply.result != SIM_OK) reply.obj.reset();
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

int32_t sim_now() { return static_cast<int32_t>(std::time(nullptr)); }
