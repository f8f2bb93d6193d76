// Conversions between field values and their text forms.

#include <cctype>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "object/qx_internal.h"
#include "util/kut_time.h"

// to_chars returns the end of what it wrote, and the terminator goes there; the range stops one
// short of the buffer, so even the end pointer of a failed write stays inside it.
char* Tqx_Word_To_Buf(int32_t v, char* buf) {
  // As "%d" writes it; a number fits the buffer many times over.
  *std::to_chars(buf, buf + TQX_BUFSZ - 1, v).ptr = '\0';
  return buf;
}

// The long form shares the word form because both carry an int32_t.
char* Tqx_Long_To_Buf(int32_t v, char* buf) { return Tqx_Word_To_Buf(v, buf); }

// Only 1 and 0 become words; any other value, -1 included, is written as its number, so 1, 0, -1
// and every non-negative number read back unchanged through Tqx_Str_To_Bool.
char* Tqx_Bool_To_Buf(int32_t v, char* buf) {
  if (v == 1) {
    std::snprintf(buf, TQX_BUFSZ, "true");
  } else if (v == 0) {
    std::snprintf(buf, TQX_BUFSZ, "false");
  } else {
    std::snprintf(buf, TQX_BUFSZ, "%d", v);
  }
  return buf;
}

// -1 and 0 are markers, not instants, and get the texts Tqx_Str_To_Time maps back to them; other
// values are seconds since 1970 in UTC, and 86400 gives 19700102000000 per the tests.
char* Tqx_Time_To_Buf(int32_t t, char* buf) {
  if (t == -1) {
    std::snprintf(buf, TQX_BUFSZ, "-1");
    return buf;
  }
  if (t == 0) {
    std::snprintf(buf, TQX_BUFSZ, "now");
    return buf;
  }
  std::time_t tt = t;
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return Kut_tm_digits(tm, buf, TQX_BUFSZ);
}

// atol-like: leading white space, a sign and the digits that follow; values
// beyond the 32-bit range are clamped.
static int32_t to_i32(const char* s) {
  // A null string reads as -1, the value every reader here gives for no input.
  if (s == nullptr) return -1;
  errno = 0;
  // The end pointer is not wanted: trailing text is ignored, so " 17x" gives 17, and text with no
  // digits gives 0.
  long v = std::strtol(s, nullptr, 10);
  // Where long is 64 bits, values past 32 bits come through strtol and are clamped here, so
  // "99999999999" gives INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t Tqx_Str_To_Word(const char* s) { return to_i32(s); }
int32_t Tqx_Str_To_Long(const char* s) { return to_i32(s); }

int32_t Tqx_Str_To_Bool(const char* s) {
  if (s == nullptr) return -1;
  // The tests show these words match in any case ("Yes", "ON") but not after a leading blank ("
  // yes" gives -1).
  static constexpr const char* kTrue[] = {"true", "yes", "on"};
  static constexpr const char* kFalse[] = {"false", "no", "off"};
  for (const char* w : kTrue) {
    if (qx_name_eq(s, w)) return 1;
  }
  for (const char* w : kFalse) {
    if (qx_name_eq(s, w)) return 0;
  }
  // Only text that starts with a digit falls back to a number, so "2" gives 2, while "-5" and "y"
  // give -1.
  if (std::isdigit(static_cast<unsigned char>(s[0]))) return to_i32(s);
  return -1;
}

// Text of 79 characters or more is refused.
constexpr std::size_t kTimeTextMax = 79;

// Gregorian rule: 2024 and 2000 are leap years, 2100 is not.
static bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must lie in 1..12; Tqx_Str_To_Time tests the month before it calls this.
static int month_days(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// The days from 1970-01-01 to a date of the Gregorian calendar (negative
// before it), as timegm counts them.
static int64_t days_from_civil(int64_t y, int m, int d) {
  // January and February count as the last months of the previous year, so each year starts on 1
  // March and a leap day falls at its end.
  y -= m <= 2 ? 1 : 0;
  // Floor division for negative years: subtracting 399 first makes the truncating division round
  // down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March; (153*mp+2)/5 is the count of days before shifted month mp, which is 306
  // for January (mp 10).
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is 1970-01-01 counted from 0000-03-01. For
  // 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  return era * 146097 + doe - 719468;
}

// Two digits of d at position i.
static int two(const std::string& d, std::size_t i) { return (d[i] - '0') * 10 + (d[i + 1] - '0'); }

int32_t Tqx_Str_To_Time(const char* s) {
  if (s == nullptr) return -1;
  std::string_view v = s;
  // The limit is tested on the raw text, before blanks are trimmed, so padding counts toward it.
  if (v.size() >= kTimeTextMax) return -1;
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  // The match is exact and case-sensitive: "NOW" goes on to the digit scan, finds no digits and
  // gives -1.
  if (v == "now") return 0;
  if (v == "-1") return -1;

  bool pm = false;
  // A trailing am/pm is cut off before the digits are read. pm adds 12 only to hours below 12, so
  // 12pm stays 12, and am changes nothing.
  if (v.size() >= 2) {
    std::string_view tail = v.substr(v.size() - 2);
    if (qx_name_eq(tail, "pm") || qx_name_eq(tail, "am")) {
      pm = qx_name_eq(tail, "pm");
      v.remove_suffix(2);
    }
  }
  std::string d;
  // Every non-digit acts as a separator and is dropped, so "2024-02-29 12:34:56" reads as
  // 20240229123456.
  for (char c : v) {
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  }
  // An odd count gets padded at the front: "6:30:00 pm" leaves 63000, which reads as 063000.
  if (d.size() % 2 != 0) d.insert(d.begin(), '0');

  int year = 0, mon = 0, day = 0;
  if (d.size() == 10 || d.size() == 6) {
    // The year, and for a time of day the date, are today's.
    std::time_t now = std::time(nullptr);
    std::tm cur{};
    gmtime_r(&now, &cur);
    year = cur.tm_year + 1900, mon = cur.tm_mon + 1, day = cur.tm_mday;
  }
  int hour = 0, min = 0, sec = 0;
  std::size_t at = 0;
  // The digit count picks the form: 14 is YYYYMMDDhhmmss, 12 is YYMMDDhhmmss, 10 is MMDDhhmmss and
  // 6 is hhmmss; any other count gives -1.
  switch (d.size()) {
    case 14:
      year = two(d, 0) * 100 + two(d, 2);
      at = 4;
      break;
    case 12:
      year = two(d, 0);
      // Two-digit years pivot at 70: 69 means 2069 and 70 means 1970.
      year += year < 70 ? 2000 : 1900;
      at = 2;
      break;
    case 10:
      break;
    case 6:
      at = d.size();  // only the time of day follows
      break;
    default:
      return -1;
  }
  if (d.size() != 6) {
    mon = two(d, at);
    day = two(d, at + 2);
    at += 4;
  } else {
    at = 0;
  }
  hour = two(d, at);
  min = two(d, at + 2);
  sec = two(d, at + 4);
  if (pm && hour < 12) hour += 12;
  // The month is tested first, so month_days never indexes outside its table; the day test uses
  // the leap rule, so 20230229 fails.
  if (mon < 1 || mon > 12 || day < 1 || day > month_days(year, mon)) return -1;
  if (hour > 23 || min > 59 || sec > 59) return -1;

  const int64_t t = days_from_civil(year, mon, day) * 86400 + hour * 3600 + min * 60 + sec;
  // Times before 1901-12-13 20:45:52 or after 2038-01-19 03:14:07 UTC do not fit int32_t and give
  // -1.
  if (t < INT32_MIN || t > INT32_MAX) return -1;
  return static_cast<int32_t>(t);
}
