// Path helpers of the Kut_ family. The separator written is always "/";
// "\" is accepted as a separator when a path is read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// dir with all trailing separators removed, one "/", then name with all
// leading separators removed.
std::string Kut_joinpath(std::string_view dir, std::string_view name);

// Makes path end in exactly one "/" (an empty path becomes "/"); returns the
// new length.
std::size_t Kut_append_delim(std::string& path);

// Appends a separator and name (as Kut_joinpath); returns the new length.
std::size_t Kut_appendpath(std::string& path, std::string_view name);

// Appends a separator and a printf-formatted text; returns the new length.
std::size_t Kut_appendfmt(std::string& path, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The part after the last separator (the whole path when there is none).
std::string_view Kut_basename(std::string_view path);

// The part before the last separator: "." when there is none, "/" when the
// only separator is the leading one.
std::string Kut_dirname(std::string_view path);

// The text after the last "." of the base name, or nothing when it has none.
std::optional<std::string_view> Kut_get_file_ext(std::string_view path);

// Replaces the extension with ext (a leading "." of ext is dropped), appends
// "." and ext when there was none, and removes the extension and its dot when
// ext is empty.
void Kut_set_file_ext(std::string& path, std::string_view ext);

// Removes the extension and its dot.
void Kut_rmv_file_ext(std::string& path);

// Makes path a directory: 0 when it already is one or was created with mode
// (an "already exists" failure counts as success), when it also gets the
// owner and group of its parent directory where the system allows. -1 with a
// message in err when it exists as something else ("not a directory") or
// cannot be created.
int Kut_make_dir(const std::string& path, mode_t mode, std::string& err);

// Kut_make_dir for every prefix of path that ends before a separator and for
// the whole path. 0 or -1 with a message in err.
int Kut_make_dir_path(const std::string& path, mode_t mode, std::string& err);
