// The default-log façade and the failure handler that reports into the log.

#include "log/dmlog.h"

#include <cstdlib>

#include "log/utlog_internal.h"
#include "util/kut_fail.h"

namespace {

// The failure handler in place before the façade installed its own.
KutFailFn g_previous_fail = nullptr;
// Set only while this façade's handler is in place, so repeated opens install it once and a close
// undoes only its own install.
bool g_fail_installed = false;

void install_fail_handler() {
  if (g_fail_installed) return;
  // Runs only on the first open, so g_previous_fail never ends up holding dmlog_vfail itself.
  g_previous_fail = Kut_set_vfail_handler(dmlog_vfail);
  g_fail_installed = true;
}

void remove_fail_handler() {
  if (!g_fail_installed) return;
  // Swapping returns the handler that was in place, which tells whether it is still ours.
  KutFailFn now = Kut_set_vfail_handler(g_previous_fail);
  if (now != dmlog_vfail) Kut_set_vfail_handler(now);  // someone else's since: keep it
  g_fail_installed = false;
}

// Installs the failure handler after an open, whatever its result: the log
// writes somewhere either way.
int opened(int rc) {
  install_fail_handler();
  return rc;
}

}  // namespace

int dmlog_open(std::string_view dir, std::string_view name) {
  // Null selects the current log. -1 and UTLOG_KEEP keep its maximum logs and system flags; the
  // user flags are 0 and there are no tables.
  return opened(utlog_open(nullptr, dir, name, -1, UTLOG_KEEP, 0, {}, {}));
}

int dmlog_append(std::string_view dir, std::string_view name) {
  return opened(utlog_append(nullptr, dir, name, -1, UTLOG_KEEP, 0, {}, {}));
}

int dmlog_handle(int handle) {
  Utlog& L = utlog_ref(nullptr);
  std::string path;
  {
    // The path is copied under the lock, which is released before utlog_handle takes it again.
    UtlogLock guard(L.lock);
    path = L.path;
  }
  // The old path goes in as the name with an empty dir, so later cycles open the same file.
  return opened(utlog_handle(nullptr, "", path, -1, UTLOG_KEEP, 0, {}, {}, handle));
}

int dmlog_stderr() { return opened(utlog_stderr(nullptr)); }
int dmlog_stdout() { return opened(utlog_stdout(nullptr)); }
// Not routed through opened, so reopening never installs the failure handler.
int dmlog_reopen() { return utlog_reopen(nullptr); }

int dmlog_close() {
  const int rc = utlog_close(nullptr);
  // The handler is removed whatever the close returned.
  remove_fail_handler();
  return rc;
}

int dmlog_writevar(const char* format, va_list ap) { return utlog_write_var(nullptr, UTLOG_NOCAT, format, ap); }

int dmlog_writefmt(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int rc = utlog_write_var(nullptr, UTLOG_NOCAT, format, ap);
  va_end(ap);
  return rc;
}

int dmlog_writestr(std::string_view text) { return utlog_write_str(nullptr, UTLOG_NOCAT, text); }
int dmlog_separator(char c) { return utlog_write_sep(nullptr, UTLOG_NOCAT, c); }

int dmlog_hexdump(std::span<const unsigned char> bytes, std::size_t offset) {
  return utlog_write_hex(nullptr, UTLOG_NOCAT, bytes, offset);
}

std::uint32_t dmlog_set_flags(std::uint32_t flags) { return utlog_set_sys_flags(nullptr, flags); }
std::uint32_t dmlog_get_flags() { return utlog_get_sys_flags(nullptr); }
int dmlog_age_logfiles(int count) { return utlog_set_max_logs(nullptr, count); }
void dmlog_set_prolog(UtlogOpenFn fn, void* arg) { utlog_set_ui_rtn(nullptr, fn, arg); }
void dmlog_set_epilog(UtlogCloseFn fn, void* arg) { utlog_set_uc_rtn(nullptr, fn, arg); }

void dmlog_dflt_epilog(void* /*arg*/, Utlog* log, int reason) {
  static constexpr const char* kWhy[] = {
      "log closed",
      "log continued in a new file: line limit reached",
      "log continued in a new file: size limit reached",
      "log continued in a new file: cycle time reached",
      "log continued in a new file on request",
  };
  // kWhy is indexed by reason, 0 (UTLOG_CLOSING) to 4 (UTLOG_REOPEN); other reasons write nothing.
  // Reason 4, for example, writes "log continued in a new file on request".
  if (reason < 0 || reason > UTLOG_REOPEN) return;
  utlog_write_str(log, UTLOG_NOCAT, kWhy[reason]);
}

void utlog_vfail(int line, const char* file, const char* expr) {
  Utlog& L = utlog_ref(nullptr);
  bool written = false;
  {
    UtlogLock guard(L.lock);
    // The report goes to the log only when utlog_open_now holds and no earlier write has failed.
    // Null file or expression texts print as empty.
    if (utlog_open_now(L) && !(L.sysflags & UTLOG_WFAIL)) {
      L.sysflags &= ~UTLOG_CKF;  // the report has no category to be filtered by
      written = utlog_write_str(&L, UTLOG_NOCAT, "SERIOUS ERROR: Assertion failed!") == 0 &&
                utlog_write_fmt(&L, UTLOG_NOCAT, "  in file: %s", file ? file : "") == 0 &&
                utlog_write_fmt(&L, UTLOG_NOCAT, "  on line: %d", line) == 0 &&
                utlog_write_fmt(&L, UTLOG_NOCAT, "  expr...: \"%s\"", expr ? expr : "") == 0;
      // utlog_close is called before written is tested, so the log is closed even when a report
      // line failed.
      written = utlog_close(&L) == 0 && written;
    }
  }
  // A report the log could not take goes to standard error.
  if (!written) Kut_vfail_stderr(line, file, expr);
  // Reached on every path, logged or not.
  std::abort();
}

// Has the failure-handler signature, so it can be installed and compared by install_fail_handler
// and remove_fail_handler.
void dmlog_vfail(int line, const char* file, const char* expr) { utlog_vfail(line, file, expr); }
