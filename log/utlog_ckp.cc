// Checkpoint files: copies of selected lines, replayed into the log or dropped.

#include "log/utlog_ckp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "log/utlog_file.h"
#include "log/utlog_internal.h"
#include "util/kut_path.h"

namespace {

// Empties the checkpoint file; a failure closes it.
int rewind_locked(Utlog& L) {
  if (L.ckp_fd < 0) return -1;
  // The counters are zeroed before the file is touched, so they are also 0 after a failure closes
  // it.
  L.ckp_lines = L.ckp_size = 0;
  // A failed truncate or seek closes the checkpoint and deletes its file.
  if (::ftruncate(L.ckp_fd, 0) != 0 || ::lseek(L.ckp_fd, 0, SEEK_SET) != 0) {
    utlog_ckp_close_locked(L);
    return -1;
  }
  return 0;
}

// Copies the checkpoint's bytes to the log; true when all of them went.
bool copy_to_log(Utlog& L, off_t length) {
  char block[1024];
  off_t at = 0;
  while (at < length) {
    // pread reads at explicit offsets, leaving the file position that later checkpoint writes
    // continue from unchanged. A short or failed read ends the copy.
    const ssize_t n = ::pread(L.ckp_fd, block, sizeof block, at);
    if (n <= 0) return false;
    if (std::fwrite(block, 1, static_cast<std::size_t>(n), L.out) != static_cast<std::size_t>(n)) {
      // A failed write marks the log as failed, so later lines are skipped, and reports errno to
      // the error hook.
      L.sysflags |= UTLOG_WFAIL;
      utlog_call_error(L, errno);
      return false;
    }
    L.size += n;
    at += n;
  }
  // The flush happens only with UTLOG_FLS; its failure is reported but sets no mark.
  if ((L.sysflags & UTLOG_FLS) && std::fflush(L.out) != 0) {
    utlog_call_error(L, errno);
    return false;
  }
  return true;
}

}  // namespace

std::string utlog_ckp_path_of(const std::string& path) {
  // For example "logs/app.log" gives "logs/.ckp-app.log".
  return Kut_joinpath(Kut_dirname(path), ".ckp-" + std::string(Kut_basename(path)));
}

void utlog_ckp_close_locked(Utlog& L) {
  if (L.ckp_fd >= 0) {
    ::close(L.ckp_fd);
    ::unlink(L.ckp_path.c_str());
  }
  // The reset runs even when no file was open.
  L.ckp_fd = -1;
  L.ckp_active = false;
  L.ckp_lines = L.ckp_size = 0;
}

void utlog_ckp_write(Utlog& L, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(L.ckp_fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a partial write continues with the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Any other failure, or writing nothing, closes and deletes the checkpoint, dropping what it
      // held.
      utlog_ckp_close_locked(L);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  // Each call counts as one line.
  ++L.ckp_lines;
  L.ckp_size += static_cast<std::int64_t>(bytes.size());
}

int utlog_ckp_open(Utlog* log, std::uint32_t ckpflags) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  if (ckpflags != UTLOG_KEEP) L.ckpflags = ckpflags;
  if (L.ckp_fd < 0) {
    // The path is derived once, from the log's path at the first open.
    if (L.ckp_path.empty()) L.ckp_path = utlog_ckp_path_of(L.path);
    const int fd = utlog_open_file(L.ckp_path, L.file_mode, true, false);
    if (fd < 0) return -1;
    L.ckp_fd = fd;
    L.ckp_lines = L.ckp_size = 0;
  }
  // An already open checkpoint is only reactivated; its content and counters are kept.
  L.ckp_active = true;
  return 0;
}

int utlog_ckp_close(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  const bool was_open = L.ckp_fd >= 0;
  utlog_ckp_close_locked(L);
  return was_open ? 0 : -1;
}

int utlog_ckp_rewind(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return rewind_locked(L);
}

int utlog_ckp_suspend(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  L.ckp_active = false;
  // The file stays open; the result tells whether there is one to resume.
  return L.ckp_fd >= 0 ? 0 : -1;
}

int utlog_ckp_resume(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  L.ckp_active = L.ckp_fd >= 0;
  return L.ckp_active ? 0 : -1;
}

int utlog_ckp_insert(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  struct stat st {};
  if (L.ckp_fd < 0 || ::fstat(L.ckp_fd, &st) != 0) return -1;
  // An empty checkpoint returns 0 without touching the log.
  if (st.st_size == 0) return 0;
  // A due cycle runs first, so the copied lines go into the file the next line would go to.
  utlog_check_cycle(L);
  if (!utlog_open_now(L) || (L.sysflags & UTLOG_WFAIL)) return -1;
  // What could not be copied whole stays in the checkpoint file.
  if (!copy_to_log(L, st.st_size)) return -1;
  // Line and size counts of the log are brought up to date only after a whole copy; the size also
  // counts part of a partial one.
  L.lines += L.ckp_lines;
  // Cleared so that the next separator is written after the copied lines.
  L.sep_written = false;
  return rewind_locked(L);
}
