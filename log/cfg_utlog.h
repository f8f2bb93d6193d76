// A log configured from a merged settings list.
//
// Keys: "log-max-files" (default 5) and "max-logs" (overrides it), the number
// of old files kept; "log-line-length" (80); "log-max-size" and
// "log-max-lines" (0, no limit; with a k, m or g suffix); "log-cycle-times"
// (cron times at which the log starts again; empty for none);
// "log-file-mode" (octal mode of files created, default 600);
// "log-sys-flags" (flag names applied to the given flags).
#pragma once

#include <cstdint>
#include <string>

#include "config/ini.h"
#include "log/utlog.h"

// Initialises the log (keeping its hooks and tables) and sets, in this order,
// the maximum file count, line length, size limit, line limit, cycle times,
// file mode and system flags. flags UTLOG_KEEP stands for
// UTLOG_DEFAULT_FLAGS. Returns the number of log files kept. Cycle times that
// do not compile are left unset, with the message in *err when given.
int cfg_utlog(const CfgList& list, std::uint32_t flags, Utlog* log, std::string* err = nullptr);

// cfg_utlog on the current log, with UTLOG_WRP added to the flags.
int dmlog_config(const CfgList& list, std::uint32_t flags, std::string* err = nullptr);
