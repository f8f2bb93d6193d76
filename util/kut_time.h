// Times of day typed by users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

// The time meant by a user's text, read in local time: "now" (any case) gives
// 0, the value that time fields hold for "now"; otherwise [[yy]mmdd]hhmm with
// an optional "am" or "pm" (any case), blanks around the whole ignored:
//   hhmm          today (three digits: hmm),
//   mmddhhmm      that day of the current year,
//   yymmddhhmm    that day, a year below 70 meaning 20yy, else 19yy.
// With "am" or "pm" the hour is 1 to 12 (12am is midnight, 12pm noon);
// without, 0 to 23. Seconds are 0. -1 for anything else: other characters,
// another number of digits, an hour, minute, month or day out of range, or a
// time that does not fit a time field. `now` is the current time, given by
// tests.
int32_t Kut_hhmm_2_time(std::string_view text, std::time_t now = std::time(nullptr));

// The digits of a broken-down time, YYYYMMDDhhmmss, into buf (size bytes,
// NUL-terminated, cut to fit), exactly as printf's "%04d%02d%02d%02d%02d%02d"
// writes them; a listing writes one for every time it shows. Returns buf.
char* Kut_tm_digits(const std::tm& tm, char* buf, std::size_t size);

