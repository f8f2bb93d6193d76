/*
 * Builds, splits and edits paths as strings and creates directories. Every join goes through
 * Kut_joinpath, which collapses the separators at the seam to one "/". Extension work goes through
 * ext_dot, which only counts a dot in the last path component. Directory creation goes prefix by
 * prefix through Kut_make_dir, which reports failures as text in err.
 */
#include "util/kut_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "util/errno_text.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

std::size_t last_sep(std::string_view path) { return path.find_last_of("/\\"); }

// Offset of the extension's dot in path, or npos.
std::size_t ext_dot(std::string_view path) {
  std::size_t base = last_sep(path);
  base = base == std::string_view::npos ? 0 : base + 1;
  std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a directory, so "dir.d/file" has no extension. A
  // name that starts with its only dot, such as ".profile", is all extension.
  return (dot == std::string_view::npos || dot < base) ? std::string_view::npos : dot;
}

}  // namespace

std::string Kut_joinpath(std::string_view dir, std::string_view name) {
  while (!dir.empty() && is_sep(dir.back())) dir.remove_suffix(1);
  while (!name.empty() && is_sep(name.front())) name.remove_prefix(1);
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  // An empty dir still yields the separator: ("", "x") gives "/x".
  out.append(dir).append("/").append(name);
  return out;
}

std::size_t Kut_append_delim(std::string& path) {
  while (!path.empty() && is_sep(path.back())) path.pop_back();
  path.push_back('/');
  return path.size();
}

std::size_t Kut_appendpath(std::string& path, std::string_view name) {
  // Joining replaces path, so trailing separators of path and leading ones of name collapse as in
  // Kut_joinpath.
  path = Kut_joinpath(path, name);
  return path.size();
}

std::size_t Kut_appendfmt(std::string& path, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // A second copy is needed because the sizing call uses up ap and the writing call needs the
  // arguments again.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string text;
  // A format that gives no text or fails still appends the separator, through an empty name.
  if (n > 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
    // n excludes the terminator that vsnprintf writes into the extra byte.
    text.assign(buf.data(), static_cast<std::size_t>(n));
  }
  va_end(ap2);
  return Kut_appendpath(path, text);
}

std::string_view Kut_basename(std::string_view path) {
  std::size_t sep = last_sep(path);
  // The view points into path, so it is valid only as long as the caller's string is.
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string Kut_dirname(std::string_view path) {
  std::size_t sep = last_sep(path);
  if (sep == std::string_view::npos) return ".";
  // "/etc" gives "/". A trailing separator is the last one too, so "/a/b/" gives "/a/b".
  if (sep == 0) return "/";
  return std::string(path.substr(0, sep));
}

std::optional<std::string_view> Kut_get_file_ext(std::string_view path) {
  std::size_t dot = ext_dot(path);
  if (dot == std::string_view::npos) return std::nullopt;
  return path.substr(dot + 1);
}

void Kut_set_file_ext(std::string& path, std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  // Removing first means an existing extension is replaced, not extended: "a.rsp" with "cmd" gives
  // "a.cmd".
  Kut_rmv_file_ext(path);
  if (ext.empty()) return;
  path.append(".").append(ext);
}

void Kut_rmv_file_ext(std::string& path) {
  std::size_t dot = ext_dot(path);
  if (dot != std::string::npos) path.resize(dot);
}

int Kut_make_dir(const std::string& path, mode_t mode, std::string& err) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    err = path + ": not a directory";
    return -1;
  }
  if (mkdir(path.c_str(), mode) != 0) {
    // The directory may appear between the stat and the mkdir; that counts as success if it is a
    // directory.
    if (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    err = path + ": " + Kut_errno_text(errno);
    return -1;
  }
  struct stat parent;
  // Kut_dirname gives "." for a name without separators, so the current directory's owner and
  // group are used then.
  if (stat(Kut_dirname(path).c_str(), &parent) == 0) {
    // Only a privileged caller may give the directory away; others keep it.
    if (chown(path.c_str(), parent.st_uid, parent.st_gid) != 0) errno = 0;
  }
  return 0;
}

int Kut_make_dir_path(const std::string& path, mode_t mode, std::string& err) {
  // Starting at 1 keeps a leading "/" from yielding an empty prefix. Only the first separator of a
  // run counts, so "a//b" tries "a" once, then "a//b".
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (is_sep(path[i]) && !is_sep(path[i - 1])) {
      // The first failing prefix ends the walk with its message in err; the prefixes before it
      // stay created.
      if (Kut_make_dir(path.substr(0, i), mode, err) != 0) return -1;
    }
  }
  // With a trailing separator the last call repeats the previous directory, which already exists
  // and returns 0.
  return path.empty() ? 0 : Kut_make_dir(path, mode, err);
}
