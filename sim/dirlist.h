// Directory listings of the simulated server: a real directory under its
// installation, read from the disk and sorted as the client asks, as the
// obj-nblk that the server's dir operation returns.
#pragma once

#include <cstdint>
#include <string>

#include "object/tqx.h"

// The most entries one listing holds; a directory with more is marked.
constexpr int SIM_DIR_MAX_ENTRIES = 10000;

// Sort keys of a listing (plus SIM_DIR_DESCENDING for the reverse order).
constexpr int32_t SIM_DIR_BY_NAME = 0;
constexpr int32_t SIM_DIR_BY_EXT = 1;
constexpr int32_t SIM_DIR_BY_SIZE = 2;
constexpr int32_t SIM_DIR_BY_CTIME = 3;
constexpr int32_t SIM_DIR_BY_ATIME = 4;
constexpr int32_t SIM_DIR_BY_MTIME = 5;
constexpr int32_t SIM_DIR_BY_OWNER = 6;
constexpr int32_t SIM_DIR_BY_GROUP = 7;
constexpr int32_t SIM_DIR_DESCENDING = 128;

// Directory block flags: the directory holds more than is listed (another
// file system, not descended into, or the entry limit reached); it cannot be
// read.
constexpr int32_t SIM_DBLK_MORE = 1;
constexpr int32_t SIM_DBLK_UNREADABLE = 2;

// Lists the directory `path` of the installation at `home`: a path relative
// to the installation, or an absolute one inside it; empty for the
// installation itself. Links are listed, never followed, and a path that
// leads out of the installation (through "..", a link or otherwise) is
// refused. The entries of each directory are sorted by the key of `sort`
// (ties by name); with `recursive` every directory below follows in
// pre-order, each at its depth. The server's own scratch directories under
// its temporary directory are left out. `now` is the time logged.
//
// The listing: an obj-nblk with the summary (counts and sizes of what was
// listed, the file system's mount point, size and free space) and the list
// dblks of obj-dblk, each with its list fblks of obj-fblk. Null with a
// message in err for a path outside the installation, one that is not a
// directory or cannot be read, or an unknown sort key.
TqxPtr sim_dir_list(const std::string& home, const std::string& path, int32_t sort, bool recursive, int32_t now,
                    std::string& err);
