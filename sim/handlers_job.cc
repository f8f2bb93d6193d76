// Job operations on the queue: the queued requests of the outbound log
// (sim_job_queue). A request id names one request, a member of a group, or a group (then
// every member still queued). A job being sent is left alone unless a cancel
// forces it; a caller who is not an administrator may only touch their own.

#include <optional>
#include <string>
#include <vector>

#include "common/cm_codes.h"
#include "common/cm_reqid.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/reqlog.h"

namespace {

// The jobs a request id names, or none with the reply failed.
struct Jobs {
  TqxObj* entry = nullptr;     // the request or group named
  std::vector<TqxObj*> queued;  // the requests still queued among them
  std::string id;              // the id as text, for messages
};

bool find_jobs(SimState& st, const TqxObj* reqid, Jobs& jobs, SimReply& reply) {
  jobs.id = cm_reqid_to_str(reqid);
  jobs.entry = sim_olog_find(st, reqid);
  if (jobs.entry == nullptr) {
    sim_fail(reply, "Request " + jobs.id + " not found");
    return false;
  }
  if (!sim_log_allowed(st, jobs.entry)) {
    sim_fail(reply, "Permission denied");
    return false;
  }
  std::vector<TqxObj*> named = {jobs.entry};
  if (sim_olog_is_group(jobs.entry)) named = sim_olog_members(st, Tqx_Get_Long(jobs.entry, "gseqno"));
  for (TqxObj* job : named) {
    if (sim_olog_queued(job)) jobs.queued.push_back(job);
  }
  if (jobs.queued.empty()) {
    sim_fail(reply, "Request " + jobs.id + " is not queued");
    return false;
  }
  return true;
}

bool sending(const TqxObj* job) { return Tqx_Get_Word(job, "rresult") == SIM_RRES_SENDING; }

// Refuses when one of the jobs is being sent.
bool none_sending(const Jobs& jobs, SimReply& reply) {
  for (const TqxObj* job : jobs.queued) {
    if (sending(job)) {
      sim_fail(reply, "Request " + jobs.id + " is being sent");
      return false;
    }
  }
  return true;
}

void set_results(TqxObj* job, int32_t aresult, int32_t rresult) {
  if (aresult >= 0) {
    Tqx_Set_Word(job, "aresult", aresult);
    Tqx_Set_Char(job, "aresstr", std::string(cm_aresult_to_str(aresult)).c_str());
  }
  Tqx_Set_Word(job, "rresult", rresult);
  Tqx_Set_Char(job, "rresstr", std::string(cm_rresult_to_str(rresult)).c_str());
  Tqx_Set_Time(job, "stattime", sim_now());
}

// After its members changed, a group's counts follow.
void recount(SimState& st, const Jobs& jobs) {
  for (const TqxObj* job : jobs.queued) {
    if (Tqx_Get_Word(job, "memno") <= 0) continue;
    TqxPtr group_id(Tqx_Build_Obj("obj-reqid"));
    Tqx_Set_Long(group_id.get(), "seqno", Tqx_Get_Long(job, "gseqno"));
    Tqx_Set_Enum(group_id.get(), "reqtype", kReqGroup);
    if (TqxObj* group = sim_olog_find(st, group_id.get())) sim_olog_count_members(st, group);
  }
}

// Cancels the jobs; one being sent only when forced (argbool). Answers the
// entry named, as it is now.
void job_cancel(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* reqid = sim_arg_obj(args, "obj-reqid", reply, "No request id given");
  Jobs jobs;
  if (reqid == nullptr || !find_jobs(st, reqid, jobs, reply)) return;
  if (Tqx_Get_Bool(args, "argbool") != 1 && !none_sending(jobs, reply)) return;
  for (TqxObj* job : jobs.queued) {
    set_results(job, sending(job) ? SIM_ARES_CANCEL_SEND : SIM_ARES_CANCEL_IDLE, SIM_RRES_CANCEL);
    Tqx_Set_Bool(job, "done", 1);
    Tqx_Set_Time(job, "etime", sim_now());
  }
  recount(st, jobs);
  reply.obj.reset(Tqx_Copy_Obj(jobs.entry));
}

// Tries the jobs again now.
void job_try(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* reqid = sim_arg_obj(args, "obj-reqid", reply, "No request id given");
  Jobs jobs;
  if (reqid == nullptr || !find_jobs(st, reqid, jobs, reply) || !none_sending(jobs, reply)) return;
  for (TqxObj* job : jobs.queued) {
    Tqx_Set_Time(job, "sendtime", sim_now());
    set_results(job, -1, SIM_RRES_QUEUED);
  }
}

// The changes an envelope asks for (read through the envelope's own
// fields, which live in its destinations, cover and parameters).
struct Change {
  std::optional<std::string> tofnum, queue, priority, subject;
  int32_t sendtime = -1;

  static std::optional<std::string> text(const TqxObj* env, const char* field) {
    char buf[TQX_BUFSZ];
    const char* value = Tqx_Get(env, field, buf);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  }

  // False with the reply failed when a change cannot be made.
  bool read(const SimState& st, const TqxObj* env, SimReply& reply) {
    tofnum = text(env, "tofnum");
    queue = text(env, "queue");
    priority = text(env, "priority");
    subject = text(env, "subject");
    if (std::optional<std::string> when = text(env, "sendtime")) sendtime = Tqx_Str_To_Time(when->c_str());
    if (sendtime == 0) sendtime = sim_now();
    if (queue && sim_find(st, &SimState::queues, *queue) == nullptr) {
      sim_fail(reply, "Destination " + *queue + " does not exist");
      return false;
    }
    if (priority && cm_prior_ok(*priority) == 0) {
      sim_fail(reply, "Invalid priority " + *priority);
      return false;
    }
    if (!tofnum && !queue && !priority && !subject && sendtime == -1) {
      sim_fail(reply, "Nothing to change");
      return false;
    }
    return true;
  }

  void apply(TqxObj* job) const {
    if (tofnum) Tqx_Set_Char(job, "tofnum", tofnum->c_str());
    // A job sent elsewhere waits for the new destination, as assigned to it.
    if (queue) {
      Tqx_Set_Char(job, "queue", queue->c_str());
      Tqx_Set_Char(job, "asgque", queue->c_str());
    }
    if (subject) Tqx_Set_Char(job, "subject", subject->c_str());
    if (priority) {
      Tqx_Set_Char(job, "priority", priority->c_str());
      Tqx_Set_Word(job, "prilevel", cm_prior_fr_str(*priority));
    }
    if (sendtime != -1) Tqx_Set_Time(job, "sendtime", sendtime);
    set_results(job, SIM_ARES_MODIFY_IDLE, Tqx_Get_Word(job, "rresult"));
  }
};

void job_modify(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* change_obj = sim_arg_obj(args, "obj-modify", reply, "No change given");
  if (change_obj == nullptr) return;
  const TqxObj* reqid = Tqx_Get_Obj(change_obj, "reqidptr");
  const TqxObj* env = Tqx_Get_Obj(change_obj, "envptr");
  if (reqid == nullptr || env == nullptr) return sim_fail(reply, "No request id or envelope given");
  Jobs jobs;
  Change change;
  if (!find_jobs(st, reqid, jobs, reply) || !none_sending(jobs, reply) || !change.read(st, env, reply)) return;
  for (TqxObj* job : jobs.queued) change.apply(job);
}

constexpr SimOp kOps[] = {
    {ADM_JOBTRY, job_try, SimEffect::changes},
    {ADM_JOBCAN, job_cancel, SimEffect::changes},
    {ADM_JOBMOD, job_modify, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_job() { return kOps; }
