// Cron operations: the cron table listed, added to and emptied, a schedule
// tested for the next time it fires, and the entries due at a time run.

#include <cstdio>
#include <ctime>
#include <fstream>

#include "object/adm_codes.h"
#include "sim/cron.h"
#include "sim/handlers.h"

namespace {

// A new obj-cron for a compiled schedule, firing next at t.
TqxPtr entry_of(const KutCron& cron, int32_t t) {
  TqxPtr entry(Tqx_Build_Obj("obj-cron"));
  Tqx_Set_Char(entry.get(), "cronflds", Kut_cron_flds(cron).c_str());
  Tqx_Set_Char(entry.get(), "cronwhat", Kut_cron_what(cron).c_str());
  Tqx_Set_Time(entry.get(), "crontime", t);
  return entry;
}

// The argument entry compiled, or null after failing the reply.
const TqxObj* compiled_arg(const TqxObj* args, KutCron& cron, SimReply& reply) {
  const TqxObj* entry = sim_arg_obj(args, "obj-cron", reply, "No cron entry supplied");
  if (entry == nullptr) return nullptr;
  std::string err;
  if (sim_cron_compile(entry, cron, err) != 0) {
    sim_fail(reply, err);
    return nullptr;
  }
  return entry;
}

// The next time the schedule fires after t, or 0 after failing the reply
// for a schedule that never fires.
int32_t next_time(const KutCron& cron, int32_t t, SimReply& reply) {
  const std::time_t next = Kut_cron_next(cron, t);
  if (next == 0) sim_fail(reply, "cron entry " + Kut_cron_flds(cron) + " never fires");
  return static_cast<int32_t>(next);
}

// A time of the request: none (-1) and 0 both mean now.
int32_t or_now(int32_t t) { return t > 0 ? t : sim_now(); }

void crn_get(SimState& st, const TqxObj* /*args*/, SimReply& reply) { reply.obj = sim_copy_bag(st.crontab); }

// Answers the entry as the server reads it, with the next time it fires
// after its crontime (after now when it has none), so that testing the
// answer again gives the time after that.
void crn_test(SimState& /*st*/, const TqxObj* args, SimReply& reply) {
  KutCron cron;
  const TqxObj* entry = compiled_arg(args, cron, reply);
  if (entry == nullptr) return;
  const int32_t next = next_time(cron, or_now(Tqx_Get_Time(entry, "crontime")), reply);
  if (next != 0) reply.obj = entry_of(cron, next);
}

// Adds the entry as the server reads it; it keeps the time it comes with, or
// fires next after now.
void crn_add(SimState& st, const TqxObj* args, SimReply& reply) {
  KutCron cron;
  const TqxObj* entry = compiled_arg(args, cron, reply);
  if (entry == nullptr) return;
  int32_t t = Tqx_Get_Time(entry, "crontime");
  if (t <= 0 && (t = next_time(cron, sim_now(), reply)) == 0) return;
  st.crontab.push_back(entry_of(cron, t));
}

void crn_del(SimState& st, const TqxObj* /*args*/, SimReply& /*reply*/) { st.crontab.clear(); }

std::string log_line(std::time_t t, const std::string& text) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tm);
  return std::string(stamp) + " cron: " + text + "\n";
}

// Runs the entries whose schedule holds the minute of argtime (now when it
// has none): each run is a line of the cron log. Every entry then fires next
// after that time.
void crn_try(SimState& st, const TqxObj* args, SimReply& reply) {
  const int32_t t = or_now(Tqx_Get_Time(args, "argtime"));
  const int32_t minute = t - t % 60;
  std::string ran;
  for (TqxPtr& entry : st.crontab) {
    KutCron cron;
    std::string err;
    if (sim_cron_compile(entry.get(), cron, err) != 0) continue;
    if (Kut_cron_next(cron, minute - 60) == minute) {
      const std::string what = Kut_cron_what(cron);
      ran += log_line(minute, what.empty() ? Kut_cron_flds(cron) : what);
    }
    Tqx_Set_Time(entry.get(), "crontime", static_cast<int32_t>(Kut_cron_next(cron, t)));
  }
  if (ran.empty()) return;
  const std::string path = sim_cron_log_path(st.home);
  std::ofstream log(path, std::ios::app);
  log << ran;
  log.close();
  if (!log) sim_fail(reply, "cannot write " + path);
}

constexpr SimOp kOps[] = {
    {ADM_CRNGET, crn_get, SimEffect::reads},
    {ADM_CRNTST, crn_test, SimEffect::reads},
    {ADM_CRNADD, crn_add, SimEffect::changes},
    {ADM_CRNDEL, crn_del, SimEffect::changes},
    {ADM_CRNTRY, crn_try, SimEffect::changes},
};

}  // namespace

std::span<const SimOp> sim_ops_cron() { return kOps; }
