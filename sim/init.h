// The sample installation of the simulated server: directories, INI files,
// the user database, log files and a state with FIMs, devices, classes, a
// default destination, log entries and users. The state is data kept in the
// tree, one file per collection (sim/sample/<collection>.xml), and built
// into the program so that tqxsim --init needs nothing beside it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sim/state.h"

struct SimInitOptions {
  bool force = false;  // replace an installation that is already there
  int port = 0;        // admin port written to the client INI file; 0: the default
};

// True when dir holds an installation: its state file, which is written last.
bool sim_is_installation(const std::string& dir);

// One file of the sample state, sim/sample/<name>.xml: a state document
// (as the state file) that holds the one collection <name>.
struct SimSampleFile {
  const char* name;
  std::string_view text;
};

// The sample state's files, built into the program from sim/sample/*.xml
// (generated at configure time as sample_files.cc in the build tree).
std::span<const SimSampleFile> sim_sample_files();

// Fills st with the sample state (in memory only; st.home and st.startup
// stay). 0, or -1 with a message naming the file that cannot be read.
int sim_sample_state(SimState& st, std::string& err);

// Creates the sample installation in dir (created when missing). Refuses a
// dir that already holds an installation unless opt.force. 0, or -1 with a
// message in err.
int sim_init(const std::string& dir, const SimInitOptions& opt, std::string& err);
