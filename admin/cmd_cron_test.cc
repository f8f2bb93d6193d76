/*
 * Checks the cron command's text helpers, its option rows and its line reader against fixed cases.
 * CronText tests pin TZ to UTC while they run, so that crn_entry_text and crn_time_text give the
 * same local times on every machine, and they put the caller's zone back afterwards. The option
 * test feeds letters straight through adm_apply_option on crn_options.rows. The line tests write
 * text into a pipe and call CronLines::next until it stops returning 1.
 */
#include "admin/cmd_cron.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Local times in these tests are read in UTC.
class CronText : public ::testing::Test {
 protected:
  // Both the value and whether TZ was set at all are saved, because an unset TZ and an empty one
  // are different states; tzset makes the C library reread TZ before any local-time conversion.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz != nullptr ? tz : "";
    had_ = tz != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // Restores exactly the prior state, either the saved value or no TZ at all, then calls tzset
  // again so later tests see the caller's zone.
  void TearDown() override {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // A null flds or what leaves that field unset, which is how the tests get absent texts; crontime
  // is always set, so the special values 0 and -1 can be passed.
  static TqxPtr entry(const char* flds, const char* what, int32_t t) {
    TqxPtr cron(Tqx_Build_Obj("obj-cron"));
    if (flds != nullptr) Tqx_Set_Char(cron.get(), "cronflds", flds);
    if (what != nullptr) Tqx_Set_Char(cron.get(), "cronwhat", what);
    Tqx_Set_Time(cron.get(), "crontime", t);
    return cron;
  }

 private:
  std::string saved_;
  bool had_ = false;
};

constexpr int32_t kMon0830 = 1767601800;  // 2026/01/05 08:30:00, a Monday
constexpr std::time_t kSat = 1767398400;  // 2026/01/03 00:00:00, a Saturday

// Levels 0 and 1 give the same plain text; every level from 2 up adds the bracketed weekday and
// time, as shown here at 2 and at 5.
TEST_F(CronText, EntryAtEachLevel) {
  const TqxPtr cron = entry("30 8 * * 1-5", "report daily", kMon0830);
  EXPECT_EQ("30 8 * * 1-5 report daily", crn_entry_text(cron.get(), 0));
  EXPECT_EQ("30 8 * * 1-5 report daily", crn_entry_text(cron.get(), 1));
  EXPECT_EQ("[Mon 2026/01/05 08:30:00] 30 8 * * 1-5 report daily", crn_entry_text(cron.get(), 2));
  EXPECT_EQ("[Mon 2026/01/05 08:30:00] 30 8 * * 1-5 report daily", crn_entry_text(cron.get(), 5));
}

TEST_F(CronText, AbsentTextsAndSpecialTimes) {
  // No action still leaves the blank between the two texts.
  EXPECT_EQ("0 2 * * * ", crn_entry_text(entry("0 2 * * *", nullptr, -1).get(), 0));
  // With neither text set, only the separating blank is left.
  EXPECT_EQ(" ", crn_entry_text(entry(nullptr, nullptr, -1).get(), 1));
  // 0 is now, on today's weekday.
  EXPECT_EQ("[Sat now] * * * * * x", crn_entry_text(entry("* * * * *", "x", 0).get(), 2, kSat));
  // For -1 the weekday still comes from the time itself, one second before the epoch (a Wednesday
  // in UTC), and not from now's Saturday.
  EXPECT_EQ("[Wed -1] * * * * * x", crn_entry_text(entry("* * * * *", "x", -1).get(), 2, kSat));
  EXPECT_EQ("2026/01/03 00:00:00", crn_time_text(kSat));
}

// Each -v adds one, so three give 3; -n with text that is not a number still returns 0 and sets
// count to 0; -T keeps a pointer to the argument as typed; the flag letters only set their bools.
TEST(CronOptions, VerboseCountsAndSteps) {
  CronSettings c;
  std::string err;
  for (char letter : {'v', 'v', 'v'}) EXPECT_EQ(0, adm_apply_option(crn_options.rows, c, letter, nullptr, err));
  EXPECT_EQ(3, c.verbose);
  EXPECT_EQ(0, adm_apply_option(crn_options.rows, c, 'n', "12", err));
  EXPECT_EQ(12, c.count);
  EXPECT_EQ(0, adm_apply_option(crn_options.rows, c, 'n', "x", err));
  EXPECT_EQ(0, c.count);
  EXPECT_EQ(0, adm_apply_option(crn_options.rows, c, 'T', "1200", err));
  EXPECT_STREQ("1200", c.when);
  for (char letter : {'a', 'd', 'l', 't'}) EXPECT_EQ(0, adm_apply_option(crn_options.rows, c, letter, nullptr, err));
  EXPECT_TRUE(c.add && c.del && c.list && c.test);
}

// The lines a pipe holding text gives, and how it ends.
std::vector<std::string> lines_of(const std::string& text, std::string& err, int& last) {
  // All the text is written and the write end closed before reading, so the reader meets end of
  // input right after the text; last keeps next's final result, 0 at the end and -1 for a refused
  // line.
  int fds[2];
  EXPECT_EQ(0, ::pipe(fds));
  EXPECT_EQ(static_cast<ssize_t>(text.size()), ::write(fds[1], text.data(), text.size()));
  ::close(fds[1]);
  CronLines lines(fds[0]);
  std::vector<std::string> out;
  std::string line;
  while ((last = lines.next(line, err)) == 1) out.push_back(line);
  ::close(fds[0]);
  return out;
}

// Comment lines and blank-only lines vanish; trailing blanks, the tab and the \r are stripped but
// leading blanks stay; the final "#end" has no newline and is still skipped as a comment before
// next returns 0.
TEST(CronLines, CommentsAndBlanksAreSkippedTrailingBlanksRemoved) {
  std::string err;
  int last = 0;
  EXPECT_EQ((std::vector<std::string>{"0 2 * * * cleanup", "  5 * * * *  x"}),
            lines_of("# table\n\n0 2 * * * cleanup  \t\n   \n  5 * * * *  x\r\n#end", err, last));
  EXPECT_EQ(0, last);
}

TEST(CronLines, AnOverlongLineIsRefusedNotSplit) {
  std::string err;
  int last = 0;
  const std::string fits(CRN_LINE_MAX, '1');
  EXPECT_EQ(std::vector<std::string>{fits}, lines_of(fits + "\n", err, last));
  EXPECT_EQ(0, last);
  EXPECT_EQ(std::vector<std::string>{"0 1 * * *"},
            lines_of("0 1 * * *\n#\n" + fits + "1\n0 3 * * *\n", err, last));
  EXPECT_EQ(-1, last);
  EXPECT_EQ("line 3 of the input is longer than 255 characters", err);
}

}  // namespace
