// The cover pages of the simulated server: files under its installation, the
// system's in I/lib/covers and each user's own in the covers directory of the
// user (common/cm_path.h), one file <name>.cvr per cover page.
//
// A cover page is text: its first line describes it, the lines after it are
// the page, where "@NAME@" stands for the value of a tag (@TO@, @FROM@ ...).
// Repairing one rewrites its file in the form the server reads: lines ended
// by a newline alone, the last one too, tag names in upper case. A page with
// an unterminated tag cannot be repaired.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// rtype of a cover page in the list: the system's, or the caller's own.
constexpr int32_t SIM_CVR_SYSTEM = 0;
constexpr int32_t SIM_CVR_OWN = 1;

struct SimCover {
  std::string name;  // the file name without ".cvr"
  std::string desc;  // the first line
  int32_t type;      // SIM_CVR_SYSTEM or SIM_CVR_OWN
  std::string path;
};

// The directory of the system's cover pages, or of the user's own (empty
// for a user id that names no directory).
std::string sim_cover_dir(const std::string& home, std::string_view user);

// The system's cover pages, then those of the user (none for an empty user),
// each set sorted by name.
std::vector<SimCover> sim_covers(const std::string& home, std::string_view user);

// Repairs the cover page file at path. 0, or -1 with a message in err.
int sim_cover_repair(const std::string& path, std::string_view name, std::string& err);

// Writes the cover pages of the sample installation at home (the users'
// directories must exist). 0, or -1 with a message in err.
int sim_covers_init(const std::string& home, std::string& err);
