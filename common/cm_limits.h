// Bounds on what talking to a server and reading local files may cost: the
// memory one response may hold, the bytes of files it may bring, how long an
// exchange may take when no time-out is set, and the size of an INI file.
//
// They are settings beside the session context's own (same sources, same
// precedence: the "LOGIN" entries of the INI files, the environment, -Z),
// kept program-wide because one program runs one session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context_settings.h"

struct CmLimits {
  std::size_t max_response = std::size_t{1} << 30;    // bytes held in memory for one response
  std::size_t max_recv_files = std::size_t{1} << 30;  // bytes of files received with one response
  int max_exchange = 300;  // seconds one exchange may take when no time-out is set
};

// The limits in force.
const CmLimits& cm_limits();

// Back to the built-in values (for tests).
void cm_limits_reset();

// The settings rows of the limits, in the form of the context's table (no
// field, a setter each), ended by a row without -Z key:
//   MaxResponse / ZEMMAXRSP    size ("512m", "1g", bytes)  max_response
//   MaxRecvFiles / ZEMMAXRCV   size                        max_recv_files
//   MaxExchange / ZEMMAXTIME   seconds                     max_exchange
//   MaxIniFile / ZEMMAXINI     size                        cfg_max_file_size
// A value that is not a positive number (with a size suffix k, m or g where a
// size is meant) is refused and reported as the context's problem.
extern const CmSetting cm_limit_settings[];

// Reads a positive size ("16m", "1g", "4096") or, with `sizes` false, a
// positive number of seconds that fits a word. False for anything else;
// sizes beyond 2^50 bytes are refused too.
bool cm_parse_limit(const char* text, bool sizes, std::int64_t& out);
