#include "admclient/adm_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "net/unique_fd.h"
#include "util/errno_text.h"
#include "util/kut_env.h"
#include "util/kut_path.h"
#include "xml/xml_write.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int fail(std::string& err, const std::string& what, int errnum) {
  err = what + ": " + Kut_errno_text(errnum);
  return -1;
}

// Opens the trace directory, creating it (and the temporary directory when it
// is missing) first. Refuses a symbolic link, a non-directory and a directory
// of another owner; a directory of the caller's own is made private.
UniqueFd open_trace_dir(std::string& err) {
  const std::string& tmp = Kut_get_tempdir();
  if (Kut_make_dir_path(tmp, 0777, err) != 0) return {};
  std::string dir = Kut_joinpath(tmp, ADM_TRACE_DIR);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    fail(err, "cannot create " + dir, errno);
    return {};
  }
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    fail(err, "cannot open " + dir, errno);
    return {};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    fail(err, "cannot stat " + dir, errno);
    return {};
  }
  if (st.st_uid != ::geteuid()) {
    err = dir + ": not owned by the caller";
    return {};
  }
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
    fail(err, "cannot protect " + dir, errno);
    return {};
  }
  return fd;
}

// Creates name in the directory dfd exclusively with mode 0600. An existing
// regular file of the caller's own is removed first; anything else there
// (a link, a file of another owner) makes the creation fail.
UniqueFd create_private(int dfd, const std::string& name, std::string& err) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::openat(dfd, name.c_str(), kFlags, 0600));
  if (fd || errno != EEXIST) {
    if (!fd) fail(err, "cannot create " + name, errno);
    return fd;
  }
  struct stat st {};
  if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    fail(err, "cannot stat " + name, errno);
    return {};
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    err = name + ": exists and is not a file of the caller's own";
    return {};
  }
  if (::unlinkat(dfd, name.c_str(), 0) != 0) {
    fail(err, "cannot replace " + name, errno);
    return {};
  }
  fd.reset(::openat(dfd, name.c_str(), kFlags, 0600));
  if (!fd) fail(err, "cannot create " + name, errno);
  return fd;
}

// Shows a password item of the document's top-level element as "*" while it
// lives, and puts the real value back afterwards.
class PasswordMask {
 public:
  explicit PasswordMask(XdNode* doc) {
    node_ = doc ? xd_find_next(doc->child, "passwd") : nullptr;
    if (!node_ || node_->kind != XD_ITEM) {
      node_ = nullptr;
      return;
    }
    saved_ = node_->value();
    node_->set_value("*");
  }
  ~PasswordMask() {
    if (node_) node_->set_value(saved_);
  }
  PasswordMask(const PasswordMask&) = delete;
  PasswordMask& operator=(const PasswordMask&) = delete;

 private:
  XdNode* node_ = nullptr;
  std::string saved_;
};

}  // namespace

std::string adm_trace_name(int32_t sessionid, int32_t reference) {
  char name[64];
  std::snprintf(name, sizeof name, "adm-%05d-%02d", sessionid, reference);
  return name;
}

int adm_trace_save(int32_t sessionid, int32_t reference, std::string_view ext, XdNode* doc,
                   bool files, std::string& err) {
  UniqueFd dir = open_trace_dir(err);
  if (!dir) return -1;
  std::string name = adm_trace_name(sessionid, reference);
  Kut_set_file_ext(name, ext);
  UniqueFd fd = create_private(dir.get(), name, err);
  if (!fd) return -1;
  FilePtr fp(::fdopen(fd.get(), "w"));
  if (!fp) return fail(err, "cannot open " + name, errno);
  (void)fd.release();  // the stream owns the descriptor now

  PasswordMask mask(doc);
  if (xml_save_fp(fp.get(), doc, files, err) != 0) return -1;
  if (std::fclose(fp.release()) != 0) return fail(err, "cannot write " + name, errno);
  return 0;
}
