// Database operations: the field descriptions of the server's tables, the
// inbound and outbound logs read page by page, outbound entries marked
// deleted, the members of a group, and whether the caller is an
// administrator (which decides whose entries the logs show).

#include <algorithm>

#include "common/cm_reqid.h"
#include "common/fldtag.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/dbs_tables.h"
#include "sim/handlers.h"
#include "sim/reqlog.h"
#include "util/kut_string.h"

namespace {

// A bag of obj-dbfld, one per field of the table, in table order.
void dbs_fields(SimState& /*st*/, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  const SimDbTable* table = sim_find_db_table(name);
  if (table == nullptr) {
    sim_fail(reply, "Unknown database " + name);
    return;
  }
  reply.obj = sim_db_fields(*table);
}

// A query's filter: its tags must name fields of the table.
struct Filter {
  TqxPtr fields;
  const TqxObj* tags = nullptr;

  bool load(const char* table, const TqxObj* query, SimReply& reply) {
    fields = sim_db_fields(*sim_find_db_table(table));
    tags = Tqx_Get_List(query, "ltags");
    std::string err;
    if (cm_fld_tag_validate(tags, fields.get(), err) == 0) return true;
    while (!err.empty() && err.back() == '\n') err.pop_back();
    sim_fail(reply, err);
    return false;
  }
  bool matches(const TqxObj* entry) const { return cm_fld_tag_match_obj(entry, tags, fields.get()) == 1; }
};

SimLogRead read_of(const TqxObj* query) {
  return {Tqx_Get_Enum(query, "rcmd"), Tqx_Get_Long(query, "seqno"), Tqx_Get_Word(query, "num")};
}

bool same_user(const TqxObj* entry, const std::string& user) {
  return Kut_strccmp(CmText{Tqx_Get_Char(entry, "clientid")}, user) == 0;
}

// Answers a read: the entries found, nothing at the end of the log, or, for
// one entry asked by its number, a failure naming it.
void answer(const SimLogRead& read, const std::vector<const TqxObj*>& found, const std::string& missing,
            SimReply& reply) {
  if (found.empty() && read.rcmd == kPbcEqual) {
    sim_fail(reply, missing);
    return;
  }
  reply.obj = sim_log_copies(found);
}

void ilog_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* query = sim_arg_obj(args, "obj-reqstat", reply, "No query given");
  Filter filter;
  if (query == nullptr || !filter.load("ilog", query, reply)) return;
  const bool all = Tqx_Get_Bool(query, "all") == 1;
  const bool admin = sim_caller_is_admin(st);
  auto keep = [&](const TqxObj* e) {
    return (all || Tqx_Get_Bool(e, "deleted") != 1) && (admin || same_user(e, st.caller)) && filter.matches(e);
  };
  const SimLogRead read = read_of(query);
  std::vector<const TqxObj*> found;
  std::string err;
  if (sim_log_read(st.ilog, read, keep, found, err) != 0) return sim_fail(reply, err);
  answer(read, found, "Entry " + std::to_string(read.key) + " not found", reply);
}

void ilog_count(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  const auto n = std::count_if(st.ilog.begin(), st.ilog.end(), [&](const TqxPtr& e) {
    return Tqx_Get_Bool(e.get(), "deleted") != 1 && sim_log_allowed(st, e.get());
  });
  reply.obj = sim_number(static_cast<int32_t>(n));
}

// The text of the request a query names, for messages.
std::string query_id(const TqxObj* query, int32_t reqtype) {
  TqxPtr id(Tqx_Build_Obj("obj-reqid"));
  Tqx_Set_Long(id.get(), "seqno", Tqx_Get_Long(query, "seqno"));
  Tqx_Set_Enum(id.get(), "reqtype", reqtype);
  Tqx_Set_Char(id.get(), "appref", Tqx_Get_Char(query, "appref"));
  return cm_reqid_to_str(id.get());
}

// Requests (or, for req-group, groups) of the outbound log. Group members
// are left out of ranges unless detail is asked for; a user limits the
// entries to that user's, and a caller who is not an administrator only
// ever sees their own.
void olog_list(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* query = sim_arg_obj(args, "obj-reqstat", reply, "No query given");
  Filter filter;
  if (query == nullptr || !filter.load("olog", query, reply)) return;
  const int32_t reqtype = Tqx_Get_Enum(query, "reqtype") == kReqGroup ? kReqGroup : kReqRegular;
  const bool group = reqtype == kReqGroup;
  const bool all = Tqx_Get_Bool(query, "all") == 1;
  const bool detail = Tqx_Get_Bool(query, "detail") == 1;
  const std::string user = sim_text(query, "clientid");
  const std::string appref = sim_text(query, "appref");
  const bool admin = sim_caller_is_admin(st);
  const SimLogRead read = read_of(query);
  const bool range = read.rcmd != kPbcEqual;
  auto keep = [&](const TqxObj* e) {
    if (sim_olog_is_group(e) != group) return false;
    if (range && !detail && Tqx_Get_Word(e, "memno") > 0) return false;
    if (!all && sim_olog_deleted(e)) return false;
    if (!user.empty() && !same_user(e, user)) return false;
    if (!appref.empty() && sim_text(e, "appref") != appref) return false;
    return (admin || same_user(e, st.caller)) && filter.matches(e);
  };
  std::vector<const TqxObj*> found;
  std::string err;
  // A request known by its reference has no number to start from.
  SimLogRead where = read;
  if (!appref.empty() && !range) where = {kPbcFirst, 0, read.num};
  if (sim_log_read(st.olog, where, keep, found, err) != 0) return sim_fail(reply, err);
  answer(read, found, "Request " + query_id(query, reqtype) + " not found", reply);
}

// The member of a group that the request id numbers; nothing past the last
// member.
void olog_exreq(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* reqid = sim_arg_obj(args, "obj-reqid", reply, "No request id given");
  if (reqid == nullptr) return;
  TqxPtr group_id(Tqx_Copy_Obj(reqid));
  Tqx_Set_Enum(group_id.get(), "reqtype", kReqGroup);
  Tqx_Set_Word(group_id.get(), "memno", 0);
  const TqxObj* group = sim_olog_find(st, group_id.get());
  if (group == nullptr || !sim_log_allowed(st, group)) {
    return sim_fail(reply, "Request " + cm_reqid_to_str(group_id.get()) + " not found");
  }
  if (const TqxObj* member = sim_olog_find(st, reqid); member != nullptr) reply.obj.reset(Tqx_Copy_Obj(member));
}

// Marks a finished request, or a finished group with its members, deleted.
void olog_delete(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* reqid = sim_arg_obj(args, "obj-reqid", reply, "No request id given");
  if (reqid == nullptr) return;
  const std::string id = cm_reqid_to_str(reqid);
  TqxObj* entry = sim_olog_find(st, reqid);
  if (entry == nullptr) return sim_fail(reply, "Request " + id + " not found");
  if (!sim_log_allowed(st, entry)) return sim_fail(reply, "Permission denied");
  if (Tqx_Get_Bool(entry, "done") != 1) return sim_fail(reply, "Request " + id + " is still queued");
  sim_olog_mark_deleted(entry, st.caller);
  if (sim_olog_is_group(entry)) {
    for (TqxObj* m : sim_olog_members(st, Tqx_Get_Long(entry, "gseqno"))) sim_olog_mark_deleted(m, st.caller);
  }
}

void user_admin(SimState& st, const TqxObj* /*args*/, SimReply& reply) {
  reply.obj = sim_yesno(sim_caller_is_admin(st));
}

constexpr SimOp kOps[] = {
    {ADM_DBSFLD, dbs_fields, SimEffect::reads},
    {ADM_DBSILL, ilog_list, SimEffect::reads},
    {ADM_DBSICT, ilog_count, SimEffect::reads},
    {ADM_DBSODL, olog_delete, SimEffect::changes},
    {ADM_DBSOLL, olog_list, SimEffect::reads},
    {ADM_DBSOEX, olog_exreq, SimEffect::reads},
    {ADM_USRADMIN, user_admin, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_dbs() { return kOps; }
