/*
 * Tests the cron compiler and the next-time search with GoogleTest. Compile cases check the
 * normalised fields, the action text, the value tables and the exact error messages. Next-time
 * cases run as chains under a time zone set through TZ by ZoneGuard, and each result found becomes
 * the start of the next call. Expected times are built in UTC with timegm, so in the Central
 * European cases the zone's offset shows as shifted UTC hours. The guard must stay alive across
 * the compile and every Kut_cron_next call of a case, because the search reads local time through
 * the C library.
 */
#include "util/kut_cron.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets TZ for the life of the object and restores the old value after.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    // When TZ is unset, old_ stays empty, and the destructor reads that as "unset it again"; a TZ
    // that was set but empty is also restored as unset.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // tzset makes the C library read TZ again right away, so localtime_r and mktime in the code
    // under test see the new zone.
    tzset();
  }
  ~ZoneGuard() {
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    // Without this call the library would keep the test zone's rules after TZ is restored.
    tzset();
  }
  // A copy would restore TZ a second time when it is destroyed.
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  std::string old_;
};

// Central European time with its daylight-saving rules, spelt out so that no
// zone database is needed.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// timegm reads the fields as UTC whatever TZ says, so expected values do not move with the zone
// under test; for example, utc(2024, 3, 31, 1, 0) is 03:00 CEST in the Central European zone.
std::time_t utc(int y, int mo, int d, int h, int mi, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return timegm(&tm);
}

// Returns the error message, or "(compiled)" when the text compiles, so an unexpected success
// shows up in the EXPECT_EQ output instead of an empty message.
std::string compile_error(const std::string& text) {
  KutCron cron;
  std::string err;
  if (Kut_cron_compile(cron, text, err) == 0) return "(compiled)";
  // Also checks that a failed compile left the marker unset.
  EXPECT_NE(KUT_CRON_MARKER, cron.marker) << text;
  return err;
}

// Each row gives the input, the normalised fields and the action text. Colons turn empty fields, a
// leading colon and missing trailing fields into "*": "0::2" gives "0 * 2 * *".
TEST(KutCron, CompileNormalisesFieldsAndAction) {
  struct Case {
    const char* text;
    const char* flds;
    const char* what;
  } cases[] = {
      {"30 2 * * *", "30 2 * * *", ""},
      {"0 2", "0 2 * * *", ""},
      {"0:2:::", "0 2 * * *", ""},
      {":5", "* 5 * * *", ""},
      {"0::2", "0 * 2 * *", ""},
      {"  \t0   2 :3", "0 2 3 * *", ""},
      {"0 4 * * * rotate  now", "0 4 * * *", "rotate now"},
      {"1:2:3:4:5:run \t it  ", "1 2 3 4 5", "run it"},
      {"!15,7 0-5,!12 1,!10 !3 1-5", "!15,7 0-5,!12 1,!10 !3 1-5", ""},
  };
  for (const Case& c : cases) {
    KutCron cron;
    std::string err;
    // ASSERT stops the test at the first input that does not compile, since its fields and action
    // would then be meaningless.
    ASSERT_EQ(0, Kut_cron_compile(cron, c.text, err)) << c.text << ": " << err;
    EXPECT_EQ(KUT_CRON_MARKER, cron.marker);
    EXPECT_EQ(c.flds, Kut_cron_flds(cron)) << c.text;
    EXPECT_EQ(c.what, Kut_cron_what(cron)) << c.text;
  }
}

// A step counts from the field's lowest value: "!10" in days starts at 1 and gives 1, 11, 21 and
// 31, while "!15" in minutes starts at 0.
TEST(KutCron, CompileFillsTheTablesOfValues) {
  KutCron cron;
  ASSERT_EQ(0, Kut_cron_compile(cron, "!15 3,5-7 !10 12 *"));
  std::vector<int> minutes, hours, days;
  for (int v = 0; v < 60; ++v) {
    if (cron.minutes[v]) minutes.push_back(v);
  }
  for (int v = 0; v < 24; ++v) {
    if (cron.hours[v]) hours.push_back(v);
  }
  for (int v = 1; v <= 31; ++v) {
    if (cron.days[v - 1]) days.push_back(v);
  }
  EXPECT_EQ((std::vector<int>{0, 15, 30, 45}), minutes);
  EXPECT_EQ((std::vector<int>{3, 5, 6, 7}), hours);
  EXPECT_EQ((std::vector<int>{1, 11, 21, 31}), days);
  // Months are one-based and stored at value - 1: month 12 is at index 11, and month 1 is at index
  // 0.
  EXPECT_TRUE(cron.months[11]);
  EXPECT_FALSE(cron.months[0]);
  // Only the week-day field was "*", so only wild[4] is set; "!10" in days is not wild, even
  // though it reaches the end of the month.
  EXPECT_EQ((std::array<bool, 5>{false, false, false, false, true}), cron.wild);
  // A wild field still has every value of its table set.
  for (bool w : cron.wdays) EXPECT_TRUE(w);
}

TEST(KutCron, CompileErrors) {
  // 300 digits go past the fields limit, and an action of exactly 255 characters is refused
  // because both texts must stay below 255.
  const std::string long_fields(300, '1');
  const std::string long_action = "0 0 * * * " + std::string(255, 'x');
  // Messages are matched exactly, including the field number or name and the offending value; an
  // overlong number is expected to show only nine digits.
  struct Case {
    std::string text;
    const char* err;
  } cases[] = {
      {"", "empty string"},
      {" \t ", "empty string"},
      {long_fields, "time fields too long"},
      {long_action, "action too long"},
      {"*/5 * * * *", "chars after '*' in field 1"},
      {"0 5* * * *", "chars before '*' in field 2"},
      {"0 0 a * *", "invalid char 'a' in field 3"},
      {"0 0 * ! *", "non-digit follows '!' in field 4"},
      {"0 0 * * !!1", "non-digit follows '!' in field 5"},
      {",1", "non-digit precedes ',' in field 1"},
      {"1,", "non-digit follows ',' in field 1"},
      {"1,!2,-3", "non-digit follows ',' in field 1"},
      {"-1", "non-digit precedes '-' in field 1"},
      {"1-", "non-digit follows '-' in field 1"},
      {"!5-7", "'-' follows ! num in field 1"},
      {"60 * * * *", "invalid value 60 in minutes field"},
      {"0 24", "invalid value 24 in hours field"},
      {"0 0 0 * *", "invalid value 0 in days field"},
      {"0 0 32 * *", "invalid value 32 in days field"},
      {"0 0 * 13 *", "invalid value 13 in months field"},
      {"0 0 * * 7", "invalid value 7 in week days field"},
      {"0 0 * * 5-1", "invalid range 5-1 in week days field"},
      {"0 0 * * 1-1", "invalid range 1-1 in week days field"},
      {"0 3-99", "invalid value 99 in hours field"},
      {"99999999999999", "invalid value 999999999 in minutes field"},
      {"!0 * * * *", "invalid value 0 in minutes field"},
      {"0 !0", "invalid value 0 in hours field"},
      {"0 0 !0 * *", "invalid value 0 in days field"},
      {"0 0 * * !0", "invalid value 0 in week days field"},
      {"!60", "invalid value 60 in minutes field"},
      {"1!2", "invalid character in minutes field"},
      {"1-2-3", "invalid character in minutes field"},
  };
  // compile_error also checks that each failure left the marker unset.
  for (const Case& c : cases) EXPECT_EQ(c.err, compile_error(c.text)) << c.text;
}

// A failed compile must clear what an earlier compile set (the fields, the action and the marker),
// so next and ready return 0 from then on.
TEST(KutCron, FailedCompileLeavesTheScheduleNotCompiled) {
  KutCron cron;
  ASSERT_EQ(0, Kut_cron_compile(cron, "0 4 * * * go"));
  EXPECT_EQ(-1, Kut_cron_compile(cron, "61"));
  EXPECT_EQ("", Kut_cron_flds(cron));
  EXPECT_EQ("", Kut_cron_what(cron));
  EXPECT_EQ(0, Kut_cron_next(cron, utc(2024, 1, 1, 0, 0)));
  EXPECT_EQ(0, Kut_cron_ready(cron, 0, utc(2030, 1, 1, 0, 0)));
}

// Next times, as local times in the zone given; every case runs as a chain:
// each next time is found from the one before.
struct NextCase {
  const char* what;
  const char* zone;
  const char* text;
  // The first start time, passed to Kut_cron_next as t.
  std::time_t from;
  // Each call starts from the result actually returned by the one before, so one wrong step also
  // shifts every later step of its chain.
  std::vector<std::time_t> next;  // 0: none
};

TEST(KutCron, NextTimes) {
  // A chain of {0} expects the schedule never to fire. "0 0 31 4 1" still fires: with both day
  // fields given, either one is enough, and 1 April 2024 is a Monday. In the repeated hour, 02:30
  // local occurs at 00:30 and 01:30 UTC; only the earlier one fires, and the search resumes at
  // 02:31 local, so the next hit is the following day's 02:30 CET. The skipped 02:30 of 31 March
  // fires at 01:30 UTC, which is 03:30 CEST.
  const NextCase cases[] = {
      {"same minute counts as past", "UTC0", "30 2 * * *", utc(2024, 5, 1, 2, 29, 59),
       {utc(2024, 5, 1, 2, 30), utc(2024, 5, 2, 2, 30)}},
      {"strictly after the minute of the time", "UTC0", "30 2 * * *", utc(2024, 5, 1, 2, 30, 0),
       {utc(2024, 5, 2, 2, 30)}},
      {"the first of the month or a Sunday", "UTC0", "0 0 1 * 0", utc(2024, 1, 30, 12, 0),
       {utc(2024, 2, 1, 0, 0), utc(2024, 2, 4, 0, 0), utc(2024, 2, 11, 0, 0)}},
      {"Monday to Friday", "UTC0", "0 0 * * 1-5", utc(2024, 3, 1, 0, 0),  // a Friday
       {utc(2024, 3, 4, 0, 0), utc(2024, 3, 5, 0, 0)}},
      {"every fifteen minutes", "UTC0", "!15 * * * *", utc(2024, 3, 1, 10, 44, 59),
       {utc(2024, 3, 1, 10, 45), utc(2024, 3, 1, 11, 0)}},
      {"step through the days", "UTC0", "0 0 !10 * *", utc(2024, 4, 21, 0, 0),
       {utc(2024, 5, 1, 0, 0), utc(2024, 5, 11, 0, 0), utc(2024, 5, 21, 0, 0), utc(2024, 5, 31, 0, 0),
        utc(2024, 6, 1, 0, 0)}},
      {"day 31 skips the short months", "UTC0", "0 0 31 * *", utc(2024, 1, 31, 0, 0),
       {utc(2024, 3, 31, 0, 0), utc(2024, 5, 31, 0, 0), utc(2024, 7, 31, 0, 0), utc(2024, 8, 31, 0, 0)}},
      {"day 30 skips February", "UTC0", "0 12 30 * *", utc(2023, 1, 30, 12, 0),
       {utc(2023, 3, 30, 12, 0)}},
      {"year end", "UTC0", "* * * * *", utc(2023, 12, 31, 23, 59, 30), {utc(2024, 1, 1, 0, 0)}},
      {"once a year", "UTC0", "59 23 31 12 *", utc(2023, 12, 31, 23, 59), {utc(2024, 12, 31, 23, 59)}},
      {"February 29 in leap years", "UTC0", "0 0 29 2 *", utc(2023, 1, 1, 0, 0),
       {utc(2024, 2, 29, 0, 0), utc(2028, 2, 29, 0, 0)}},
      {"no February 29 in 2100", "UTC0", "0 0 29 2 *", utc(2096, 3, 1, 0, 0), {utc(2104, 2, 29, 0, 0)}},
      {"last hour of a leap day", "UTC0", "0 23 * 2 *", utc(2024, 2, 29, 22, 0),
       {utc(2024, 2, 29, 23, 0), utc(2025, 2, 1, 23, 0)}},
      {"day 31 in 30-day months never fires", "UTC0", "0 0 31 4,6,9,11 *", utc(2024, 1, 1, 0, 0), {0}},
      {"February 30 never fires", "UTC0", "0 0 30,31 2 *", utc(2024, 1, 1, 0, 0), {0}},
      {"week days keep day 31 of April alive", "UTC0", "0 0 31 4 1", utc(2024, 1, 1, 0, 0),
       {utc(2024, 4, 1, 0, 0)}},
      // Clocks go forward on 2024-03-31 at 02:00 CET to 03:00 CEST.
      {"hourly across the spring change", kCentralEurope, "0 * * * *", utc(2024, 3, 31, 0, 0),
       {utc(2024, 3, 31, 1, 0), utc(2024, 3, 31, 2, 0)}},
      {"a skipped minute fires after the change", kCentralEurope, "30 2 * * *", utc(2024, 3, 30, 1, 30),
       {utc(2024, 3, 31, 1, 30), utc(2024, 4, 1, 0, 30)}},
      // Clocks go back on 2024-10-27 at 03:00 CEST to 02:00 CET.
      {"a repeated hour fires once", kCentralEurope, "30 2 * * *", utc(2024, 10, 26, 23, 0),
       {utc(2024, 10, 27, 0, 30), utc(2024, 10, 28, 1, 30)}},
      {"every minute through the repeated hour", kCentralEurope, "* * * * *",
       utc(2024, 10, 27, 0, 59), {utc(2024, 10, 27, 1, 0), utc(2024, 10, 27, 1, 1)}},
      {"midnight in summer time", kCentralEurope, "0 0 * * *", utc(2024, 7, 1, 12, 0),
       {utc(2024, 7, 1, 22, 0)}},
  };
  for (const NextCase& c : cases) {
    // Made inside the loop, so each case's zone is in force before it compiles and searches, and
    // the old zone is restored at the end of each iteration.
    ZoneGuard zone(c.zone);
    KutCron cron;
    std::string err;
    ASSERT_EQ(0, Kut_cron_compile(cron, c.text, err)) << c.what << ": " << err;
    std::time_t t = c.from;
    for (std::size_t i = 0; i < c.next.size(); ++i) {
      std::time_t next = Kut_cron_next(cron, t);
      EXPECT_EQ(c.next[i], next) << c.what << ", step " << i;
      // A result of 0 would feed 0 into the next step, so only the last entry of a chain should
      // expect 0.
      t = next;
    }
  }
}

TEST(KutCron, ColonFormIsTheSameSchedule) {
  ZoneGuard zone("UTC0");
  KutCron a, b;
  ASSERT_EQ(0, Kut_cron_compile(a, "0:2:::"));
  ASSERT_EQ(0, Kut_cron_compile(b, "0 2 * * *"));
  EXPECT_EQ(a.flds, b.flds);
  // One sample start is enough here, since equal normalised fields already show that both forms
  // compiled to the same schedule.
  std::time_t t = utc(2024, 6, 1, 0, 0);
  EXPECT_EQ(Kut_cron_next(b, t), Kut_cron_next(a, t));
}

// From 10:00 the next midnight is 2024-06-02 00:00. One second before it, ready gives 0; at that
// exact time it gives 1, because the comparison is next <= now.
TEST(KutCron, Ready) {
  ZoneGuard zone("UTC0");
  KutCron cron;
  ASSERT_EQ(0, Kut_cron_compile(cron, "0 0 * * *"));
  const std::time_t from = utc(2024, 6, 1, 10, 0);
  EXPECT_EQ(0, Kut_cron_ready(cron, from, utc(2024, 6, 1, 23, 59, 59)));
  EXPECT_EQ(1, Kut_cron_ready(cron, from, utc(2024, 6, 2, 0, 0)));
  KutCron never;
  ASSERT_EQ(0, Kut_cron_compile(never, "0 0 30 2 *"));
  // A schedule that never fires is never ready, however late now is.
  EXPECT_EQ(0, Kut_cron_ready(never, from, utc(2099, 1, 1, 0, 0)));
}

}  // namespace
