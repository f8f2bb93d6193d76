// Server operations: the running check and the server information.

#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "util/kut_env.h"

namespace {

// Server states of obj-srvi.
constexpr int32_t kStateRunning = 3;

void srv_check(SimState& /*st*/, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_yesno(true); }

void srv_info(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  TqxPtr info(Tqx_Build_Obj("obj-srvi"));
  const std::string host = Kut_get_hostname();
  const std::string runinfo = "simulated server: " + std::to_string(st.devices.size()) + " devices, " +
                              std::to_string(st.queues.size()) + " destinations";
  Tqx_Set_Time(info.get(), "startup", st.startup);
  Tqx_Set_Time(info.get(), "schedtime", sim_now());
  Tqx_Set_Word(info.get(), "state", kStateRunning);
  Tqx_Set_Char(info.get(), "hostname", host.c_str());
  Tqx_Set_Char(info.get(), "hostip", "127.0.0.1");
  Tqx_Set_Char(info.get(), "version", "6.1.0");
  Tqx_Set_Char(info.get(), "build", "447");
  Tqx_Set_Char(info.get(), "bldinfo", "tqxsim");
  Tqx_Set_Char(info.get(), "runinfo", runinfo.c_str());
  Tqx_Set_Word(info.get(), "numports", static_cast<int32_t>(st.devices.size()));
  reply.obj = std::move(info);
}

constexpr SimOp kOps[] = {
    {ADM_SRVCHECK, srv_check, SimEffect::reads},
    {ADM_SRVINFO, srv_info, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_server() { return kOps; }
