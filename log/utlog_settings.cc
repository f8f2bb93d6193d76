// Settings, limits, cycle times and hooks of a log.

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "log/utlog_internal.h"

namespace {

// Flags that stay as they are while the log is open.
constexpr std::uint32_t kOpenFlags = UTLOG_FLS | UTLOG_STD | UTLOG_USE | UTLOG_OUT | UTLOG_WFAIL;

// Sets a field under the lock and returns its old value.
template <class T>
T swap_in(Utlog* log, T Utlog::*field, T value) {
  // std::exchange hands back the old value, so every setter built on this reports the previous
  // setting.
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return std::exchange(L.*field, value);
}

template <class T>
T get(Utlog* log, T Utlog::*field) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return L.*field;
}

template <class Fn>
void set_hook(Utlog* log, UtlogHook<Fn> Utlog::*hook, Fn fn, void* arg) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  (L.*hook).fn = fn;
  (L.*hook).arg = arg;
}

}  // namespace

std::uint32_t utlog_set_sys_flags(Utlog* log, std::uint32_t flags) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  const std::uint32_t old = L.sysflags;
  // While the log is open, the open-time flags keep their old values, because they take effect
  // only when a target opens; UTLOG_WFAIL is always kept. For example, setting 0 on a log open on
  // standard error keeps UTLOG_USE.
  const std::uint32_t kept = utlog_open_now(L) ? kOpenFlags : UTLOG_WFAIL;
  L.sysflags = (flags & ~kept) | (old & kept);
  // The prefix width is recomputed, and the name and filter flags are dropped when there are no
  // tables.
  utlog_fix_flags(L);
  return old;
}

std::uint32_t utlog_get_sys_flags(Utlog* log) { return get(log, &Utlog::sysflags); }
std::uint32_t utlog_set_usr_flags(Utlog* log, std::uint32_t flags) { return swap_in(log, &Utlog::usrflags, flags); }
std::uint32_t utlog_get_usr_flags(Utlog* log) { return get(log, &Utlog::usrflags); }
std::uint32_t utlog_set_ckp_flags(Utlog* log, std::uint32_t flags) { return swap_in(log, &Utlog::ckpflags, flags); }
std::uint32_t utlog_get_ckp_flags(Utlog* log) { return get(log, &Utlog::ckpflags); }

int utlog_set_line_len(Utlog* log, int len) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  const int old = L.line_len;
  // A length not above the prefix width is ignored, and the old length is still returned.
  if (len > L.prefix_width) L.line_len = len;
  return old;
}

int utlog_get_line_len(Utlog* log) { return get(log, &Utlog::line_len); }

int utlog_set_max_logs(Utlog* log, int count) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  const int old = L.max_logs;
  if (count >= 0) L.max_logs = count;
  return old;
}

int utlog_get_max_logs(Utlog* log) { return get(log, &Utlog::max_logs); }

std::int64_t utlog_set_lines_max(Utlog* log, std::int64_t lines) {
  // A negative limit is stored as 0, and 0 means no limit, since utlog_check_cycle tests only
  // limits above 0.
  return swap_in(log, &Utlog::lines_max, std::max<std::int64_t>(lines, 0));
}
std::int64_t utlog_get_lines_max(Utlog* log) { return get(log, &Utlog::lines_max); }
std::int64_t utlog_set_size_max(Utlog* log, std::int64_t size) {
  return swap_in(log, &Utlog::size_max, std::max<std::int64_t>(size, 0));
}
std::int64_t utlog_get_size_max(Utlog* log) { return get(log, &Utlog::size_max); }
// Only the permission bits are kept.
mode_t utlog_set_file_mode(Utlog* log, mode_t mode) { return swap_in(log, &Utlog::file_mode, mode & 07777); }
// A null clock makes utlog_now use the system clock.
UtlogClock utlog_set_clock(Utlog* log, UtlogClock clock) { return swap_in(log, &Utlog::clock, clock); }
std::int64_t utlog_get_lines(Utlog* log) { return get(log, &Utlog::lines); }
std::int64_t utlog_get_size(Utlog* log) { return get(log, &Utlog::size); }
int utlog_get_cycles(Utlog* log) { return get(log, &Utlog::cycles); }
std::time_t utlog_get_next_cycle(Utlog* log) { return get(log, &Utlog::next_cycle); }

std::string utlog_get_path(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return L.path;
}

std::time_t utlog_set_cycle_times(Utlog* log, std::string_view crontext, std::string& err) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  // Empty or blank text removes the schedule; a next_cycle of 0 turns timed cycling off.
  if (crontext.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    L.cycle = KutCron{};
    L.next_cycle = 0;
    return 0;
  }
  KutCron cycle;
  // When compiling fails, the earlier schedule stays and 0 is returned.
  if (Kut_cron_compile(cycle, crontext, err) != 0) return 0;
  L.cycle = std::move(cycle);
  std::time_t from = std::chrono::system_clock::to_time_t(utlog_now(L));
  struct stat st {};
  // An open file counts from its last change, so a file written before a scheduled time can be due
  // at the next write.
  if (utlog_open_now(L) && !L.on_std && ::fstat(L.fd, &st) == 0) from = st.st_mtime;
  L.next_cycle = Kut_cron_next(L.cycle, from);
  return L.next_cycle;
}

std::string utlog_get_cycle_times(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return Kut_cron_flds(L.cycle);
}

void utlog_set_ui_rtn(Utlog* log, UtlogOpenFn fn, void* arg) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  set_hook(&L, &Utlog::open_hook, fn, arg);
  // Setting the open hook on an open log calls it at once with the current cycle count; the other
  // hooks wait for their next event.
  if (utlog_open_now(L)) utlog_call_open(L);
}

void utlog_set_uc_rtn(Utlog* log, UtlogCloseFn fn, void* arg) { set_hook(log, &Utlog::close_hook, fn, arg); }
void utlog_set_uo_rtn(Utlog* log, UtlogOutputFn fn, void* arg) { set_hook(log, &Utlog::output_hook, fn, arg); }
void utlog_set_ue_rtn(Utlog* log, UtlogErrorFn fn, void* arg) { set_hook(log, &Utlog::error_hook, fn, arg); }
