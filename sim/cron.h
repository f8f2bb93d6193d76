// The simulated server's cron table: the copy of it kept in lib/crontab.lst,
// the schedule of an entry, and the log of the entries it ran.
#pragma once

#include <string>

#include "object/tqx.h"
#include "sim/state.h"
#include "util/kut_cron.h"

// Writes lib/crontab.lst from the entries: one line "<fields> <action>" each.
// 0, or -1 with a message in err.
int sim_crontab_mirror(const std::string& home, const SimObjs& entries, std::string& err);

// Compiles the schedule of an entry (obj-cron): its cronflds followed by its
// cronwhat. 0, or -1 with the compiler's message in err.
int sim_cron_compile(const TqxObj* entry, KutCron& cron, std::string& err);

// The log of the entries the server ran: spool/logs/cron.log.
std::string sim_cron_log_path(const std::string& home);
