// The image command: the received fax images of a user, listed, retrieved
// into the current directory and deleted.
#pragma once

#include <cstdint>
#include <string>

#include "admin/options.h"
#include "object/tqx.h"

struct ImageSettings {
  bool verbose = false;       // -v
  int32_t archived = 0;       // -a: 1, sent with every request
  bool delete_after = false;  // -x
  bool delete_only = false;   // -X
  bool list = false;          // -l
  const char* user = nullptr; // -U
};

extern const AdmOptions<ImageSettings> img_options;

// One entry of a listing: the file name alone, or with verbose its line
// "%-16s %3d page%s  date %-20s  tsi %s" (file name, pages, " " for one page
// and "s" otherwise, the receive time in local time or "<none>", the TSI or
// "<none>"), with a newline.
std::string img_entry_line(const TqxObj* info, bool verbose);
