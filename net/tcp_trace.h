// The optional trace of all traffic: one trace file for the reading side
// ("rd<pid>.dbg") and one for the writing side ("wr<pid>.dbg").
//
// Each event is one line "======= <local time> <event>". After a send or a
// receive the data follow, at level 1 as one escaped text line, at any other
// level as a hexadecimal dump. The trace state is program-wide and unlocked.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

enum class TraceSide { read, write };

// Sets a side's trace level and returns the level now in effect. Switching on
// opens (or appends to) the side's file in `dir`; the file is created with mode
// 0600, links are not followed, and a file that is not a plain file of ours
// with one name is refused. When the file cannot be opened, tracing stays off
// and 0 is returned. Switching to 0 closes the file.
int tcp_rd_debug(int level, const std::string& dir = ".");
int tcp_wr_debug(int level, const std::string& dir = ".");

// The current trace level of a side (0 off).
int tcp_trace_level(TraceSide side);

// Writes one event line to a side's trace file when its trace is on.
void tcp_trace(TraceSide side, std::string_view event);

// Writes the data dump of `bytes` at the side's level when its trace is on.
void tcp_trace_data(TraceSide side, std::span<const char> bytes);

// The current local time as "YYYY/MM/DD hh:mm:ss".
std::string tcp_timestr();

// The data dump of `bytes` at trace `level`: at level 1 one text line in which
// TAB, LF, CR and backslash appear as \t \n \r \\, data of 64 bytes or more
// shortened to the first 32 bytes, "..." and the last 33 bytes; at other levels
// 16 bytes a line: a six-digit hexadecimal offset, a blank, the bytes in groups
// of four, and the printable characters. Every line ends with a line feed.
std::string tcp_dump(int level, std::span<const char> bytes);

// Writes tcp_dump(level, bytes) to `stream`.
void tcp_debug(FILE* stream, int level, std::span<const char> bytes);
