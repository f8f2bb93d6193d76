/*
 * Tests reading, editing and writing INI tables through the public functions, in temporary
 * directories. They cover how names are folded and cut, where reading stops, values that must
 * survive a save and a read, refusal to write what would not read back, atomic replacement that
 * keeps the mode, and section and entry edits.
 */
#include "config/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/ini_test_util.h"

namespace {

// Each line exercises one reader rule. TELQOR becomes COMMON, and blanks around names and values
// are trimmed. "\"\"" is an empty value, "skipped=" adds nothing, one '!' is dropped and the
// quotes come off '3'. "[COMMON] trailing text" reopens the first section, so server=other
// replaces faxhost in place.
const char kSample[] =
    "# settings\n"
    "[TELQOR]\n"
    "  server = faxhost  \n"
    "empty = \"\"\n"
    "skipped=\n"
    "bang=!abc\n"
    "; another comment\n"
    "[tqxadmin:night]\n"
    "retries='3'\n"
    "\n"
    "[COMMON] trailing text\n"
    "port=2539\n"
    "server=other\n";

TEST(Ini, LoadFoldsTelqorIntoCommonAndSavesWithoutComments) {
  TempDir dir;
  write_file(dir.file("t.ini"), kSample);
  CfgTbl tbl;
  CfgReadResult r = cfg_read_tbl(dir.file("t.ini"), tbl);
  EXPECT_EQ(CfgReadEnd::complete, r.end);
  // The TELQOR and COMMON headers merge into one section, so only two remain.
  ASSERT_EQ(2u, tbl.size());
  const CfgSection* common = cfg_find_obj(tbl, "telqor", "");
  ASSERT_NE(nullptr, common);
  EXPECT_EQ("COMMON", common->name);
  std::string err;
  ASSERT_EQ(0, cfg_save_tbl(tbl, dir.file("t.ini"), err)) << err;
  // Comments and the skipped entry are gone, server keeps its first place with the newer value,
  // and the empty value is written back quoted.
  EXPECT_EQ(
      "[COMMON]\n"
      "server=other\n"
      "empty=\"\"\n"
      "bang=abc\n"
      "port=2539\n"
      "\n"
      "[tqxadmin:night]\n"
      "retries=3\n",
      read_file(dir.file("t.ini")));
}

TEST(Ini, ReadingStopsAtTheFirstForeignLine) {
  struct Case {
    const char* text;
    int line;
    std::size_t sections;
  };
  // Each case gives the line number that should be reported and how many sections were built
  // before that line.
  const Case cases[] = {
      {"key=value\n[a]\n", 1, 0},           // entry before any section
      {"[a]\nx=1\nno equals sign\n", 3, 1},  // line without "="
      {"[a]\n[b\n", 2, 1},                   // header without "]"
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir.file("bad.ini"), c.text);
    CfgTbl tbl;
    CfgReadResult r = cfg_read_tbl(dir.file("bad.ini"), tbl);
    EXPECT_EQ(CfgReadEnd::stopped, r.end) << c.text;
    EXPECT_EQ(c.line, r.line) << c.text;
    EXPECT_EQ(c.sections, tbl.size()) << c.text;
  }
  // "x=" plus CFG_LINELEN characters makes 1050, one past the limit and then some.
  write_file(dir.file("long.ini"), "[a]\nx=" + std::string(CFG_LINELEN, 'v') + "\n");
  CfgTbl tbl;
  EXPECT_EQ(CfgReadEnd::stopped, cfg_read_tbl(dir.file("long.ini"), tbl).end);
  EXPECT_EQ(CfgReadEnd::missing, cfg_read_tbl(dir.file("none.ini"), tbl).end);
  // A directory exists but is not a regular file, so it is reported as unreadable, not missing.
  EXPECT_EQ(CfgReadEnd::unreadable, cfg_read_tbl(dir.path(), tbl).end);
}

TEST(Ini, ValuesReadBackUnchanged) {
  // Each value needs quoting or escaping when written: a blank at an end, enclosing quotes, a
  // leading '!', or emptiness. '=' and '#' inside a value need neither.
  const char* values[] = {" lead", "trail\t", "\"quoted\"", "'single'", "!bang", "! both ", "", "a=b \"c\"", "#x"};
  TempDir dir;
  CfgTbl tbl;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    cfg_add_entry(tbl, "sec", "", "k" + std::to_string(i), values[i]);
  }
  // The name starts with a blank, so quote wraps it, and '#' never lands in the first column.
  cfg_add_entry(tbl, "sec", "", " #odd name", "v");
  std::string err;
  ASSERT_EQ(0, cfg_save_tbl(tbl, dir.file("v.ini"), err)) << err;
  CfgTbl back;
  ASSERT_EQ(CfgReadEnd::complete, cfg_read_tbl(dir.file("v.ini"), back).end) << read_file(dir.file("v.ini"));
  const CfgSection* sec = cfg_find_obj(back, "SEC", "");
  ASSERT_NE(nullptr, sec);
  ASSERT_EQ(std::size(values) + 1, sec->entries.size());
  auto it = sec->entries.begin();
  for (const char* v : values) EXPECT_EQ(v, (it++)->value.value_or("<none>"));
  EXPECT_EQ(" #odd name", it->name);
}

TEST(Ini, SaveRefusesWhatCannotBeReadBack) {
  TempDir dir;
  write_file(dir.file("keep.ini"), "[a]\nx=1\n");
  const std::string too_long(CFG_LINELEN, 'v');
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {{"k", "two\nlines"}, {"a=b", "v"}, {"k", too_long}};
  for (const Case& c : cases) {
    CfgTbl tbl;
    cfg_add_entry(tbl, "a", "", c.name, c.value);
    std::string err;
    EXPECT_EQ(-1, cfg_save_tbl(tbl, dir.file("keep.ini"), err)) << c.name;
    EXPECT_FALSE(err.empty());
  }
  EXPECT_EQ("[a]\nx=1\n", read_file(dir.file("keep.ini")));
}

TEST(Ini, RewriteIsAtomicAndKeepsTheMode) {
  TempDir dir;
  std::string path = dir.file("sub/dir/m.ini");
  CfgTbl tbl;
  cfg_add_entry(tbl, "a", "", "x", "1");
  std::string err;
  ASSERT_EQ(0, cfg_save_tbl(tbl, path, err)) << err;  // creates the directories
  ASSERT_EQ(0, chmod(path.c_str(), 0640));
  cfg_add_entry(tbl, "a", "", "x", "2");
  ASSERT_EQ(0, cfg_save_tbl(tbl, path, err)) << err;
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  // The new file takes the mode of the file it replaced, not one derived from the umask.
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ("[a]\nx=2\n", read_file(path));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("sub/dir"))) files += e.is_regular_file();
  EXPECT_EQ(1, files);  // no temporary left behind
}

TEST(Ini, TableEdits) {
  CfgTbl tbl;
  cfg_add_entry(tbl, "dev", "", "x", "1");
  cfg_add_entry(tbl, "dev", "tty1", "x", "2");
  cfg_add_entry(tbl, "DEV", "tty2", "x", "3");
  cfg_add_entry(tbl, "other", "", "y", "4");
  CfgSection& s = cfg_add_obj(tbl, "a_very_long_section_name_indeed", "");
  EXPECT_EQ("a_very_long_section_nam", s.name);
  // Names are cut to 23 characters, so a name that differs only after that finds the same section.
  EXPECT_EQ(&s, cfg_find_obj(tbl, "a_very_long_section_name_other", ""));
  // Cutting leaves a trailing blank, which is trimmed away, so 22 characters remain.
  EXPECT_EQ("abcdefghijklmnopqrstuv", cfg_add_obj(tbl, "abcdefghijklmnopqrstuv wxyz", "").name);
  cfg_del_object(tbl, "dev", "tty1");
  EXPECT_EQ(nullptr, cfg_find_obj(tbl, "dev", "tty1"));
  EXPECT_NE(nullptr, cfg_find_obj(tbl, "dev", "tty2"));
  cfg_del_object(tbl, "dev", "");
  // Deleting "dev" with no instance removes both dev and dev:tty2, leaving other and the two
  // long-named sections.
  EXPECT_EQ(3u, tbl.size());
  // Passing no value removes the entry, and "Y" matches "y" whatever the case.
  cfg_add_entry(tbl, "other", "", "Y", std::nullopt);
  EXPECT_TRUE(cfg_find_obj(tbl, "other", "")->entries.empty());
}

}  // namespace
