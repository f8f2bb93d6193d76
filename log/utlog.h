// Log objects: text lines with a configurable prefix (process and thread id,
// date, time, category name) written to a file, to standard error or to
// standard output. A log starts a new file when a size limit, a line limit or
// a cron-scheduled time is reached, keeping a number of older files under
// numbered names (see utlog_file.h), and can copy selected lines into a
// checkpoint file (see utlog_ckp.h).
//
// Every operation takes the log object first; null means the current log
// (initially the program's default log). A log whose marker is not set is
// initialised on first use. Every operation takes the log's lock, which hooks
// run under. Categories are bit masks; UTLOG_NOCAT (-1) means no category and
// is always written.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "log/utlog_flags.h"
#include "util/kut_cron.h"

struct Utlog;

// The marker of an initialised log: the four characters "ULOG".
inline constexpr std::uint32_t UTLOG_MARKER = 0x554C4F47;
// The category of a line without category.
inline constexpr int UTLOG_NOCAT = -1;

// Why a log is closed or started again (the close hook's reason).
enum UtlogReason : int {
  UTLOG_CLOSING = 0,  // utlog_close
  UTLOG_LINES = 1,    // the line limit was reached
  UTLOG_SIZE = 2,     // the size limit was reached
  UTLOG_TIME = 3,     // a cycle time has passed
  UTLOG_REOPEN = 4,   // utlog_reopen
};

// Hooks. The open hook runs after every open with the cycle count; the close
// hook before every cycle and at close with the reason; the output hook sees
// every line's text first and returns the category to use; the error hook
// gets the system error number of a failed write or open.
using UtlogOpenFn = void (*)(void* arg, Utlog* log, int cycles);
using UtlogCloseFn = void (*)(void* arg, Utlog* log, int reason);
using UtlogOutputFn = int (*)(void* arg, Utlog* log, int category, std::string_view text);
using UtlogErrorFn = void (*)(void* arg, Utlog* log, int errnum);

// A hook and its argument; busy while it runs, so that it is never entered
// again from inside.
template <class Fn>
struct UtlogHook {
  Fn fn = nullptr;
  void* arg = nullptr;
  bool busy = false;
};

// The source of the current time (for line prefixes and cycle times).
using UtlogClock = std::chrono::system_clock::time_point (*)();

struct Utlog {
  std::uint32_t marker = 0;
  int fd = -1;                // the log handle; -1 when closed
  std::FILE* out = nullptr;   // the stream written through
  bool on_std = false;        // writing to standard error or output, never closed
  std::string path = "utlog";
  int ckp_fd = -1;            // the checkpoint handle; -1 when closed
  std::string ckp_path;       // the log's directory, ".ckp-" and the log's file name
  bool ckp_active = false;    // lines are copied to the checkpoint file
  int max_logs = 0;           // older files kept when a new one is started
  int cycles = 0;             // times started again since opened
  bool sep_written = false;   // the last line was a separator
  std::uint32_t sysflags = 0;
  std::uint32_t usrflags = 0;  // categories written (with UTLOG_CKF)
  std::uint32_t ckpflags = 0;  // categories copied to the checkpoint (with UTLOG_CKF)
  UtlogTable table;
  UtlogTable table2;
  int name_width = -1;        // longest long name of the tables; -1 until needed
  int prefix_width = 0;       // width of the prefix without category name
  int line_len = 80;
  std::int64_t lines_max = 0, lines = 0, ckp_lines = 0;  // 0 maximum: no limit
  std::int64_t size_max = 0, size = 0, ckp_size = 0;     // bytes; 0 maximum: no limit
  KutCron cycle;              // when to start again
  std::time_t next_cycle = 0;  // 0: none
  mode_t file_mode = 0600;    // of log and checkpoint files created
  UtlogClock clock = nullptr;  // null: the system clock
  UtlogHook<UtlogOpenFn> open_hook;
  UtlogHook<UtlogCloseFn> close_hook;
  UtlogHook<UtlogOutputFn> output_hook;
  UtlogHook<UtlogErrorFn> error_hook;
  std::recursive_mutex lock;

  Utlog() = default;
  Utlog(const Utlog&) = delete;
  Utlog& operator=(const Utlog&) = delete;
  // Flushes and closes the files without calling hooks.
  ~Utlog();
};

// The current log, and replacing it (null: the default log); returns the old one.
Utlog* utlog_get_current();
Utlog* utlog_set_current(Utlog* log);

// Closes an initialised log; unless keep is set and the log is initialised,
// clears all settings (line length 80, no limits, no hooks).
void utlog_init(Utlog* log, bool keep);

// Closes the log if open, sets the path (dir joined with name; name alone for
// an empty dir; "utlog" for an empty name), the maximum logs if not negative,
// the system and user flags if not UTLOG_KEEP, and the tables, and opens:
// utlog_open ages the old file and starts an empty one; utlog_append keeps
// the file's content and takes its size and line count. Without a user table
// the flags DPL, DPS and CKF are cleared. With UTLOG_USE or UTLOG_OUT (before
// the first cycle) the log writes to standard error or output instead; a file
// that cannot be opened makes it write to standard error. A file is created
// with the log's file mode, never opened through a symbolic link, and refused
// when someone else owns it. 0 when the log writes where asked, -1 when it
// fell back to standard error (the error hook has the reason).
int utlog_open(Utlog* log, std::string_view dir, std::string_view name, int maxlogs = -1,
               std::uint32_t sysflags = UTLOG_KEEP, std::uint32_t usrflags = UTLOG_KEEP,
               UtlogTable table = {}, UtlogTable table2 = {});
int utlog_append(Utlog* log, std::string_view dir, std::string_view name, int maxlogs = -1,
                 std::uint32_t sysflags = UTLOG_KEEP, std::uint32_t usrflags = UTLOG_KEEP,
                 UtlogTable table = {}, UtlogTable table2 = {});
// As utlog_append, writing to a copy of the caller's handle; later cycles
// open the path.
int utlog_handle(Utlog* log, std::string_view dir, std::string_view name, int maxlogs,
                 std::uint32_t sysflags, std::uint32_t usrflags, UtlogTable table,
                 UtlogTable table2, int handle);
// If not open, sets UTLOG_USE (UTLOG_OUT) and opens on standard error (output).
int utlog_stderr(Utlog* log);
int utlog_stdout(Utlog* log);
// Starts the log again now (reason UTLOG_REOPEN). A log on standard error or
// output moves to its file.
int utlog_reopen(Utlog* log);
// Calls the close hook (UTLOG_CLOSING), closes and deletes the checkpoint
// file and closes the log file (standard error or output stays open).
// 0, or -1 when buffered lines could not be written.
int utlog_close(Utlog* log);
bool utlog_is_open(Utlog* log);

// Settings; setters return the old value. While the log is open, the system
// flags FLS, STD, USE, OUT and the write-failed bit keep their values. A line
// length is taken only when it is larger than the prefix width; a negative
// maximum of logs is ignored.
std::uint32_t utlog_set_sys_flags(Utlog* log, std::uint32_t flags);
std::uint32_t utlog_get_sys_flags(Utlog* log);
std::uint32_t utlog_set_usr_flags(Utlog* log, std::uint32_t flags);
std::uint32_t utlog_get_usr_flags(Utlog* log);
std::uint32_t utlog_set_ckp_flags(Utlog* log, std::uint32_t flags);
std::uint32_t utlog_get_ckp_flags(Utlog* log);
int utlog_set_line_len(Utlog* log, int len);
int utlog_get_line_len(Utlog* log);
int utlog_set_max_logs(Utlog* log, int count);
int utlog_get_max_logs(Utlog* log);
std::int64_t utlog_set_lines_max(Utlog* log, std::int64_t lines);
std::int64_t utlog_get_lines_max(Utlog* log);
std::int64_t utlog_set_size_max(Utlog* log, std::int64_t size);
std::int64_t utlog_get_size_max(Utlog* log);
mode_t utlog_set_file_mode(Utlog* log, mode_t mode);
UtlogClock utlog_set_clock(Utlog* log, UtlogClock clock);
// Compiles the cron text and computes the next cycle time from the open
// file's modification time, or from now. An empty text clears the schedule.
// Returns the next cycle time (0 for none); a text that does not compile
// returns 0 with the message in err and leaves the schedule as it was.
std::time_t utlog_set_cycle_times(Utlog* log, std::string_view crontext, std::string& err);
// The schedule's fields text, and the next cycle time (0: none).
std::string utlog_get_cycle_times(Utlog* log);
std::time_t utlog_get_next_cycle(Utlog* log);
// Lines and bytes written to the current file, and cycles since opened.
std::int64_t utlog_get_lines(Utlog* log);
std::int64_t utlog_get_size(Utlog* log);
int utlog_get_cycles(Utlog* log);
std::string utlog_get_path(Utlog* log);

// Hooks (null fn removes one). The open hook is called at once when the log
// is open.
void utlog_set_ui_rtn(Utlog* log, UtlogOpenFn fn, void* arg);
void utlog_set_uc_rtn(Utlog* log, UtlogCloseFn fn, void* arg);
void utlog_set_uo_rtn(Utlog* log, UtlogOutputFn fn, void* arg);
void utlog_set_ue_rtn(Utlog* log, UtlogErrorFn fn, void* arg);

// Writing. A line goes to the log unless a write has failed before, or
// UTLOG_CKF is set and the category shares no bit with the user flags; it is
// copied to an active checkpoint unless UTLOG_CKF is set and the category
// shares no bit with the checkpoint flags. Trailing white space is removed.
// With UTLOG_WRP a line longer than the line length continues on further
// lines after the prefix, whose last character becomes ">". Before a line the
// limits and the cycle time are checked (not for hex-dump lines). 0, or -1
// when the write to the log failed.
int utlog_write_fmt(Utlog* log, int category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int utlog_write_var(Utlog* log, int category, const char* format, va_list ap)
    __attribute__((format(printf, 3, 0)));
int utlog_write_str(Utlog* log, int category, std::string_view text);
// One line per 16 bytes: offset, the bytes in hex, the printable characters.
int utlog_write_hex(Utlog* log, int category, std::span<const unsigned char> bytes,
                    std::size_t offset);
// A line of the character ("-" for '\0') up to the line length; skipped when
// the last line was a separator.
int utlog_write_sep(Utlog* log, int category, char c);
// An empty line.
int utlog_write_nl(Utlog* log);

// Writes the flags into the log: one line "log sys flags = " (usr, ckp) and
// the names, broken after a comma onto lines indented by sixteen spaces; the
// value in hex without a user table. With detail, one line per row: short
// name, long name, "on " or "off", description.
void utlog_dump_sys_flags(Utlog* log, int category, bool detail);
void utlog_dump_usr_flags(Utlog* log, int category, bool detail);
void utlog_dump_ckp_flags(Utlog* log, int category, bool detail);
