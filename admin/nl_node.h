// The display of a directory listing that the server made of a tree on its
// own disk (an obj-nblk with its directory blocks, obj-dblk, each holding its
// file blocks, obj-fblk): a summary of the node, the tree of directories
// drawn with the terminal's line characters, and the files of each directory,
// short or in the long form of ls -l.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "object/tqx.h"

// The line-drawing sets, chosen by the terminal type.
enum class NlDispSet {
  ascii,  // "+" corners and tees, "-" and "|"
  pc,     // the single-line box characters of code page 437
  dec,    // the DEC special graphics characters, each switched in and out
};

// The entries of a set, in table order.
enum class NlDispEntry {
  top_left,
  top_tee,
  top_right,
  left_tee,
  cross,
  right_tee,
  bottom_left,
  bottom_tee,
  bottom_right,
  horizontal,
  vertical,
};

// The set for the terminal type (the value of TERM; empty or unknown: ascii).
// "pcterm" draws with code page 437, "vt100" and "xterm" with the DEC
// special graphics; compared ignoring case.
NlDispSet nl_disp_init(std::string_view term);

// The text that draws one entry of a set.
std::string nl_disp_special(NlDispSet set, NlDispEntry entry);

// The ten-character mode of ls -l from a file block's type (1 regular,
// 2 directory, 3 character device, 4 block device, 5 or 6 pipe, 7 socket,
// 8 link, else "?") and permission bits (owner, group, others, with the
// set-user-id, set-group-id and sticky bits shown in the execute positions).
std::string nl_info_perms(int32_t ftype, int32_t perms);

// One directory of the tree: its block, its parent's index (-1 for the root)
// and its children's indexes, in the order of the listing.
struct NlDir {
  const TqxObj* dblk;
  int parent;
  std::vector<int> children;
};

// The tree of the node's directory blocks; index 0 is the root (the first
// block), and an empty tree for a node without blocks. A block deeper than
// the block before it is that block's child (also when it skips levels);
// one as deep is its sibling; a shallower one is the child of the ancestor
// one level above its own depth. A block whose depth has no such ancestor
// (a second block of depth 0, or one after a jump) hangs under the root.
std::vector<NlDir> nl_node_tree(const TqxObj* node);

// The text of the listing: the node's summary, the tree of directories and
// the files of each directory (with long lines, the file's mode, owner,
// group, size and modification time before its name), each part asked for
// separately, with an empty line between the parts. `term` chooses the
// line-drawing set of the tree (nl_disp_init).
std::string nl_node_dump(const TqxObj* node, bool summary, bool tree, bool files, bool long_lines,
                         std::string_view term);

// A time as "yyyy/mm/dd hh:mm:ss" in local time.
std::string nl_time_text(int32_t t);
