/*
 * Drives the cron handlers through run against a sample installation whose crontab holds three
 * entries. TZ is forced to UTC so that the times in the expectations agree with the stamps crn_try
 * writes to the cron log. cron_args wraps one obj-cron in a request. The tests cover testing and
 * chaining a schedule, the errors it can give, adding to and emptying the table with the file on
 * disk following, and running what is due.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/cron.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

constexpr int32_t kMon1200 = 1767614400;  // 2026/01/05 12:00:00 UTC, a Monday

// crontime defaults to -1, which crn_test reads as now and crn_add as "fire next after now".
TqxPtr cron_args(const char* flds, int32_t t = -1) {
  TqxPtr entry(Tqx_Build_Obj("obj-cron"));
  Tqx_Set_Char(entry.get(), "cronflds", flds);
  Tqx_Set_Time(entry.get(), "crontime", t);
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Obj(req.get(), "argvobj", std::move(entry));
  return req;
}

// A sample installation of its own, read in UTC.
class CronHandlers : public SimHomeTest {
 protected:
  // The previous TZ is kept first so TearDown can put it back, and tzset makes localtime_r see UTC
  // before the home is set up.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    SimHomeTest::SetUp();
  }
  void TearDown() override {
    // The home is torn down before TZ is restored; an empty saved value unsets TZ.
    SimHomeTest::TearDown();
    if (saved_tz_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", saved_tz_.c_str(), 1);
    }
    ::tzset();
  }

  std::string saved_tz_;
};

// The fields come back with colons and runs of spaces turned into single spaces. From 12:00 the
// answer is 12:15, and sending that answer back gives 12:30, because its crontime becomes the new
// start.
TEST_F(CronHandlers, TestAnswersTheNextTimeAndChainsFromIt) {
  SimReply r = run(ADM_CRNTST, cron_args("!15 9-17:::1-5   poll  now", kMon1200));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  EXPECT_EQ("!15 9-17 * * 1-5", sim_text(r.obj.get(), "cronflds"));
  EXPECT_EQ("poll now", sim_text(r.obj.get(), "cronwhat"));
  EXPECT_EQ(kMon1200 + 15 * 60, Tqx_Get_Time(r.obj.get(), "crontime"));
  TqxPtr again(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Obj(again.get(), "argvobj", TqxPtr(Tqx_Copy_Obj(r.obj.get())));
  r = run(ADM_CRNTST, again);
  EXPECT_EQ(kMon1200 + 30 * 60, Tqx_Get_Time(r.obj.get(), "crontime"));

  // Without a time, and at time 0, the next time after now.
  for (int32_t t : {-1, 0}) {
    // Both -1 and 0 go through or_now to now, so the answer lies after sim_now().
    r = run(ADM_CRNTST, cron_args("* * * * *", t));
    EXPECT_GT(Tqx_Get_Time(r.obj.get(), "crontime"), sim_now()) << t;
  }
}

// The first two fail while compiling; the third compiles, but Kut_cron_next finds no time, so
// next_time fails the reply.
TEST_F(CronHandlers, TestRefusesWhatCannotFire) {
  const std::pair<const char*, const char*> cases[] = {
      {"60 * * * *", "invalid value 60 in minutes field"},
      {"0 0 * * 5-1", "invalid range 5-1 in week days field"},
      {"0 0 30 2 *", "cron entry 0 0 30 2 * never fires"},
  };
  for (const auto& [flds, msg] : cases) {
    const SimReply r = run(ADM_CRNTST, cron_args(flds));
    EXPECT_EQ(SIM_FAILED, r.result) << flds;
    EXPECT_EQ(msg, r.errmsg);
  }
  // A request with no argvobj fails in sim_arg_obj before anything is compiled.
  EXPECT_EQ("No cron entry supplied", run(ADM_CRNTST, TqxPtr(Tqx_Build_Obj("obj-reqadm"))).errmsg);
}

TEST_F(CronHandlers, AddDeleteAndTheTableOnDisk) {
  // A given crontime is kept as it is, and the table grows from three to four. The file lists the
  // fields and command of each entry, with the new one last and normalised.
  ASSERT_EQ(SIM_OK, run(ADM_CRNADD, cron_args("5  4 * * *   rotate   logs", kMon1200)).result);
  EXPECT_EQ(4u, st_.crontab.size());
  EXPECT_EQ(kMon1200, Tqx_Get_Time(st_.crontab.back().get(), "crontime"));
  EXPECT_EQ("0 2 * * * cleanup spool\n30 8 * * 1-5 report daily\n0 0 1 * * cycle logs\n5 4 * * * rotate logs\n",
            slurp(cm_path_crontab_file(home_)));
  // An entry that does not compile is refused, and the table keeps four.
  EXPECT_EQ(SIM_FAILED, run(ADM_CRNADD, cron_args("x")).result);
  EXPECT_EQ(4u, st_.crontab.size());
  // Emptying the table also empties the file, and listing an empty table answers no object.
  ASSERT_EQ(SIM_OK, run(ADM_CRNDEL, nullptr).result);
  EXPECT_TRUE(st_.crontab.empty());
  EXPECT_EQ("", slurp(cm_path_crontab_file(home_)));
  EXPECT_EQ(nullptr, run(ADM_CRNGET, nullptr).obj);
}

TEST_F(CronHandlers, TryRunsTheEntriesDueAndMovesEveryEntryOn) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  // 02:00:59 rounds down to the minute 02:00:00. Only the 2 o'clock entry has that minute as its
  // next time after 01:59, so one line is logged. Every entry then moves to its next time after
  // 02:00:59: the next day's 02:00 and that day's 08:30.
  Tqx_Set_Time(req.get(), "argtime", 1767664800 + 59);  // 2026/01/06 02:00:59
  ASSERT_EQ(SIM_OK, run(ADM_CRNTRY, req).result);
  EXPECT_EQ("2026/01/06 02:00:00 cron: cleanup spool\n", slurp(sim_cron_log_path(home_)));
  EXPECT_EQ(1767664800 + 86400, Tqx_Get_Time(st_.crontab[0].get(), "crontime"));
  EXPECT_EQ(1767688200, Tqx_Get_Time(st_.crontab[1].get(), "crontime"));  // 2026/01/06 08:30
  // Nothing due: nothing run.
  Tqx_Set_Time(req.get(), "argtime", 1767664800 + 60);
  // At 02:01:00 no entry is due, so ran stays empty and the log is not touched.
  ASSERT_EQ(SIM_OK, run(ADM_CRNTRY, req).result);
  EXPECT_EQ("2026/01/06 02:00:00 cron: cleanup spool\n", slurp(sim_cron_log_path(home_)));
}

}  // namespace
