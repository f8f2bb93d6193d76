// Log files on disk: numbered old copies, and opening a file so that nobody
// else's file and no symbolic link is ever written through.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Counts of old copies are limited to this many.
inline constexpr int UTLOG_MAX_COPIES = 9999;

// The name of old copy number n of path, counting copies up to count: the
// path without extension, "-", the number ("%d" for counts below 10, "%02d"
// below 100, "%03d" below 1000, else "%04d") and the extension:
// app.log, 3 and 12 gives app-03.log.
std::string utlog_copy_name(std::string_view path, int n, int count);

// Ages the regular file at path (a symbolic link is not followed): copy n-1
// becomes copy n for n from count down to 1, then the file becomes copy 0, so
// count + 1 old copies are kept. Nothing happens for a count below 1 or when
// there is no regular file. A copy that cannot be moved stops the aging there,
// so that no copy is replaced before it has moved on: -1 with errno set, the
// file itself still in place. 0 otherwise.
int utlog_age_file(const std::string& path, int count);

// Opens path for reading and writing, every write at its end unless at_end is
// false, creating it with mode. Never follows a symbolic link; refuses (EPERM) a file owned by
// another user, except a device. With truncate an existing regular file is
// emptied. The handle, or -1 with errno set.
int utlog_open_file(const std::string& path, mode_t mode, bool truncate, bool at_end = true);

// A plain handle on dir joined with name: appended to, or else aged (count
// copies) and started empty (appended to when aging failed, so nothing is
// lost). Created with mode 0600. The handle, or -1 with errno set.
int utlog_handle_open(std::string_view dir, std::string_view name, int count, bool append);
