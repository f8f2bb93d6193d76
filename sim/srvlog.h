// The simulated server's own log, spool/logs/zemsrv.log of its installation.
//
// It is a utlog configured with cfg_utlog from the server's settings in
// lib/zemsrv.ini (COMMON, then the section Server): it starts a new file when
// it reaches log-max-size or log-max-lines and at the times of
// log-cycle-times, keeping log-max-files numbered old copies, and `log -c`
// cycles it the same way. Its lines ("01/05 12.00.00.000: text" with the
// default flags) carry the time of the server's clock, so that a server with
// a fixed clock (tqxsim --clock) writes known lines, and are flushed one by
// one.
#pragma once

#include <string>
#include <string_view>

#include "log/utlog.h"
#include "sim/state.h"

// The log's file in the installation's log directory.
inline constexpr const char* SIM_LOG_FILE = "zemsrv.log";
// The section of lib/zemsrv.ini that configures it.
inline constexpr const char* SIM_LOG_SECTION = "Server";

// Configures log from the settings of the installation at home and opens its
// file, appending to what it holds; a log already open is closed first, so
// that a reloaded configuration takes effect. Returns the number of old
// copies kept, or -1 with a message in err when a setting is refused (the
// rest still apply) or the file cannot be opened (the log then writes to
// standard error).
int sim_log_open(Utlog* log, const std::string& home, std::string& err);

// Writes a line to the server's log; nothing when the state has none.
void sim_log(const SimState& st, std::string_view line);
