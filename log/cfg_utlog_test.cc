/*
 * Tests that cfg_utlog fills in defaults when keys are missing, applies each key when present,
 * returns the kept file count, reports cron text that does not compile, and that dmlog_config adds
 * wrapping on the current log. Each test builds its settings with the settings helper or by
 * pushing entries by hand.
 */
#include "log/cfg_utlog.h"

#include <gtest/gtest.h>

#include "log/utlog_test_util.h"

namespace {

using namespace utlog_test;

CfgList settings(std::initializer_list<std::pair<const char*, const char*>> values) {
  CfgList list;
  for (const auto& [name, value] : values) list.push_back(CfgEnt{name, std::string(value), std::nullopt});
  return list;
}

TEST(CfgUtlog, Defaults) {
  Utlog log;
  // The line length is set to 120 first so that the expected 80 shows cfg_utlog resets it.
  utlog_set_line_len(&log, 120);
  EXPECT_EQ(5, cfg_utlog(CfgList{}, UTLOG_KEEP, &log));
  EXPECT_EQ(5, utlog_get_max_logs(&log));
  EXPECT_EQ(80, utlog_get_line_len(&log));
  EXPECT_EQ(0, utlog_get_size_max(&log));
  EXPECT_EQ(0, utlog_get_lines_max(&log));
  EXPECT_EQ(0, utlog_get_next_cycle(&log));
  EXPECT_EQ(0600u, log.file_mode);
  // The default flags without a user table: the names and the check go.
  EXPECT_EQ(UTLOG_DEFAULT_FLAGS & ~(UTLOG_DPS | UTLOG_CKF), utlog_get_sys_flags(&log));
  // Flags other than UTLOG_KEEP are used as given, so only UTLOG_DTL is left.
  EXPECT_EQ(5, cfg_utlog(CfgList{}, UTLOG_DTL, &log));
  EXPECT_EQ(UTLOG_DTL, utlog_get_sys_flags(&log));
}

TEST(CfgUtlog, Overrides) {
  // The zone and the fake clock at 10:00 make "0 0 * * *" fall due at the next midnight, the
  // following day in UTC.
  ZoneGuard zone("UTC0");
  Utlog log;
  utlog_set_clock(&log, fake_clock);
  fake_now() = utc(2024, 5, 1, 10, 0, 0);
  CfgList list = settings({{"log-max-files", "3"},
                           {"max-logs", "7"},
                           {"log-line-length", "120"},
                           {"log-max-size", "2m"},
                           {"log-max-lines", "1k"},
                           {"log-cycle-times", "0 0 * * *"},
                           {"log-file-mode", "640"},
                           {"log-sys-flags", "+PID,-WRP"}});
  std::string err;
  EXPECT_EQ(7, cfg_utlog(list, UTLOG_KEEP, &log, &err));
  EXPECT_EQ("", err);
  EXPECT_EQ(120, utlog_get_line_len(&log));
  // "2m" is 2 × 1024 × 1024 = 2097152 bytes, and "1k" below is 1024 lines.
  EXPECT_EQ(2097152, utlog_get_size_max(&log));
  EXPECT_EQ(1024, utlog_get_lines_max(&log));
  EXPECT_EQ(std::chrono::system_clock::to_time_t(utc(2024, 5, 2, 0, 0, 0)), utlog_get_next_cycle(&log));
  EXPECT_EQ(0640u, log.file_mode);
  EXPECT_EQ(UTLOG_DTS | UTLOG_TML | UTLOG_PID, utlog_get_sys_flags(&log));

  // A default value from a section without instance counts as well.
  CfgList dflt;
  dflt.push_back(CfgEnt{"log-max-files", std::nullopt, std::string("2")});
  EXPECT_EQ(2, cfg_utlog(dflt, UTLOG_KEEP, &log));

  // Cycle times that do not compile are reported and left unset.
  EXPECT_EQ(5, cfg_utlog(settings({{"log-cycle-times", "61 * * * *"}}), UTLOG_KEEP, &log, &err));
  EXPECT_EQ("log-cycle-times: invalid value 61 in minutes field", err);
}

TEST(CfgUtlog, DefaultLogConfigAddsWrapping) {
  Utlog log;
  Utlog* old = utlog_set_current(&log);
  EXPECT_EQ(4, dmlog_config(settings({{"max-logs", "4"}}), UTLOG_DTS));
  EXPECT_EQ(UTLOG_DTS | UTLOG_WRP, utlog_get_sys_flags(&log));
  dmlog_config(CfgList{}, UTLOG_KEEP);
  EXPECT_EQ(UTLOG_DEFAULT_FLAGS & ~(UTLOG_DPS | UTLOG_CKF), utlog_get_sys_flags(&log));
  utlog_set_current(old);
}

}  // namespace
