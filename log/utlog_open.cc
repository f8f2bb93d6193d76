// Opening, starting again and closing a log; the current log; hook calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "log/utlog_file.h"
#include "log/utlog_internal.h"
#include "util/kut_path.h"

namespace {

// The default log lives as long as the process: lines written while other
// objects are destroyed at exit still find it, and exit flushes its stream.
Utlog& default_log() {
  static Utlog* const log = new Utlog;
  return *log;
}
Utlog* g_current = nullptr;

// Clears every setting of a log.
void clear(Utlog& L) {
  L.fd = -1;
  L.out = nullptr;
  L.on_std = false;
  L.path = "utlog";
  L.ckp_fd = -1;
  L.ckp_path.clear();
  L.ckp_active = false;
  L.max_logs = 0;
  L.cycles = 0;
  L.sep_written = false;
  L.sysflags = L.usrflags = L.ckpflags = 0;
  L.table = L.table2 = {};
  L.name_width = -1;
  L.prefix_width = 0;
  L.line_len = 80;
  L.lines_max = L.lines = L.ckp_lines = 0;
  L.size_max = L.size = L.ckp_size = 0;
  L.cycle = KutCron{};
  L.next_cycle = 0;
  L.file_mode = 0600;
  L.clock = nullptr;
  L.open_hook = {};
  L.close_hook = {};
  L.output_hook = {};
  L.error_hook = {};
  L.marker = UTLOG_MARKER;
}

// Counts the lines of the file behind fd.
std::int64_t count_lines(int fd) {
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

void use_std(Utlog& L, bool to_stdout) {
  L.on_std = true;
  L.out = to_stdout ? stdout : stderr;
  L.fd = to_stdout ? STDOUT_FILENO : STDERR_FILENO;
}

void close_all(Utlog& L, bool hooks) {
  if (hooks && utlog_open_now(L)) utlog_call_close(L, UTLOG_CLOSING);
  utlog_ckp_close_locked(L);
  utlog_close_target(L);
}

// Shared steps of utlog_open, utlog_append and utlog_handle.
int open_log(Utlog* log, std::string_view dir, std::string_view name, int maxlogs, std::uint32_t sysflags,
             std::uint32_t usrflags, UtlogTable table, UtlogTable table2, bool append, int handle) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  close_all(L, true);
  if (name.empty()) {
    L.path = "utlog";
  } else {
    L.path = dir.empty() ? std::string(name) : Kut_joinpath(dir, name);
  }
  if (maxlogs >= 0) L.max_logs = maxlogs;
  if (sysflags != UTLOG_KEEP) L.sysflags = sysflags & ~UTLOG_WFAIL;
  if (usrflags != UTLOG_KEEP) L.usrflags = usrflags;
  L.table = table;
  L.table2 = table2;
  L.name_width = -1;
  L.cycles = 0;
  return utlog_open_target(L, append, handle);
}

}  // namespace

Utlog::~Utlog() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  close_all(*this, false);
}

Utlog* utlog_get_current() { return g_current ? g_current : &default_log(); }

Utlog* utlog_set_current(Utlog* log) {
  Utlog* old = utlog_get_current();
  g_current = log;
  return old;
}

Utlog& utlog_ref(Utlog* log) {
  Utlog& L = log ? *log : *utlog_get_current();
  utlog_ensure(L);
  return L;
}

void utlog_ensure(Utlog& L) {
  if (L.marker != UTLOG_MARKER) {
    UtlogLock guard(L.lock);
    if (L.marker != UTLOG_MARKER) clear(L);
  }
}

std::chrono::system_clock::time_point utlog_now(const Utlog& L) {
  return L.clock ? L.clock() : std::chrono::system_clock::now();
}

bool utlog_open_now(const Utlog& L) { return L.out != nullptr; }

bool utlog_hook_busy(const Utlog& L) {
  return L.open_hook.busy || L.close_hook.busy || L.output_hook.busy || L.error_hook.busy;
}

void utlog_call_open(Utlog& L) {
  if (!L.open_hook.fn || L.open_hook.busy) return;
  L.open_hook.busy = true;
  L.open_hook.fn(L.open_hook.arg, &L, L.cycles);
  L.open_hook.busy = false;
}

void utlog_call_close(Utlog& L, int reason) {
  if (!L.close_hook.fn || L.close_hook.busy) return;
  L.close_hook.busy = true;
  L.close_hook.fn(L.close_hook.arg, &L, reason);
  L.close_hook.busy = false;
}

void utlog_call_error(Utlog& L, int errnum) {
  if (!L.error_hook.fn || L.error_hook.busy) return;
  L.error_hook.busy = true;
  L.error_hook.fn(L.error_hook.arg, &L, errnum);
  L.error_hook.busy = false;
}

int utlog_call_output(Utlog& L, int category, std::string_view text) {
  if (!L.output_hook.fn || L.output_hook.busy) return category;
  L.output_hook.busy = true;
  category = L.output_hook.fn(L.output_hook.arg, &L, category, text);
  L.output_hook.busy = false;
  return category;
}

int utlog_open_target(Utlog& L, bool append, int handle) {
  L.ckp_path = utlog_ckp_path_of(L.path);
  utlog_fix_flags(L);
  int rc = 0;
  bool kept = false;  // the file's earlier content stays, and counts
  if ((L.sysflags & (UTLOG_USE | UTLOG_OUT)) && L.cycles == 0) {
    use_std(L, !(L.sysflags & UTLOG_USE));
  } else {
    int fd = -1;
    if (handle >= 0) {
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
      fd = utlog_open_file(L.path, L.file_mode, !append && aged);
      kept = append;
    }
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (out == nullptr) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      utlog_call_error(L, err);
      use_std(L, false);
      kept = false;
      rc = -1;
    } else {
      L.out = out;
      L.fd = fd;
      L.on_std = false;
      if (L.sysflags & UTLOG_STD) ::dup2(fd, STDERR_FILENO);
    }
  }
  if (::isatty(L.fd)) L.sysflags &= ~UTLOG_FLS;
  L.size = L.lines = 0;
  struct stat st {};
  if (kept && !L.on_std && ::fstat(L.fd, &st) == 0 && S_ISREG(st.st_mode)) {
    L.size = st.st_size;
    L.lines = count_lines(L.fd);
  }
  L.sysflags &= ~UTLOG_WFAIL;
  utlog_call_open(L);
  return rc;
}

int utlog_close_target(Utlog& L) {
  int rc = 0;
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
  ++L.cycles;
  utlog_call_close(L, reason);
  if (utlog_close_target(L) != 0) utlog_call_error(L, errno);
  return utlog_open_target(L, false, -1);
}

void utlog_check_cycle(Utlog& L) {
  if (!utlog_open_now(L) || utlog_hook_busy(L)) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(utlog_now(L));
  if (L.next_cycle != 0 && L.next_cycle <= now) {
    L.next_cycle = Kut_cron_next(L.cycle, now);
    utlog_cycle(L, UTLOG_TIME);
  }
  if (L.lines_max > 0 && L.lines >= L.lines_max) utlog_cycle(L, UTLOG_LINES);
  if (L.size_max > 0 && L.size >= L.size_max) utlog_cycle(L, UTLOG_SIZE);
}

void utlog_init(Utlog* log, bool keep) {
  Utlog& L = log ? *log : *utlog_get_current();
  UtlogLock guard(L.lock);
  const bool initialised = L.marker == UTLOG_MARKER;
  if (initialised) close_all(L, true);
  if (!(keep && initialised)) clear(L);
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
  if (handle < 0) return -1;
  return open_log(log, dir, name, maxlogs, sysflags, usrflags, table, table2, true, handle);
}

namespace {

int open_std(Utlog* log, std::uint32_t flag) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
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
  if (rc != 0) utlog_call_error(L, errno);
  return rc;
}

bool utlog_is_open(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return utlog_open_now(L);
}
