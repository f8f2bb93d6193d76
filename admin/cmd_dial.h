// The dial and lcr commands: what the server's dialling rules make of dial
// strings, and the checks, listings and tests of its least-cost-routing
// tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "admin/options.h"
#include "admin/subcmd.h"

// What the options of one dial command gave; texts are borrowed from the
// argument vector, null when not given.
struct DialSettings {
  const char* areacode = nullptr;  // -a
  const char* prefix = nullptr;    // -p
  const char* suffix = nullptr;    // -s
  const char* dest = nullptr;      // -d
};

extern const AdmOptions<DialSettings> dia_options;

// The sub-commands of lcr: check, list and test.
extern const AdmSubTable lcr_subcmds;

// The title of an LCR table of type `listtype`, or null for a type this
// client cannot name.
const char* lcr_list_title(int32_t listtype);

// What an LCR test answer means: the line to print (empty for none) and the
// status. An action that is none of nochange, route and queue gives status 1
// and no line; the caller reports it.
struct LcrVerdict {
  bool known = false;  // the action is one of the three
  std::string line;    // "nochange", "route to <target>" or "queue to <target>"
  int status = 1;
};
LcrVerdict lcr_verdict(std::string_view action, std::string_view target);
