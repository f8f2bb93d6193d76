/*
 * Turns a user's [[yy]mmdd]hhmm text, with an optional am or pm, into a local-time epoch value
 * that fits 32 bits, and writes broken-down times as 14 digits. Parsing trims the text, checks for
 * "now", strips the suffix, requires digits only, takes any missing date parts from `now` in local
 * time, validates every field, and then lets mktime apply the zone and its summer time.
 */
#include "util/kut_time.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "util/kut_string.h"

namespace {

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; the caller checks that range first, and || stops before this call
  // when it fails.
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// The number made of two digits at pos.
int two(std::string_view digits, std::size_t pos) {
  // No digit check here: callers have already required that all characters are digits.
  return (digits[pos] - '0') * 10 + (digits[pos + 1] - '0');
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

int32_t Kut_hhmm_2_time(std::string_view text, std::time_t now) {
  text = trim(text);
  if (Kut_strccmp(text, "now") == 0) return 0;

  int half = 0;  // 1 am, 2 pm
  if (text.size() >= 2) {
    const std::string_view tail = text.substr(text.size() - 2);
    if (Kut_strccmp(tail, "am") == 0) half = 1;
    if (Kut_strccmp(tail, "pm") == 0) half = 2;
    if (half != 0) text.remove_suffix(2);
  }
  if (Kut_is_all_digits(text) != 1) return -1;
  std::string digits(text);
  // Three digits mean hmm: "930" becomes "0930".
  if (digits.size() == 3) digits.insert(digits.begin(), '0');

  std::tm today{};
  localtime_r(&now, &today);
  int year = today.tm_year + 1900;
  int month = today.tm_mon + 1;
  int day = today.tm_mday;
  switch (digits.size()) {
    case 4:
      break;
    case 10:
      year = two(digits, 0);
      // Two-digit years pivot at 70: 69 gives 2069, and 99 gives 1999.
      year += year < 70 ? 2000 : 1900;
      digits.erase(0, 2);
      [[fallthrough]];
    case 8:
      month = two(digits, 0);
      day = two(digits, 2);
      digits.erase(0, 4);
      break;
    default:
      return -1;
  }
  int hour = two(digits, 0);
  const int minute = two(digits, 2);
  if (half != 0) {
    if (hour < 1 || hour > 12) return -1;
    // 12am becomes 0 and 12pm stays 12, while 2pm becomes 14; an hour of 0 with a suffix was
    // refused just above.
    hour %= 12;
    if (half == 2) hour += 12;
  }
  if (hour > 23 || minute > 59 || month < 1 || month > 12 || day < 1 ||
      day > days_in_month(year, month)) {
    return -1;
  }

  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  // -1 lets mktime decide whether summer time applies on that date.
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  // 0 is kept for "now", and mktime's failure value of -1 is also caught here.
  if (t <= 0 || t > INT32_MAX) return -1;
  return static_cast<int32_t>(t);
}

char* Kut_tm_digits(const std::tm& tm, char* buf, std::size_t size) {
  const int year = tm.tm_year + 1900;
  const int rest[] = {tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  // The hand-written digits need 15 bytes and fields that fit their widths. Anything else goes to
  // snprintf, whose output this path reproduces: negative or five-digit years, out-of-range fields
  // and short buffers.
  bool plain = year >= 0 && year <= 9999 && size > 14;
  for (int v : rest) plain = plain && v >= 0 && v <= 99;
  if (!plain) {
    std::snprintf(buf, size, "%04d%02d%02d%02d%02d%02d", year, rest[0], rest[1], rest[2], rest[3], rest[4]);
    return buf;
  }
  char* out = buf;
  *out++ = static_cast<char>('0' + year / 1000);
  *out++ = static_cast<char>('0' + year / 100 % 10);
  *out++ = static_cast<char>('0' + year / 10 % 10);
  *out++ = static_cast<char>('0' + year % 10);
  for (int v : rest) {
    *out++ = static_cast<char>('0' + v / 10);
    *out++ = static_cast<char>('0' + v % 10);
  }
  *out = '\0';
  return buf;
}

