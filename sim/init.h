// The sample installation of the simulated server: directories, INI files,
// the user database, log files and a state with FIMs, devices, classes and a
// default destination.
#pragma once

#include <string>

#include "sim/state.h"

struct SimInitOptions {
  bool force = false;  // replace an installation that is already there
  int port = 0;        // admin port written to the client INI file; 0: the default
};

// True when dir holds an installation: its state file, which is written last.
bool sim_is_installation(const std::string& dir);

// Fills st with the sample FIMs, devices, queues and log entries (in memory
// only; st.home is left as it is).
void sim_sample_state(SimState& st);

// Creates the sample installation in dir (created when missing). Refuses a
// dir that already holds an installation unless opt.force. 0, or -1 with a
// message in err.
int sim_init(const std::string& dir, const SimInitOptions& opt, std::string& err);
