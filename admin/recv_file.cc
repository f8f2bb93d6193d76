/*
 * Screens names that come from the server, masks control bytes for display, and moves received
 * files into place. adm_move_file renames when it can and falls back on a copy when rename fails
 * with EXDEV. The copy goes through TempCopy, which holds a mkstemp file beside the target and
 * closes and unlinks it on every early return, unless keep() is called after the final rename.
 */
#include "admin/recv_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "admclient/adm_send.h"
#include "common/cm_text.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

namespace {

// Only C0 bytes and DEL count as control, so bytes of 0x80 and above pass and an accented name
// survives.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Closes a descriptor and removes a half-made copy unless it was kept.
class TempCopy {
 public:
  // The temporary file sits in the target's directory so that the final rename stays on one file
  // system. mkstemp rewrites the X's in path_ in place; on failure path_ is cleared, so the
  // destructor unlinks nothing.
  explicit TempCopy(const std::string& to) : path_(Kut_joinpath(Kut_dirname(to), ".tqxadmin-XXXXXX")) {
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) path_.clear();
  }
  ~TempCopy() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // 0, or -1 with errno set.
  int close() {
    // fd_ is reset even when close fails, so the destructor never closes it a second time.
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  // Called once the temporary name has been renamed over the target, so the destructor leaves that
  // name alone.
  void keep() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

// Copies the bytes of `from` into fd. 0, or -1 with errno set.
int copy_bytes(const std::string& from, int fd) {
  // O_NOFOLLOW makes the open fail when `from` is a symbolic link.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return -1;
  char buf[65536];
  int rc = 0;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      rc = n < 0 ? -1 : 0;
      break;
    }
    // Loops over partial writes until all n bytes are out, retrying on EINTR.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        rc = -1;
        break;
      }
      done += w;
    }
    if (rc != 0) break;
  }
  // close may overwrite errno, and callers turn errno into the message, so it is restored.
  const int saved = errno;
  ::close(in);
  errno = saved;
  return rc;
}

}  // namespace

std::string adm_local_name(std::string_view name) {
  // The control-character check covers the whole name, so "a\x01/b" is refused even though its
  // base name is clean.
  if (name.empty() || name.front() == '/' || name.front() == '\\') return "";
  for (unsigned char c : name) {
    if (is_control(c)) return "";
  }
  const std::string_view base = Kut_basename(name);
  if (base.empty() || base == "." || base == "..") return "";
  return std::string(base);
}

std::string adm_shown_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (is_control(static_cast<unsigned char>(c))) c = '?';
  }
  return out;
}

int adm_move_file(const std::string& from, const std::string& to, std::string& err) {
  // Within one file system, rename replaces a symbolic link at `to` itself rather than the file it
  // names.
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EXDEV) {
    err = Kut_errno_text(errno);
    return -1;
  }
  TempCopy copy(to);
  // Data is synced before close and rename, so the target is replaced only by complete bytes. On
  // any failure errno comes from the failing step, TempCopy removes its file, and `from` is
  // untouched.
  if (copy.fd() < 0 || copy_bytes(from, copy.fd()) != 0 || ::fsync(copy.fd()) != 0 || copy.close() != 0 ||
      ::rename(copy.path().c_str(), to.c_str()) != 0) {
    err = Kut_errno_text(errno);
    return -1;
  }
  copy.keep();
  ::unlink(from.c_str());
  return 0;
}

std::string adm_received_path(const AdmSession& s, const TqxObj* obj) {
  const CmText path = Tqx_Get_Char(obj, "pathname");
  if (path.empty()) {
    s.fail("no file received from the server");
    return "";
  }
  // A path that is not a received file is echoed with its control bytes masked.
  if (!adm_is_received_file(path)) {
    s.fail("server named file " + adm_shown_name(path) + " without sending it");
    return "";
  }
  return std::string(path);
}

int adm_unsafe_name(const AdmSession& s, std::string_view name) {
  return s.fail("unsafe file name " + adm_shown_name(name));
}
