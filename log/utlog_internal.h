// Pieces shared by the parts of the log library; callers hold the log's lock.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "log/utlog.h"

// The log, or the current one when null, initialised.
Utlog& utlog_ref(Utlog* log);
// Initialises a log whose marker is not set.
void utlog_ensure(Utlog& L);

std::chrono::system_clock::time_point utlog_now(const Utlog& L);
bool utlog_open_now(const Utlog& L);
// Some hook of the log is running.
bool utlog_hook_busy(const Utlog& L);

// Hook calls, each skipped while that hook runs.
void utlog_call_open(Utlog& L);
void utlog_call_close(Utlog& L, int reason);
void utlog_call_error(Utlog& L, int errnum);
// The category the output hook chooses for a line (the category itself
// without a hook).
int utlog_call_output(Utlog& L, int category, std::string_view text);

// Clears DPL, DPS and CKF when the log has no user table, and recomputes the
// prefix width.
void utlog_fix_flags(Utlog& L);
// The width of the prefix that flags give, without a category name.
int utlog_prefix_width(std::uint32_t flags);
// The prefix of a line of that category written at now.
std::string utlog_prefix(Utlog& L, int category, std::chrono::system_clock::time_point now);

// Opens the log where its flags and path say (aging the old file unless
// appending, or using a copy of handle when it is not -1).
int utlog_open_target(Utlog& L, bool append, int handle);
// Calls the close hook (when hooks), closes the checkpoint and the log file.
void utlog_close_all(Utlog& L, bool hooks);
// Flushes and closes the log file (standard error or output stays open).
// 0, or -1 when buffered lines could not be written.
int utlog_close_target(Utlog& L);
// Starts the log again for the reason; the result of opening (-1 also when
// the log was not open).
int utlog_cycle(Utlog& L, int reason);
// Starts the log again when the cycle time has passed or a limit is reached.
void utlog_check_cycle(Utlog& L);

// The checkpoint path of a log path.
std::string utlog_ckp_path_of(const std::string& path);
void utlog_ckp_close_locked(Utlog& L);
// Appends bytes to the checkpoint file; a failure closes it.
void utlog_ckp_write(Utlog& L, std::string_view bytes);

// The kinds of line that utlog_emit writes.
enum class UtlogLine {
  text,  // a prefixed text line
  hex,   // a hex-dump line: no cycling before it
  sep,   // a separator: text holds its one character
  nl,    // an empty line, no prefix
};
// Writes one line as the writing rules say. 0, or -1 when the write failed.
int utlog_emit(Utlog& L, int category, std::string_view text, UtlogLine kind);

using UtlogLock = std::lock_guard<std::recursive_mutex>;
