// Configuration operations on the server's own INI file (lib/zemsrv.ini),
// which is their store: what one request changes the next one reads.

#include <ctime>
#include <fstream>

#include "common/cm_path.h"
#include "config/cfg_obj.h"
#include "config/ini.h"
#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "sim/srvlog.h"
#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

std::string server_ini(const SimState& st) { return cm_path_sysini_file(st.home); }

// The obj-ini of the request, or null after failing the reply.
const TqxObj* need_ini(const TqxObj* args, SimReply& reply) {
  return sim_arg_obj(args, "obj-ini", reply, "No configuration object supplied");
}

void cfg_list(SimState& st, const TqxObj* args, SimReply& reply) {
  std::string err;
  TqxPtr list = cfg_obj_lst(server_ini(st), sim_text(args, "argchr1"), err);
  if (!err.empty()) {
    sim_fail(reply, err);
    return;
  }
  reply.obj = std::move(list);
}

// A missing entry answers success without an object, so that the client can
// tell "not found" from a failure.
void cfg_get(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* ini = need_ini(args, reply);
  if (ini == nullptr) return;
  std::string err;
  TqxPtr entry = cfg_obj_get(server_ini(st), ini, err);
  if (!err.empty()) {
    sim_fail(reply, err);
    return;
  }
  reply.obj = std::move(entry);
}

// A change refuses names longer than an INI name rather than cut them, since
// two cut names could address the same entry.
bool names_fit(const TqxObj* ini, SimReply& reply) {
  const struct {
    const char* field;
    const char* what;
  } names[] = {{"objname", "Object name"}, {"instname", "Instance name"}, {"cfgname", "Entry name"}};
  for (const auto& n : names) {
    if (sim_text(ini, n.field).size() > CFG_NAMELEN) {
      sim_fail(reply, std::string(n.what) + " too long (at most " + std::to_string(CFG_NAMELEN) + " characters)");
      return false;
    }
  }
  return true;
}

// The obj-ini of a change whose names fit, or null after failing the reply.
const TqxObj* need_change(const TqxObj* args, SimReply& reply) {
  const TqxObj* ini = need_ini(args, reply);
  return ini != nullptr && names_fit(ini, reply) ? ini : nullptr;
}

void cfg_set(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* ini = need_change(args, reply);
  std::string err;
  if (ini != nullptr && cfg_obj_set(server_ini(st), ini, err) < 0) sim_fail(reply, err);
}

// Adding an entry that already exists is not a failure.
void cfg_check(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* ini = need_change(args, reply);
  std::string err;
  if (ini != nullptr && cfg_obj_chk(server_ini(st), ini, err) < 0) sim_fail(reply, err);
}

// Deleting an entry or object that does not exist is not a failure.
void cfg_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* ini = need_change(args, reply);
  std::string err;
  if (ini != nullptr && cfg_obj_del(server_ini(st), ini, err) < 0) sim_fail(reply, err);
}

// Configures the server's log from the file as it is now; a setting it
// refuses is noted in the log itself.
void reconfigure_log(const SimState& st) {
  std::string err;
  if (st.log != nullptr && sim_log_open(st.log, st.home, err) < 0) sim_log(st, err);
}

// The server rereads its configuration file, all of it or the sections of
// one object (and instance). A file that does not read to its end, or an
// object that it does not hold, is refused; a reload is noted in the log,
// and one of everything or of the log's section configures the log anew.
void cfg_reload(SimState& st, const TqxObj* args, SimReply& reply) {
  CfgTbl tbl;
  const CfgReadResult rd = cfg_read_tbl(server_ini(st), tbl);
  if (rd.end == CfgReadEnd::stopped) {
    sim_fail(reply, "Configuration file " + server_ini(st) + ": bad line " + std::to_string(rd.line));
    return;
  }
  if (rd.end == CfgReadEnd::unreadable) {
    sim_fail(reply, "Cannot read " + server_ini(st) + ": " + Kut_errno_text(rd.error));
    return;
  }
  const std::string object = sim_text(args, "argchr1");
  const std::string instance = sim_text(args, "argchr2");
  if (object.empty()) {
    reconfigure_log(st);
    sim_log(st, "configuration reloaded");
    return;
  }
  for (const CfgSection& sec : tbl) {
    if (Kut_strccmp(sec.name, object) == 0 && (instance.empty() || Kut_strccmp(sec.instance, instance) == 0)) {
      if (Kut_strccmp(object, SIM_LOG_SECTION) == 0 || Kut_strccmp(object, "COMMON") == 0) reconfigure_log(st);
      sim_log(st, "configuration of " + object + (instance.empty() ? "" : ":" + instance) + " reloaded");
      return;
    }
  }
  sim_fail(reply, "This object does not exist: " + object + (instance.empty() ? "" : ":" + instance));
}

// The INI file is the store of these operations: those that change it write
// it themselves, and none touches the state.
constexpr SimOp kOps[] = {
    {ADM_CFGLIST, cfg_list, SimEffect::reads},
    {ADM_CFGGET, cfg_get, SimEffect::reads},
    {ADM_CFGSET, cfg_set, SimEffect::reads},
    {ADM_CFGCHECK, cfg_check, SimEffect::reads},
    {ADM_CFGDEL, cfg_delete, SimEffect::reads},
    {ADM_CFGRLD, cfg_reload, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_config() { return kOps; }
