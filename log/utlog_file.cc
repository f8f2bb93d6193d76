// Log files on disk: numbered old copies and safe opening.

#include "log/utlog_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "util/kut_path.h"

std::string utlog_copy_name(std::string_view path, int n, int count) {
  std::string stem(path);
  std::optional<std::string_view> ext = Kut_get_file_ext(path);
  std::string dot_ext;
  if (ext) {
    dot_ext = "." + std::string(*ext);
    stem.resize(stem.size() - dot_ext.size());
  }
  const char* fmt = count < 10 ? "-%d" : count < 100 ? "-%02d" : count < 1000 ? "-%03d" : "-%04d";
  char num[24];
  std::snprintf(num, sizeof num, fmt, n);
  return stem + num + dot_ext;
}

int utlog_age_file(const std::string& path, int count) {
  struct stat st {};
  if (count < 1 || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  count = std::min(count, UTLOG_MAX_COPIES);
  // Oldest first, so that each copy moves onto a name already moved on (or
  // onto the oldest, which is dropped). A copy that cannot move stops the
  // aging: moving the next one onto it would lose it.
  for (int n = count - 1; n >= 0; --n) {
    const std::string from = utlog_copy_name(path, n, count);
    if (::rename(from.c_str(), utlog_copy_name(path, n + 1, count).c_str()) != 0 && errno != ENOENT) {
      return -1;
    }
  }
  return ::rename(path.c_str(), utlog_copy_name(path, 0, count).c_str()) == 0 ? 0 : -1;
}

int utlog_open_file(const std::string& path, mode_t mode, bool truncate, bool at_end) {
  // Readable too, so that the lines already in a file can be counted.
  const int access = O_RDWR | (at_end ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), access | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISCHR(st.st_mode) && st.st_uid != ::geteuid()) {
    err = EPERM;  // a file someone else placed there
  } else if (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

int utlog_handle_open(std::string_view dir, std::string_view name, int count, bool append) {
  const std::string path = dir.empty() ? std::string(name) : Kut_joinpath(dir, name);
  bool keep = append;
  if (!append && utlog_age_file(path, count) != 0) keep = true;
  return utlog_open_file(path, 0600, !keep);
}
