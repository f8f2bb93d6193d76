/*
 * Turns the listing object of a directory tree into text. nl_node_tree rebuilds parent and child
 * links of the directory blocks from their depths alone, tree_lines walks that tree in pre-order
 * drawing each line with the chosen line-drawing set, and files_text prints each block's files,
 * with nl_info_perms and nl_time_text filling the long form. nl_node_dump joins the parts asked
 * for with empty lines between them.
 */
#include "admin/nl_node.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "common/cm_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

using Set = std::array<const char*, 11>;

// In the order of NlDispEntry.
constexpr Set kAscii = {"+", "+", "+", "+", "+", "+", "+", "+", "+", "-", "|"};
constexpr Set kPc = {"\xDA", "\xC2", "\xBF", "\xC3", "\xC5", "\xB4", "\xC0", "\xC1", "\xD9", "\xC4", "\xB3"};
// These letters draw lines only while the DEC set is switched in, so nl_disp_special wraps each in
// kDecIn and kDecOut, leaving the text after it in the normal set.
constexpr Set kDec = {"l", "w", "k", "t", "n", "u", "m", "v", "j", "q", "x"};
constexpr const char* kDecIn = "\x1b(0";
constexpr const char* kDecOut = "\x1b(B";

std::string text_of(const TqxObj* obj, const char* field) { return std::string(CmText{Tqx_Get_Char(obj, field)}); }

std::string or_none(const TqxObj* obj, const char* field) {
  const std::string v = text_of(obj, field);
  return v.empty() ? "<none>" : v;
}

std::string fmt(const char* format, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string summary_text(const TqxObj* node) {
  const int32_t fstype = Tqx_Get_Word(node, "fstype");
  const char* fs = fstype == 1 ? "UNIX" : fstype == 2 ? "NT" : "unknown";
  std::string out;
  out += "node        : " + text_of(node, "pathname") + "\n";
  out += "mounted on  : " + text_of(node, "fsmnt") + "\n";
  out += std::string("FS type     : ") + fs + "\n";
  out += fmt("num dirs    : %d\n", Tqx_Get_Word(node, "numdirs"));
  out += fmt("num files   : %d\n", Tqx_Get_Word(node, "numfiles"));
  out += fmt("total bytes : %d\n", Tqx_Get_Long(node, "totbytes"));
  out += fmt("total blks  : %dK\n", Tqx_Get_Long(node, "totblks"));
  out += fmt("node blks   : %dK\n", Tqx_Get_Long(node, "fsblks"));
  out += fmt("free space  : %dK (%d%%)\n", Tqx_Get_Long(node, "fsfree"), Tqx_Get_Word(node, "fspct"));
  out += "time logged : " + nl_time_text(Tqx_Get_Time(node, "logtime")) + "\n";
  return out;
}

// The root never has one; any other directory has one unless it is its parent's last child.
bool has_later_sibling(const std::vector<NlDir>& tree, int i) {
  const int parent = tree[static_cast<std::size_t>(i)].parent;
  return parent >= 0 && tree[static_cast<std::size_t>(parent)].children.back() != i;
}

// One line per directory in pre-order: the root's base name alone, every
// other one after the lines of its ancestors below the root and its own tee.
void tree_lines(const std::vector<NlDir>& tree, int i, NlDispSet set, std::string& out) {
  const NlDir& dir = tree[static_cast<std::size_t>(i)];
  // For a1x under a1 under a under root r, above holds a1 then a and is drawn from a outward; a
  // has a later sibling and a1 too, giving "| | ", and a1x, being last, gets the corner: "| |
  // +-a1x" in ascii.
  if (dir.parent >= 0) {
    std::vector<int> above;
    for (int a = dir.parent; tree[static_cast<std::size_t>(a)].parent >= 0; a = tree[static_cast<std::size_t>(a)].parent) {
      above.push_back(a);
    }
    for (auto a = above.rbegin(); a != above.rend(); ++a) {
      out += has_later_sibling(tree, *a) ? nl_disp_special(set, NlDispEntry::vertical) + " " : "  ";
    }
    out += nl_disp_special(set, has_later_sibling(tree, i) ? NlDispEntry::left_tee : NlDispEntry::bottom_left);
    out += nl_disp_special(set, NlDispEntry::horizontal);
  }
  out += std::string(Kut_basename(text_of(dir.dblk, "pathname"))) + "\n";
  for (int child : dir.children) tree_lines(tree, child, set, out);
}

std::string file_line(const TqxObj* fblk, bool long_lines) {
  std::string line = "  ";
  // Long lines put mode, owner, group, size and modification time in fixed-width columns before
  // the name; the link target follows only in that form.
  if (long_lines) {
    line += fmt("%10s %-8s %-8s %12d %s ", nl_info_perms(Tqx_Get_Word(fblk, "ftype"), Tqx_Get_Word(fblk, "perms")).c_str(),
                or_none(fblk, "owner").c_str(), or_none(fblk, "group").c_str(), Tqx_Get_Long(fblk, "numbytes"),
                nl_time_text(Tqx_Get_Time(fblk, "mtime")).c_str());
  }
  line += text_of(fblk, "filename");
  if (long_lines) {
    if (const std::string link = text_of(fblk, "linkname"); !link.empty()) line += " -> " + link;
  }
  return line + "\n";
}

std::string files_text(const TqxObj* node, bool long_lines) {
  std::string out;
  bool first = true;
  for (const TqxObj* dblk : TqxItems(Tqx_Get_List(node, "dblks"))) {
    if (!first) out += "\n";
    first = false;
    const int32_t flags = Tqx_Get_Word(dblk, "dblkflgs");
    // Block flag 1 marks the directory with +, 2 with !, any other value with a space.
    out += std::string(flags == 1 ? "+" : flags == 2 ? "!" : " ") + " " + text_of(dblk, "pathname") + "\n";
    for (const TqxObj* fblk : TqxItems(Tqx_Get_List(dblk, "fblks"))) out += file_line(fblk, long_lines);
  }
  return out;
}

}  // namespace

NlDispSet nl_disp_init(std::string_view term) {
  // Whole names only, ignoring case: a suffixed name such as "xterm-256color" falls to ascii.
  if (Kut_strccmp(term, "pcterm") == 0) return NlDispSet::pc;
  if (Kut_strccmp(term, "vt100") == 0 || Kut_strccmp(term, "xterm") == 0) return NlDispSet::dec;
  return NlDispSet::ascii;
}

std::string nl_disp_special(NlDispSet set, NlDispEntry entry) {
  const auto i = static_cast<std::size_t>(entry);
  switch (set) {
    case NlDispSet::pc: return kPc[i];
    case NlDispSet::dec: return std::string(kDecIn) + kDec[i] + kDecOut;
    case NlDispSet::ascii: break;
  }
  return kAscii[i];
}

std::string nl_info_perms(int32_t ftype, int32_t perms) {
  std::string mode = "----------";
  switch (ftype) {
    case 1: mode[0] = '-'; break;
    case 2: mode[0] = 'd'; break;
    case 3: mode[0] = 'c'; break;
    case 4: mode[0] = 'b'; break;
    case 5:
    case 6: mode[0] = 'p'; break;
    case 7: mode[0] = 's'; break;
    case 8: mode[0] = 'l'; break;
    default: mode[0] = '?'; break;
  }
  // Read, write and execute of owner, group and others; then the bit shown
  // in each execute position and its letter.
  constexpr int kBits[9] = {0400, 0200, 0100, 040, 020, 010, 04, 02, 01};
  constexpr char kLetters[] = "rwxrwxrwx";
  // Each set permission bit replaces its dash with its letter: 0644 gives rw-r--r--.
  for (std::size_t i = 0; i < 9; ++i) {
    if ((perms & kBits[i]) != 0) mode[i + 1] = kLetters[i];
  }
  struct Special {
    int bit;
    std::size_t pos;
    char set_exec;
    char set_only;
  };
  constexpr Special kSpecial[] = {{04000, 3, 's', 'S'}, {02000, 6, 's', 'S'}, {01000, 9, 't', 'T'}};
  // A set-id or sticky bit turns its execute position into the lower-case letter when execute is
  // set, else the upper-case one: 04755 gives -rwsr-xr-x, 04644 gives -rwSr--r--.
  for (const Special& sp : kSpecial) {
    if ((perms & sp.bit) != 0) mode[sp.pos] = mode[sp.pos] == 'x' ? sp.set_exec : sp.set_only;
  }
  return mode;
}

std::vector<NlDir> nl_node_tree(const TqxObj* node) {
  std::vector<NlDir> tree;
  // Holds each block's depth, parallel to tree, so a later block can find its parent by walking
  // up.
  std::vector<int32_t> depth;
  for (const TqxObj* dblk : TqxItems(Tqx_Get_List(node, "dblks"))) {
    const int32_t d = Tqx_Get_Word(dblk, "depth");
    const int self = static_cast<int>(tree.size());
    int parent = -1;
    if (self > 0) {
      const int prev = self - 1;
      const int32_t prev_depth = depth[static_cast<std::size_t>(prev)];
      if (d > prev_depth) {
        parent = prev;
      } else if (d == prev_depth) {
        parent = tree[static_cast<std::size_t>(prev)].parent;
      } else {
        parent = tree[static_cast<std::size_t>(prev)].parent;
        while (parent >= 0 && depth[static_cast<std::size_t>(parent)] != d - 1) {
          parent = tree[static_cast<std::size_t>(parent)].parent;
        }
      }
      // A block with no such ancestor, or a sibling of the root, hangs under the root, so every
      // block after the first has a parent and the tree stays connected.
      if (parent < 0) parent = 0;
      tree[static_cast<std::size_t>(parent)].children.push_back(self);
    }
    // Children are appended as their blocks come, so they stay in listing order.
    tree.push_back({dblk, parent, {}});
    depth.push_back(d);
  }
  return tree;
}

std::string nl_node_dump(const TqxObj* node, bool summary, bool tree, bool files, bool long_lines,
                         std::string_view term) {
  std::string out;
  if (summary) out += summary_text(node);
  if (tree) {
    if (summary) out += "\n";
    const std::vector<NlDir> dirs = nl_node_tree(node);
    if (!dirs.empty()) tree_lines(dirs, 0, nl_disp_init(term), out);
  }
  // Long lines bring the file part even when files is false.
  if (files || long_lines) {
    // The separator depends on the parts asked for, not on whether the tree drew anything.
    if (summary || tree) out += "\n";
    out += files_text(node, long_lines);
  }
  return out;
}

std::string nl_time_text(int32_t t) {
  const std::time_t tt = t;
  std::tm tm{};
  // A time localtime_r cannot convert prints as an empty string.
  if (localtime_r(&tt, &tm) == nullptr) return "";
  return fmt("%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
             tm.tm_sec);
}
