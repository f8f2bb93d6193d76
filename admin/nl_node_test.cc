/*
 * Checks the listing display: mode strings for every file type and the special bits, the
 * line-drawing set picked by terminal name and its entries, the tree rebuilt from block depths
 * including depths no real tree has, the tree drawn with each set, and the summary, tree and file
 * parts alone and together.
 */
#include "admin/nl_node.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "util/tz_test_util.h"

namespace {

TEST(NlNode, ModeStrings) {
  const struct {
    int32_t ftype;
    int32_t perms;
    const char* mode;
  } cases[] = {
      {1, 0644, "-rw-r--r--"},  {2, 0755, "drwxr-xr-x"}, {3, 0620, "crw--w----"}, {4, 0660, "brw-rw----"},
      {5, 0600, "prw-------"},  {6, 0600, "prw-------"}, {7, 0777, "srwxrwxrwx"}, {8, 0777, "lrwxrwxrwx"},
      {0, 0644, "?rw-r--r--"},  {9, 0, "?---------"},    {1, 04755, "-rwsr-xr-x"}, {1, 04644, "-rwSr--r--"},
      {1, 02755, "-rwxr-sr-x"}, {1, 02745, "-rwxr-Sr-x"}, {2, 01777, "drwxrwxrwt"}, {2, 01776, "drwxrwxrwT"},
      {1, 07000, "---S--S--T"}, {1, 07777, "-rwsrwsrwt"},
  };
  // Types 0 and 9 lie outside 1 to 8 and show ?; 07000 alone shows all three special bits in upper
  // case because no execute bit is set.
  for (const auto& c : cases) EXPECT_EQ(c.mode, nl_info_perms(c.ftype, c.perms)) << c.ftype << " " << c.perms;
}

TEST(NlNode, LineDrawingSetByTerminal) {
  EXPECT_EQ(NlDispSet::ascii, nl_disp_init(""));
  EXPECT_EQ(NlDispSet::ascii, nl_disp_init("dumb"));
  EXPECT_EQ(NlDispSet::pc, nl_disp_init("PCTERM"));
  EXPECT_EQ(NlDispSet::dec, nl_disp_init("vt100"));
  EXPECT_EQ(NlDispSet::dec, nl_disp_init("Xterm"));
  // Only exact names match, so a suffixed xterm name draws in ascii.
  EXPECT_EQ(NlDispSet::ascii, nl_disp_init("xterm-256color"));

  EXPECT_EQ("+", nl_disp_special(NlDispSet::ascii, NlDispEntry::left_tee));
  EXPECT_EQ("-", nl_disp_special(NlDispSet::ascii, NlDispEntry::horizontal));
  EXPECT_EQ("|", nl_disp_special(NlDispSet::ascii, NlDispEntry::vertical));
  EXPECT_EQ("\xC3", nl_disp_special(NlDispSet::pc, NlDispEntry::left_tee));
  EXPECT_EQ("\xC0", nl_disp_special(NlDispSet::pc, NlDispEntry::bottom_left));
  // Each DEC entry comes wrapped in the switch-in and switch-out sequences.
  EXPECT_EQ("\x1b(0q\x1b(B", nl_disp_special(NlDispSet::dec, NlDispEntry::horizontal));
  EXPECT_EQ("\x1b(0x\x1b(B", nl_disp_special(NlDispSet::dec, NlDispEntry::vertical));
}

// A listing with directory blocks of the given (path, depth, flags) and, in
// the first block, the files given.
TqxPtr listing(const std::vector<std::pair<std::string, int>>& dirs) {
  // Only pathname and depth are set here; a test that needs block flags or files adds them to the
  // built node afterwards.
  TqxPtr node(Tqx_Build_Obj("obj-nblk"));
  TqxBagTail blocks;
  for (const auto& [path, depth] : dirs) {
    TqxObj* dblk = Tqx_Build_Obj("obj-dblk");
    Tqx_Set_Char(dblk, "pathname", path.c_str());
    Tqx_Set_Word(dblk, "depth", depth);
    blocks.append(Tqx_Bnew(dblk));
  }
  // The blocks become the node's dblks list in the order given, which is the order the tree is
  // rebuilt from.
  Tqx_Set_List(node.get(), "dblks", TqxPtr(blocks.take()));
  return node;
}

std::string tree_of(const std::vector<std::pair<std::string, int>>& dirs) {
  TqxPtr node = listing(dirs);
  // Tree part only; the empty terminal name draws in ascii.
  return nl_node_dump(node.get(), false, true, false, false, "");
}

TEST(NlNode, TreeFollowsTheDepths) {
  EXPECT_EQ(
      "r\n"
      "+-a\n"
      "| +-a1\n"
      "| | +-a1x\n"
      "| +-a2\n"
      "+-b\n"
      "  +-b1\n",
      tree_of({{"/r", 0}, {"/r/a", 1}, {"/r/a/a1", 2}, {"/r/a/a1/a1x", 3}, {"/r/a/a2", 2}, {"/r/b", 1}, {"/r/b/b1", 2}}));
  // No blocks give no tree at all, and a lone root prints just its base name, here the whole name.
  EXPECT_EQ("", tree_of({}));
  EXPECT_EQ("only\n", tree_of({{"only", 0}}));
}

// Depths that no listing of a real tree has: a block without an ancestor one
// level above hangs under the root; a deeper jump makes a child of the block
// before.
TEST(NlNode, MalformedDepthsNeverBreakTheTree) {
  // Each case gives the block depths, the parent index nl_node_tree must assign each block, and
  // the ascii drawing of the result.
  const struct {
    std::vector<std::pair<std::string, int>> dirs;
    std::vector<int> parents;
    const char* drawn;
  } cases[] = {
      // A second block of depth 0.
      {{{"r", 0}, {"a", 1}, {"s", 0}}, {-1, 0, 0}, "r\n+-a\n+-s\n"},
      {{{"r", 0}, {"s", 0}, {"t", 0}}, {-1, 0, 0}, "r\n+-s\n+-t\n"},
      // A jump down: child of the block before.
      {{{"r", 0}, {"a", 3}, {"b", 5}}, {-1, 0, 1}, "r\n+-a\n  +-b\n"},
      // Back up after a jump: no ancestor of depth 1, so under the root.
      {{{"r", 0}, {"a", 3}, {"b", 2}}, {-1, 0, 0}, "r\n+-a\n+-b\n"},
      // Back up to a level that exists.
      {{{"r", 0}, {"a", 1}, {"a1", 2}, {"a1x", 3}, {"b", 2}}, {-1, 0, 1, 2, 1}, "r\n+-a\n  +-a1\n  | +-a1x\n  +-b\n"},
      // Negative and root-level depths after the root.
      {{{"r", 0}, {"a", -4}, {"b", 1}}, {-1, 0, 1}, "r\n+-a\n  +-b\n"},
      // A root that is not at depth 0.
      {{{"r", 2}, {"a", 3}, {"b", 1}}, {-1, 0, 0}, "r\n+-a\n+-b\n"},
  };
  for (const auto& c : cases) {
    TqxPtr node = listing(c.dirs);
    const std::vector<NlDir> tree = nl_node_tree(node.get());
    // The tree must keep one entry per block however odd the depths, so sizes are compared before
    // the parents.
    ASSERT_EQ(c.parents.size(), tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(c.parents[i], tree[i].parent) << c.drawn << " " << i;
    EXPECT_EQ(c.drawn, nl_node_dump(node.get(), false, true, false, false, "dumb"));
  }
}

TEST(NlNode, TreeDrawnForTheTerminal) {
  TqxPtr node = listing({{"/r", 0}, {"/r/a", 1}, {"/r/a/x", 2}, {"/r/b", 1}});
  // The literal is split after a byte escape wherever a hex-digit letter follows, since "\xC4a"
  // would read as one longer escape; before x no split is needed.
  EXPECT_EQ("r\n\xC3\xC4" "a\n\xB3 \xC0\xC4x\n\xC0\xC4" "b\n", nl_node_dump(node.get(), false, true, false, false, "pcterm"));
  const std::string tee = "\x1b(0t\x1b(B", corner = "\x1b(0m\x1b(B", line = "\x1b(0q\x1b(B", bar = "\x1b(0x\x1b(B";
  // The same shape as the ascii tree r, +-a, | +-x, +-b, with each drawn entry replaced by its DEC
  // sequence.
  EXPECT_EQ("r\n" + tee + line + "a\n" + bar + " " + corner + line + "x\n" + corner + line + "b\n",
            nl_node_dump(node.get(), false, true, false, false, "vt100"));
}

TqxObj* file(const char* name, int32_t ftype, int32_t perms, int32_t bytes, const char* link = nullptr) {
  TqxObj* f = Tqx_Build_Obj("obj-fblk");
  Tqx_Set_Char(f, "filename", name);
  Tqx_Set_Char(f, "linkname", link);
  Tqx_Set_Char(f, "owner", "telqor");
  Tqx_Set_Word(f, "ftype", ftype);
  Tqx_Set_Word(f, "perms", perms);
  Tqx_Set_Long(f, "numbytes", bytes);
  Tqx_Set_Time(f, "mtime", 1767603600);  // 2026/01/05 09:00:00 UTC
  return f;
}

TEST(NlNode, SummaryTreeAndFiles) {
  // Pins the time zone so the local times nl_time_text prints match the expected text on any
  // machine.
  const ScopedTz utc("UTC0");
  TqxPtr node = listing({{"/srv/spool", 0}, {"/srv/spool/logs", 1}});
  TqxObj* root = Tqx_Bitem(Tqx_Get_List(node.get(), "dblks"));
  TqxObj* logs = Tqx_Bitem(Tqx_Bnext(Tqx_Get_List(node.get(), "dblks")));
  // Flag 1 heads the root's file list with +, flag 2 the logs block with !.
  Tqx_Set_Word(root, "dblkflgs", 1);
  Tqx_Set_Word(logs, "dblkflgs", 2);
  TqxBagTail files;
  files.append(Tqx_Bnew(file("logs", 2, 0755, 4096)));
  files.append(Tqx_Bnew(file("current", 8, 0777, 9, "logs/fax.log")));
  Tqx_Set_List(root, "fblks", TqxPtr(files.take()));
  Tqx_Set_Char(node.get(), "pathname", "/srv/spool");
  Tqx_Set_Char(node.get(), "fsmnt", "/srv");
  Tqx_Set_Word(node.get(), "fstype", 2);
  Tqx_Set_Word(node.get(), "numdirs", 1);
  Tqx_Set_Word(node.get(), "numfiles", 1);
  Tqx_Set_Long(node.get(), "totbytes", 4105);
  Tqx_Set_Long(node.get(), "totblks", 8);
  Tqx_Set_Long(node.get(), "fsblks", 1000);
  Tqx_Set_Long(node.get(), "fsfree", 250);
  Tqx_Set_Word(node.get(), "fspct", 25);
  Tqx_Set_Time(node.get(), "logtime", 1767614400);  // 2026/01/05 12:00:00 UTC

  const std::string summary =
      "node        : /srv/spool\n"
      "mounted on  : /srv\n"
      "FS type     : NT\n"
      "num dirs    : 1\n"
      "num files   : 1\n"
      "total bytes : 4105\n"
      "total blks  : 8K\n"
      "node blks   : 1000K\n"
      "free space  : 250K (25%)\n"
      "time logged : 2026/01/05 12:00:00\n";
  const std::string tree = "spool\n+-logs\n";
  // The logs block has no files, so its header is its only line; an empty line separates it from
  // the root's files.
  const std::string names = "+ /srv/spool\n  logs\n  current\n\n! /srv/spool/logs\n";
  const std::string lines =
      "+ /srv/spool\n"
      "  drwxr-xr-x telqor   <none>           4096 2026/01/05 09:00:00 logs\n"
      "  lrwxrwxrwx telqor   <none>              9 2026/01/05 09:00:00 current -> logs/fax.log\n"
      "\n"
      "! /srv/spool/logs\n";
  EXPECT_EQ(summary, nl_node_dump(node.get(), true, false, false, false, ""));
  // Each part asked for after another is preceded by one empty line.
  EXPECT_EQ(summary + "\n" + tree + "\n" + names, nl_node_dump(node.get(), true, true, true, false, ""));
  // Long lines alone still bring the file part, in its long form.
  EXPECT_EQ(tree + "\n" + lines, nl_node_dump(node.get(), false, true, false, true, ""));
  EXPECT_EQ(names, nl_node_dump(node.get(), false, false, true, false, ""));
  EXPECT_EQ("", nl_node_dump(node.get(), false, false, false, false, ""));
}

}  // namespace
