// The company command: the server's list of company names. The name "-"
// reads the names from standard input, one per line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "admin/options.h"
#include "util/tio.h"

// What the options of one company command gave.
struct CpySettings {
  bool add = false;   // -a
  bool del = false;   // -x
  bool list = false;  // -l
};

extern const AdmOptions<CpySettings> cpy_options;

// The longest name line read from standard input.
inline constexpr std::size_t CPY_LINE_MAX = 8191;

// Reads the next name from in: one line of at most CPY_LINE_MAX characters,
// stripped of surrounding white space (a carriage return before the newline
// included). A longer line is consumed whole and gives too_long, never a
// name; end gives end (a last line without newline is a line).
TioRead cpy_read_name(std::FILE* in, std::string& name);
