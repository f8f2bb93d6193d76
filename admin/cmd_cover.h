// The cover command: the cover pages of the caller, listed or repaired by
// the server.
#pragma once

#include "admin/options.h"

// What the options of one cover command gave.
struct CvrSettings {
  bool list = false;          // -l
  bool verbose = false;       // -v
  const char* fix = nullptr;  // -f: a cover name, or "all"
};

extern const AdmOptions<CvrSettings> cvr_options;
