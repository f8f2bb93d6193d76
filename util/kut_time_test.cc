/*
 * Checks the time parser against UTC instants built with timegm, with the local zone set to a
 * Central European rule, and checks the digit writer against snprintf. Fixed `now` values make the
 * date defaults the same on every run.
 */
#include "util/kut_time.h"
#include "util/tz_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Central European time with its summer time, written out so that no zone
// database is needed.
constexpr const char* kCet = "CET-1CEST,M3.5.0,M10.5.0/3";

std::time_t utc(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return ::timegm(&tm);
}

TEST(KutTime, ReadsLocalTimeOfDayAndDates) {
  ScopedTz tz(kCet);
  const std::time_t now = utc(2024, 1, 15, 9, 0);  // 10:00 local, winter
  // Local time is UTC+1 in January and UTC+2 in July, so " 0000 " is 23:00 UTC on the day before
  // and "143" is 01:43 local time; "9901010000" falls in 1999 because 99 is not below 70.
  struct {
    const char* text;
    std::time_t want;
  } const cases[] = {
      {"1430", utc(2024, 1, 15, 13, 30)},
      {" 0000 ", utc(2024, 1, 14, 23, 0)},
      {"930", utc(2024, 1, 15, 8, 30)},
      {"143", utc(2024, 1, 15, 0, 43)},
      {"930am", utc(2024, 1, 15, 8, 30)},
      {"0230PM", utc(2024, 1, 15, 13, 30)},
      {"1200am", utc(2024, 1, 14, 23, 0)},
      {"1215pm", utc(2024, 1, 15, 11, 15)},
      {"07011430", utc(2024, 7, 1, 12, 30)},  // summer time
      {"02291200", utc(2024, 2, 29, 11, 0)},  // leap year
      {"2512312359", utc(2025, 12, 31, 22, 59)},
      {"9901010000", utc(1998, 12, 31, 23, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, Kut_hhmm_2_time(c.text, now)) << c.text;
  EXPECT_EQ(0, Kut_hhmm_2_time("now", now));
  EXPECT_EQ(0, Kut_hhmm_2_time(" NOW", now));
}

TEST(KutTime, RefusesWhatIsNoTime) {
  ScopedTz tz(kCet);
  const std::time_t now = utc(2023, 6, 1, 12, 0);
  // With now in 2023, which is no leap year, "02291200" is refused. The others fail on an hour,
  // minute, month or day out of range, a bare or misplaced suffix, a stray character, or a digit
  // count of 5, 6 or 9.
  for (const char* text : {"", "pm", "2400", "1260", "1300pm", "0000am", "12:30", "14.30", "1430x",
                           "12345", "143000", "123456789", "02291200", "13011200",
                           "00011200", "04311200", "2502301200", "noon", "-1", "now!", "0x10"}) {
    EXPECT_EQ(-1, Kut_hhmm_2_time(text, now)) << text;
  }
}

// The digits of a time are what printf writes, also past the four-digit
// years and for fields out of their range.
TEST(KutTime, TmDigitsAsPrintfWritesThem) {
  // Years 2026, 1970, 0 and 9999 take the hand-written path; year 10000, year -1, and a case whose
  // day is 0, hour is -5 and minute is 100 go through snprintf.
  const int cases[][6] = {
      {126, 0, 5, 9, 0, 0}, {70, 11, 31, 23, 59, 59}, {-1900, 0, 1, 0, 0, 0}, {8099, 11, 31, 23, 59, 59},
      {8100, 0, 1, 0, 0, 0}, {-1901, 0, 1, 0, 0, 0}, {1, -1, 0, -5, 100, 7},
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c[0];
    tm.tm_mon = c[1];
    tm.tm_mday = c[2];
    tm.tm_hour = c[3];
    tm.tm_min = c[4];
    tm.tm_sec = c[5];
    char want[64];
    std::snprintf(want, sizeof want, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    char got[64];
    EXPECT_STREQ(want, Kut_tm_digits(tm, got, sizeof got));
    char small[8];
    // An 8-byte buffer holds 7 digits and the terminator, and it also forces the snprintf path.
    EXPECT_STREQ(std::string(want).substr(0, 7).c_str(), Kut_tm_digits(tm, small, sizeof small));
  }
}

}  // namespace
