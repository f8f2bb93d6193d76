// The log object: the default and current log, initialising, hook calls.

#include "log/utlog_internal.h"

namespace {

// The default log lives as long as the process: lines written while other
// objects are destroyed at exit still find it, and exit flushes its stream.
Utlog& default_log() {
  // The pointer is never deleted, so this log's destructor never runs and its file stays open
  // until the process ends.
  static Utlog* const log = new Utlog;
  return *log;
}
// Null means the default log is current, so utlog_set_current(nullptr) goes back to it.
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
  // The marker is set last; once set, utlog_ensure leaves the log alone and utlog_init treats it
  // as initialised.
  L.marker = UTLOG_MARKER;
}

}  // namespace

Utlog::~Utlog() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // The close hook is not called here; only the checkpoint and the log file are closed.
  utlog_close_all(*this, false);
}

Utlog* utlog_get_current() { return g_current ? g_current : &default_log(); }

Utlog* utlog_set_current(Utlog* log) {
  // The old value is the log that was in use, which is the default log when none had been set.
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
  // The marker is tested again under the lock, so a log that another thread cleared in the
  // meantime is not cleared a second time.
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
  // The busy flag makes a call that comes from inside the running hook, for example a hook that
  // writes to the log, a no-op instead of a recursion; the other three hook calls work the same
  // way.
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
  // The hook's result replaces the category, so a hook can move a line to another category or to
  // UTLOG_NOCAT, which passes every filter.
  category = L.output_hook.fn(L.output_hook.arg, &L, category, text);
  L.output_hook.busy = false;
  return category;
}

void utlog_init(Utlog* log, bool keep) {
  Utlog& L = log ? *log : *utlog_get_current();
  UtlogLock guard(L.lock);
  const bool initialised = L.marker == UTLOG_MARKER;
  if (initialised) utlog_close_all(L, true);
  // An initialised log is closed with its close hook either way; keep then spares its settings,
  // while a log that was never initialised is always cleared.
  if (!(keep && initialised)) clear(L);
}

