// Opening, starting again and closing a log.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "log/utlog_file.h"
#include "log/utlog_internal.h"
#include "util/kut_path.h"

namespace {

// Counts the lines of the file behind fd.
std::int64_t count_lines(int fd) {
  // pread reads from offset 0 and leaves the descriptor's own offset as it was; a read error ends
  // the count early, with the lines seen so far.
  std::int64_t lines = 0;
  char buf[8192];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
    at += n;
  }
  return lines;
}

// on_std marks a stream the log does not own, so utlog_close_target flushes it instead of closing
// it.
void use_std(Utlog& L, bool to_stdout) {
  L.on_std = true;
  L.out = to_stdout ? stdout : stderr;
  L.fd = to_stdout ? STDOUT_FILENO : STDERR_FILENO;
}

// Shared steps of utlog_open, utlog_append and utlog_handle.
int open_log(Utlog* log, std::string_view dir, std::string_view name, int maxlogs, std::uint32_t sysflags,
             std::uint32_t usrflags, UtlogTable table, UtlogTable table2, bool append, int handle) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  // The earlier target is closed, with its close hook, before any setting changes.
  utlog_close_all(L, true);
  if (name.empty()) {
    L.path = "utlog";
  } else {
    L.path = dir.empty() ? std::string(name) : Kut_joinpath(dir, name);
  }
  // A negative count and UTLOG_KEEP leave the earlier values in place.
  if (maxlogs >= 0) L.max_logs = maxlogs;
  // UTLOG_WFAIL is the log's own write-failure state, so a caller cannot set it.
  if (sysflags != UTLOG_KEEP) L.sysflags = sysflags & ~UTLOG_WFAIL;
  if (usrflags != UTLOG_KEEP) L.usrflags = usrflags;
  L.table = table;
  L.table2 = table2;
  L.name_width = -1;
  // Zero cycles lets utlog_open_target honour UTLOG_USE and UTLOG_OUT for this first open.
  L.cycles = 0;
  return utlog_open_target(L, append, handle);
}

}  // namespace

int utlog_open_target(Utlog& L, bool append, int handle) {
  L.ckp_path = utlog_ckp_path_of(L.path);
  utlog_fix_flags(L);
  int rc = 0;
  bool kept = false;  // the file's earlier content stays, and counts
  // The standard streams are used only on the first open; once cycles is above zero, the file at
  // the path opens instead.
  if ((L.sysflags & (UTLOG_USE | UTLOG_OUT)) && L.cycles == 0) {
    // UTLOG_USE wins when both flags are set, which gives standard error; UTLOG_OUT alone gives
    // standard output.
    use_std(L, !(L.sysflags & UTLOG_USE));
  } else {
    int fd = -1;
    if (handle >= 0) {
      // A close-on-exec duplicate is used, so closing the log never closes the caller's handle;
      // the handle's earlier content counts toward the limits.
      fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
      kept = true;
    } else {
      bool aged = true;
      if (!append && utlog_age_file(L.path, L.max_logs) != 0) {
        // The old file could not move out of the way: keep writing to it
        // rather than lose it. Its lines count from here on, so the next
        // attempt comes a whole limit later.
        utlog_call_error(L, errno);
        aged = false;
      }
      // The file is started empty only when a fresh file was wanted and the old one was aged out
      // of the way.
      fd = utlog_open_file(L.path, L.file_mode, !append && aged);
      kept = append;
    }
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (out == nullptr) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      utlog_call_error(L, err);
      // When no file could be opened, the log falls back to standard error and returns -1, and the
      // open hook still runs.
      use_std(L, false);
      kept = false;
      rc = -1;
    } else {
      L.out = out;
      L.fd = fd;
      L.on_std = false;
      // With UTLOG_STD, writes to standard error also land in the log file.
      if (L.sysflags & UTLOG_STD) ::dup2(fd, STDERR_FILENO);
    }
  }
  if (::isatty(L.fd)) L.sysflags &= ~UTLOG_FLS;
  L.size = L.lines = 0;
  struct stat st {};
  // Only a kept regular file carries over its size and lines, so the limits count its earlier
  // content: appending to a 3-line, 120-byte file starts lines at 3 and size at 120.
  if (kept && !L.on_std && ::fstat(L.fd, &st) == 0 && S_ISREG(st.st_mode)) {
    L.size = st.st_size;
    L.lines = count_lines(L.fd);
  }
  // A new target ends any earlier write failure, so writing resumes.
  L.sysflags &= ~UTLOG_WFAIL;
  utlog_call_open(L);
  return rc;
}

void utlog_close_all(Utlog& L, bool hooks) {
  if (hooks && utlog_open_now(L)) utlog_call_close(L, UTLOG_CLOSING);
  utlog_ckp_close_locked(L);
  utlog_close_target(L);
}

int utlog_close_target(Utlog& L) {
  int rc = 0;
  // A standard stream is flushed, not closed.
  if (L.out && !L.on_std) {
    rc = std::fclose(L.out) == 0 ? 0 : -1;
  } else if (L.out && std::fflush(L.out) != 0) {
    rc = -1;
  }
  L.out = nullptr;
  L.fd = -1;
  L.on_std = false;
  return rc;
}

int utlog_cycle(Utlog& L, int reason) {
  if (!utlog_open_now(L)) return -1;
  // Because cycles rises before the reopen, a log that started on a standard stream moves to its
  // file, and the open hook sees 1 after the first cycle.
  ++L.cycles;
  utlog_call_close(L, reason);
  if (utlog_close_target(L) != 0) utlog_call_error(L, errno);
  // Cycling never appends, so the current file is always aged first.
  return utlog_open_target(L, false, -1);
}

void utlog_check_cycle(Utlog& L) {
  // No cycle starts while any hook runs, so a write made by a hook cannot switch files under it.
  if (!utlog_open_now(L) || utlog_hook_busy(L)) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(utlog_now(L));
  if (L.next_cycle != 0 && L.next_cycle <= now) {
    // next_cycle is moved on from now before the cycle, so a check that comes late starts only one
    // cycle.
    L.next_cycle = Kut_cron_next(L.cycle, now);
    utlog_cycle(L, UTLOG_TIME);
  }
  // A cycle sets lines and size back to 0, because the reopen neither appends nor keeps the file,
  // so one pass starts at most one cycle per limit that is really reached.
  if (L.lines_max > 0 && L.lines >= L.lines_max) utlog_cycle(L, UTLOG_LINES);
  if (L.size_max > 0 && L.size >= L.size_max) utlog_cycle(L, UTLOG_SIZE);
}

int utlog_open(Utlog* log, std::string_view dir, std::string_view name, int maxlogs, std::uint32_t sysflags,
               std::uint32_t usrflags, UtlogTable table, UtlogTable table2) {
  return open_log(log, dir, name, maxlogs, sysflags, usrflags, table, table2, false, -1);
}

int utlog_append(Utlog* log, std::string_view dir, std::string_view name, int maxlogs, std::uint32_t sysflags,
                 std::uint32_t usrflags, UtlogTable table, UtlogTable table2) {
  return open_log(log, dir, name, maxlogs, sysflags, usrflags, table, table2, true, -1);
}

int utlog_handle(Utlog* log, std::string_view dir, std::string_view name, int maxlogs, std::uint32_t sysflags,
                 std::uint32_t usrflags, UtlogTable table, UtlogTable table2, int handle) {
  // A negative handle is refused before anything is closed.
  if (handle < 0) return -1;
  return open_log(log, dir, name, maxlogs, sysflags, usrflags, table, table2, true, handle);
}

namespace {

int open_std(Utlog* log, std::uint32_t flag) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  // An open log is left on its current target and 0 is returned.
  if (utlog_open_now(L)) return 0;
  L.sysflags = (L.sysflags & ~(UTLOG_USE | UTLOG_OUT)) | flag;
  L.cycles = 0;
  return utlog_open_target(L, true, -1);
}

}  // namespace

int utlog_stderr(Utlog* log) { return open_std(log, UTLOG_USE); }
int utlog_stdout(Utlog* log) { return open_std(log, UTLOG_OUT); }

int utlog_reopen(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return utlog_cycle(L, UTLOG_REOPEN);
}

int utlog_close(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  if (utlog_open_now(L)) utlog_call_close(L, UTLOG_CLOSING);
  utlog_ckp_close_locked(L);
  const int rc = utlog_close_target(L);
  // errno here is the one left by the failed fclose or fflush.
  if (rc != 0) utlog_call_error(L, errno);
  return rc;
}

bool utlog_is_open(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return utlog_open_now(L);
}
