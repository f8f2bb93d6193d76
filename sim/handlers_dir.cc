// Address directory operations: the data sources the server consults, each
// an obj-datasource of kind ldap, sync or db with its settings. The fields a
// data source has are described to clients by the "datasource" table of the
// field descriptions (sim/dbs_tables.cc).

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

bool known_kind(int32_t kind) { return kind == kLdap || kind == kSync || kind == kDb; }

// The data source of the request, checked: a known kind. Its password "!"
// means none. Null after failing the reply.
TqxPtr checked_source(const TqxObj* args, SimReply& reply) {
  const TqxObj* given = sim_arg_obj(args, "obj-datasource", reply, "No directory given");
  if (given == nullptr) return nullptr;
  const std::string id = sim_text(given, "sourceid");
  if (id.empty()) {
    sim_fail(reply, "No directory specified");
    return nullptr;
  }
  if (!known_kind(Tqx_Get_Enum(given, "datatype"))) {
    sim_fail(reply, "Invalid directory type for " + id);
    return nullptr;
  }
  TqxPtr source(Tqx_Copy_Obj(given));
  if (sim_text(source.get(), "password") == "!") Tqx_Set_Char(source.get(), "password", nullptr);
  return source;
}

// The user whose list of available directories names the data source, or "".
std::string user_of(const SimState& st, std::string_view id) {
  for (const TqxPtr& user : st.users) {
    for (const TqxObj* dir : TqxItems(Tqx_Get_List(user.get(), "directories"))) {
      if (Kut_strccmp(sim_text(dir, "rname"), id) == 0) return sim_text(user.get(), "clientid");
    }
  }
  return "";
}

void dir_get(SimState& st, const TqxObj* args, SimReply& reply) {
  if (const TqxObj* source = sim_arg_need(st, args, &SimState::datasources, "directory", reply)) {
    reply.obj.reset(Tqx_Copy_Obj(source));
  }
}

void dir_add(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxPtr source = checked_source(args, reply);
  if (source == nullptr) return;
  const std::string id = sim_text(source.get(), "sourceid");
  if (sim_find(st, &SimState::datasources, id) != nullptr) return sim_fail(reply, "Directory " + id + " already exists");
  st.datasources.push_back(std::move(source));
}

// The data source is replaced by the one sent, which the client made from
// the one it fetched.
void dir_update(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxPtr source = checked_source(args, reply);
  if (source == nullptr) return;
  const TqxObj* old = sim_need(st, &SimState::datasources, sim_text(source.get(), "sourceid"), "directory", reply);
  if (old == nullptr) return;
  for (TqxPtr& slot : st.datasources) {
    if (slot.get() == old) slot = std::move(source);
  }
}

void dir_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  TqxObj* source = sim_arg_need(st, args, &SimState::datasources, "directory", reply);
  if (source == nullptr) return;
  const std::string id = sim_text(source, "sourceid");
  if (const std::string user = user_of(st, id); !user.empty()) {
    return sim_fail(reply, "Directory " + id + " is available to user " + user);
  }
  sim_remove(st.datasources, source);
}

void dir_list(SimState& st, const TqxObj*, SimReply& reply) { reply.obj = sim_copy_bag(st.datasources); }

constexpr SimOp kOps[] = {
    {ADM_DIRADD, dir_add, SimEffect::changes},
    {ADM_DIRGET, dir_get, SimEffect::reads},
    {ADM_DIRDEL, dir_delete, SimEffect::changes},
    {ADM_DIRLST, dir_list, SimEffect::reads},
    {ADM_DIRUPD, dir_update, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_dir() { return kOps; }
