// The next firing time of a compiled cron schedule, searched minute by minute
// of allowed hours, day by day, in local time.

#include <limits>

#include "util/kut_cron.h"

namespace {

// Every day-of-month and month combination recurs within this many days
// (February 29 can be eight years away around a century year).
constexpr int kSearchDays = 366 * 9;

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Days of the month and days of the week combine: a "*" in one of them leaves
// the other to decide; when both are given, either may match.
bool day_matches(const KutCron& c, int mday, int wday) {
  const bool any_day = c.wild[2];
  const bool any_wday = c.wild[4];
  if (any_day && any_wday) return true;
  if (any_wday) return c.days[static_cast<std::size_t>(mday - 1)];
  if (any_day) return c.wdays[static_cast<std::size_t>(wday)];
  return c.days[static_cast<std::size_t>(mday - 1)] || c.wdays[static_cast<std::size_t>(wday)];
}

// False for a schedule whose days of the month no allowed month holds.
bool can_fire(const KutCron& c) {
  if (c.wild[2] || !c.wild[4]) return true;
  for (int m = 1; m <= 12; ++m) {
    if (!c.months[static_cast<std::size_t>(m - 1)]) continue;
    const int last = m == 2 ? 29 : days_in_month(2001, m);
    for (int d = 1; d <= last; ++d) {
      if (c.days[static_cast<std::size_t>(d - 1)]) return true;
    }
  }
  return false;
}

// Moves (h, mi) to the first allowed hour and minute not before it on the
// same day; false when the day has none left.
bool time_in_day(const KutCron& c, int& h, int& mi) {
  for (; h < 24; ++h, mi = 0) {
    if (!c.hours[static_cast<std::size_t>(h)]) continue;
    for (; mi < 60; ++mi) {
      if (c.minutes[static_cast<std::size_t>(mi)]) return true;
    }
  }
  return false;
}

// The local minute y-mo-d h:mi as a time after t, or 0 when it lies at or
// before t. An hour that occurs twice (the end of daylight-saving time) has
// two readings: the earlier one after t counts. A minute that does not occur
// (skipped when the clocks go forward) fires when the clocks have moved on.
std::time_t resolve(int y, int mo, int d, int h, int mi, std::time_t t) {
  std::time_t best = 0;
  std::time_t skipped = 0;
  bool occurs = false;
  for (int isdst : {0, 1}) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = isdst;
    const std::time_t r = std::mktime(&tm);
    if (r == static_cast<std::time_t>(-1)) continue;
    const bool genuine = tm.tm_isdst == isdst && tm.tm_mday == d && tm.tm_hour == h && tm.tm_min == mi;
    if (genuine) {
      occurs = true;
      if (r > t && (best == 0 || r < best)) best = r;
    } else if (r > t && r > skipped) {
      skipped = r;
    }
  }
  return occurs ? best : skipped;
}

}  // namespace

std::time_t Kut_cron_next(const KutCron& c, std::time_t t) {
  if (c.marker != KUT_CRON_MARKER || !can_fire(c)) return 0;
  if (t > std::numeric_limits<std::time_t>::max() - 60) return 0;
  const std::time_t start = t + 60;
  std::tm lt{};
  if (localtime_r(&start, &lt) == nullptr) return 0;
  int y = lt.tm_year + 1900;
  int mo = lt.tm_mon + 1;
  int d = lt.tm_mday;
  int wd = lt.tm_wday;
  int h = lt.tm_hour;
  int mi = lt.tm_min;
  for (int n = 0; n < kSearchDays;) {
    if (c.months[static_cast<std::size_t>(mo - 1)] && day_matches(c, d, wd) && time_in_day(c, h, mi)) {
      if (std::time_t r = resolve(y, mo, d, h, mi, t)) return r;
      ++mi;  // that minute lies before t: look further on the same day
      continue;
    }
    ++n;
    h = mi = 0;
    wd = (wd + 1) % 7;
    if (++d > days_in_month(y, mo)) {
      d = 1;
      if (++mo > 12) {
        mo = 1;
        ++y;
      }
    }
  }
  return 0;
}

int Kut_cron_ready(const KutCron& cron, std::time_t from, std::time_t now) {
  const std::time_t next = Kut_cron_next(cron, from);
  return next != 0 && next <= now ? 1 : 0;
}
