// Flag tables of the log library: the system flags that shape a log's line
// prefix and behaviour, and callers' tables of category names; both convert
// to and from text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One row of a flag table.
struct UtlogFlag {
  std::uint32_t value;  // a bit mask
  bool named;           // the row has a name
  const char* sname;    // short name, three characters
  const char* lname;    // long name, up to fifteen characters
  const char* desc;     // description
};

// A flag table; empty for none.
using UtlogTable = std::span<const UtlogFlag>;

// System flags.
inline constexpr std::uint32_t UTLOG_PIH = 0x1;     // process id in hex
inline constexpr std::uint32_t UTLOG_PID = 0x2;     // process id in decimal
inline constexpr std::uint32_t UTLOG_TIH = 0x4;     // thread id in hex
inline constexpr std::uint32_t UTLOG_TID = 0x8;     // thread id in decimal
inline constexpr std::uint32_t UTLOG_DTL = 0x10;    // date with the year
inline constexpr std::uint32_t UTLOG_DTS = 0x20;    // date without the year
inline constexpr std::uint32_t UTLOG_TML = 0x40;    // time with milliseconds
inline constexpr std::uint32_t UTLOG_TMS = 0x80;    // time to the second
inline constexpr std::uint32_t UTLOG_DPL = 0x100;   // category long name
inline constexpr std::uint32_t UTLOG_DPS = 0x200;   // category short name
inline constexpr std::uint32_t UTLOG_WRP = 0x400;   // wrap long lines
inline constexpr std::uint32_t UTLOG_CKF = 0x800;   // write only categories of the user flags
inline constexpr std::uint32_t UTLOG_FLS = 0x1000;  // flush after every line
inline constexpr std::uint32_t UTLOG_STD = 0x2000;  // the log file becomes standard error
inline constexpr std::uint32_t UTLOG_USE = 0x4000;  // write to standard error
inline constexpr std::uint32_t UTLOG_OUT = 0x8000;  // write to standard output
// Set internally when a write to the log has failed.
inline constexpr std::uint32_t UTLOG_WFAIL = 0x10000;

// The default system flags of a configured log: DTS, TML, DPS, WRP, CKF.
inline constexpr std::uint32_t UTLOG_DEFAULT_FLAGS = 3680;
// "-1": a flags argument that leaves the flags unchanged (or, for a
// configuration, stands for the default flags).
inline constexpr std::uint32_t UTLOG_KEEP = 0xFFFFFFFFu;

// The table of the system flags, in bit order.
UtlogTable utlog_sys_table();

// Applies a comma-separated list of flags to value and returns the result.
// White space is ignored. An item beginning with "+" adds, one beginning with
// "-" removes; otherwise the first item replaces the value and later ones
// add. An item is a decimal number, "all" (every bit of the tables) or a
// short or long name of the first or second table, without regard to case;
// unknown names are ignored. Without tables the system table is used.
std::uint32_t utlog_str_to_flags(UtlogTable table, UtlogTable table2, std::uint32_t value,
                                 std::string_view text);

// "all" when every bit of the tables is set, "-all" when none is, else the
// short names of the set rows joined by ",", first table first. Without
// tables the system table is used.
std::string utlog_flags_to_str(UtlogTable table, UtlogTable table2, std::uint32_t value);
