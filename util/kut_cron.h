// Cron schedules: a line of five time fields (minutes, hours, days of the
// month, months, days of the week) and an optional action text, compiled into
// tables of allowed values, from which the next matching minute after a given
// time is computed in local time.
//
// Field syntax: "*" (every value), or a comma-separated list of items, each a
// number N, a range N-M (M greater than N) or a step !N (every N-th value from
// the field's lowest one: "!15" in minutes is 0, 15, 30, 45). Fields are
// separated by blanks or by colons, where an empty field between two colons
// (or a colon at the very start) stands for "*"; missing fields are "*". What
// follows the fifth field is the action text, its runs of blanks reduced to
// single spaces.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The marker of a compiled schedule: the four characters "CRON".
inline constexpr std::uint32_t KUT_CRON_MARKER = 0x43524F4E;
// The fields text and the action text each stay below this length.
inline constexpr std::size_t KUT_CRON_TEXT_MAX = 255;

struct KutCron {
  std::uint32_t marker = 0;      // KUT_CRON_MARKER once compiled
  std::string flds;              // the five fields, normalised, single spaces between
  std::string what;              // the action text
  std::array<bool, 60> minutes{};  // 0 to 59
  std::array<bool, 24> hours{};    // 0 to 23
  std::array<bool, 31> days{};     // 1 to 31, at index day - 1
  std::array<bool, 12> months{};   // 1 to 12, at index month - 1
  std::array<bool, 7> wdays{};     // 0 (Sunday) to 6
  std::array<bool, 5> wild{};      // per field: the field was "*"
};

// Compiles text into cron (which is cleared first, so a failed compile leaves
// it not compiled). 0, or -1 with a one-line message in err.
int Kut_cron_compile(KutCron& cron, std::string_view text, std::string& err);
// As above, for callers that need no message.
int Kut_cron_compile(KutCron& cron, std::string_view text);

// The next matching time (at the start of a minute) strictly after the minute
// that holds t; 0 when the schedule is not compiled or can never fire (day 31
// with months of 30 days only, February 30).
std::time_t Kut_cron_next(const KutCron& cron, std::time_t t);

// 1 when the next time after from is not later than now, else 0 (also for a
// schedule that is not compiled or never fires).
int Kut_cron_ready(const KutCron& cron, std::time_t from, std::time_t now);

// The fields text and the action text; empty when not compiled.
const std::string& Kut_cron_flds(const KutCron& cron);
const std::string& Kut_cron_what(const KutCron& cron);
