// The job command and the change envelope its modify sub-command sends.
#pragma once

#include <string>

#include "admin/subcmd.h"
#include "object/tqx.h"

// The sub-commands cancel, try and modify.
extern const AdmSubTable job_subcmds;

// What job modify changes; texts are borrowed from the argument vector,
// null when not given.
struct JobChange {
  const char* tofnum = nullptr;    // -n
  const char* queue = nullptr;     // -d
  const char* priority = nullptr;  // -p
  const char* subject = nullptr;   // -s
  std::string sendtime;            // -T, as time text ("now" or 14 digits); empty when not given
  bool any = false;
};

// The change envelope: an obj-env with each given value set from its text by
// the generic setter. Null with "cannot create envelope object" or
// "<field> too long".
TqxPtr job_build_env(const JobChange& job, std::string& err);
