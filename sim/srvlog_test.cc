// The simulated server's own log, on a sample installation of its own: what
// requests write lands in spool/logs/zemsrv.log through the utlog, which
// starts anew on `log -c`, at its size and line limits and at its cycle
// times, as the server's INI entries configure it.
#include "sim/srvlog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "sim/sim_test_home.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kNoon = 1767614400;  // 2026/01/05 12:00:00 UTC
const std::string kSample =
    "01/05 09.00.00.000: server started\n01/05 09.00.01.000: 5 devices, 2 classes\n"
    "01/05 09.12.44.000: job 101 sent to 555-0150\n";

class SrvLogTest : public SimHomeTest {
 protected:
  // The clock first: the log's cycle times count from the server's now.
  void SetUp() override {
    sim_set_clock(kNoon);
    SimHomeTest::SetUp();
  }
  void TearDown() override {
    sim_set_clock(-1);
    SimHomeTest::TearDown();
  }

  // Reloads one section of the server's configuration (the server notes it
  // in its log).
  SimReply reload(const char* object) {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Char(req.get(), "argchr1", object);
    return run(ADM_CFGRLD, req);
  }
  // Sets an entry of the server's section in its INI file.
  void set(const char* entry, const char* value) {
    TqxPtr ini(Tqx_Build_Obj("obj-ini"));
    Tqx_Set_Char(ini.get(), "objname", SIM_LOG_SECTION);
    Tqx_Set_Char(ini.get(), "cfgname", entry);
    Tqx_Set_Char(ini.get(), "cfgdata", value);
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Obj(req.get(), "argvobj", std::move(ini));
    ASSERT_EQ(SIM_OK, run(ADM_CFGSET, req).result);
  }
  std::string file(const char* name) { return slurp(fs::path(cm_path_logs_dir(home_)) / name); }
};

// A request's line goes after what the file held, stamped with the server's
// clock; `log -c` makes the file copy 0 and the next line starts a new one.
TEST_F(SrvLogTest, RequestsLandInTheLogAndCyclingAgesIt) {
  EXPECT_EQ(5, utlog_get_max_logs(&log_));  // log-max-files of the sample
  ASSERT_EQ(SIM_OK, reload("Fax").result);
  EXPECT_EQ(kSample + "01/05 12.00.00.000: configuration of Fax reloaded\n", file("zemsrv.log"));

  ASSERT_EQ(SIM_OK, run(ADM_LOGCLR).result);
  EXPECT_EQ("", file("zemsrv.log"));
  EXPECT_EQ(kSample + "01/05 12.00.00.000: configuration of Fax reloaded\n", file("zemsrv-0.log"));
  ASSERT_EQ(SIM_OK, reload("Fax").result);
  EXPECT_EQ("01/05 12.00.00.000: configuration of Fax reloaded\n", file("zemsrv.log"));
  EXPECT_EQ(1, utlog_get_cycles(&log_));
}

// The limits come from the server's section when it is reloaded: the
// sample file (3 lines, 105 bytes) is at a limit of 3 lines or 100 bytes,
// so the next line starts a new file; at a cycle time the file starts anew
// with the next line after it.
TEST_F(SrvLogTest, LimitsAndCycleTimesFromTheConfiguration) {
  struct Case {
    const char* entry;
    const char* value;
    int32_t later;  // seconds after noon of the next line
    bool cycles;
  };
  const Case cases[] = {
      {"log-max-lines", "3", 0, true},    {"log-max-lines", "5", 0, false},
      {"log-max-size", "100", 0, true},   {"log-max-size", "1k", 0, false},
      {"log-cycle-times", "0 13 * * *", 3600, true}, {"log-cycle-times", "0 13 * * *", 3599, false},
  };
  for (const Case& c : cases) {
    SetUp();
    set(c.entry, c.value);
    ASSERT_EQ(SIM_OK, reload(SIM_LOG_SECTION).result);
    sim_set_clock(kNoon + c.later);
    ASSERT_EQ(SIM_OK, reload("Fax").result);
    EXPECT_EQ(c.cycles, fs::exists(fs::path(cm_path_logs_dir(home_)) / "zemsrv-0.log")) << c.entry << c.value;
    EXPECT_EQ(c.cycles ? 1 : 0, utlog_get_cycles(&log_)) << c.entry << c.value;
    TearDown();
  }
}

// A setting the log refuses is noted in the log (on one line, as the line
// length allows); the others still apply.
TEST_F(SrvLogTest, RefusedSettingIsNoted) {
  set("log-cycle-times", "60 * * * *");
  set("log-max-files", "2");
  set("log-line-length", "200");
  ASSERT_EQ(SIM_OK, reload(SIM_LOG_SECTION).result);
  EXPECT_EQ(2, utlog_get_max_logs(&log_));
  EXPECT_EQ(200, utlog_get_line_len(&log_));
  EXPECT_NE(std::string::npos,
            file("zemsrv.log").find(": " + cm_path_sysini_file(home_) + ": log-cycle-times: invalid value 60 in minutes field\n"))
      << file("zemsrv.log");
}

}  // namespace
