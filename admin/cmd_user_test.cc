/*
 * Tests the user command's option table and its line reader. Options go through adm_apply_option
 * with the rows of usr_options, exactly as the command parses them, into a fresh or reused
 * UserSettings. The tests check the -F dump forms with their delimiters and quoting, the -h and -P
 * flags, the order and limit of -D/-R directory changes, and how tag options fail when no field
 * list is loaded. usr_read_line is driven from a temporary file with a small maximum, so that
 * trimming, empty lines, the length limit and end of input each show up.
 */
#include "admin/cmd_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Applies one option letter and argument to the settings. It returns 0 on success, -1 for a
// refusal that shows the usage hint and -2 for one that does not, with err holding the message.
int apply(UserSettings& u, char c, const char* arg, std::string& err) {
  return adm_apply_option(usr_options.rows, u, c, arg, err);
}

// The names match whatever their case ("PIPE", "Tab", "XML"), and each one picks the mode,
// delimiter and quoting together. For example, "PIPE" gives a plain dump split by '|' with quoting
// 0, while "tag" gives the eval form with a newline delimiter.
TEST(UserOptions, DumpFormatsHeaderAndModes) {
  const struct {
    const char* spec;
    UserDump dump;
    char delim;
    int quoting;
  } formats[] = {
      {"csv", UserDump::plain, ',', 1}, {"PIPE", UserDump::plain, '|', 0}, {"Tab", UserDump::plain, '\t', 1},
      {"eval", UserDump::eval, ' ', 1}, {"tag", UserDump::eval, '\n', 1},  {"tcl", UserDump::tcl, ' ', 1},
      {"XML", UserDump::xml, ' ', 1},
  };
  std::string err;
  for (const auto& f : formats) {
    UserSettings u;
    ASSERT_EQ(0, apply(u, 'F', f.spec, err)) << f.spec;
    EXPECT_EQ(f.dump, u.dump) << f.spec;
    EXPECT_EQ(f.delim, u.delim) << f.spec;
    EXPECT_EQ(f.quoting, u.quoting) << f.spec;
  }
  UserSettings u;
  ASSERT_EQ(0, apply(u, 'h', "on", err));
  EXPECT_TRUE(u.header);
  ASSERT_EQ(0, apply(u, 'F', "fmt=%s %-8s", err));
  EXPECT_EQ(UserDump::fmt, u.dump);
  EXPECT_EQ("%s %-8s", u.format);
  EXPECT_FALSE(u.header);  // fmt= turns the header off

  // The "fmt=" prefix is matched only in lower case, unlike the names. There is no prefix
  // matching, so "xm" fails, and the message repeats the refused text.
  for (const char* bad : {"FMT=%s", "csvx", "", "xm"}) {
    EXPECT_EQ(-1, apply(u, 'F', bad, err));
    EXPECT_EQ(std::string("invalid dump format ") + bad, err);
  }
  // Only the exact word "on" is taken. Upper case, other words, abbreviations and the empty text
  // all return -1.
  for (const char* bad : {"ON", "yes", "o", ""}) {
    EXPECT_EQ(-1, apply(u, 'h', bad, err));
    EXPECT_EQ(std::string("invalid header option \"") + bad + "\"", err);
  }
  // -P takes no argument and sets both flags, so a profile request is also a listing.
  ASSERT_EQ(0, apply(u, 'P', nullptr, err));
  EXPECT_TRUE(u.list && u.profile);
}

// Each -D or -R appends one obj-resource entry, so the bag keeps the order of the command line.
TEST(UserOptions, DirectoryChangesKeepTheirOrder) {
  UserSettings u;
  std::string err;
  ASSERT_EQ(0, apply(u, 'D', "sales", err));
  ASSERT_EQ(0, apply(u, 'R', "support", err));
  ASSERT_EQ(2, Tqx_Bcount(u.dirs.get()));
  const TqxObj* first = Tqx_Bnthid(u.dirs.get(), 0);
  const TqxObj* second = Tqx_Bnthid(u.dirs.get(), 1);
  EXPECT_STREQ("sales", Tqx_Get_Char(first, "rname"));
  EXPECT_EQ(0, Tqx_Get_Word(first, "rtype"));
  EXPECT_STREQ("support", Tqx_Get_Char(second, "rname"));
  EXPECT_EQ(1, Tqx_Get_Word(second, "rtype"));
  // A refusal is reported without the usage hint (-2).
  EXPECT_EQ(-2, apply(u, 'D', std::string(32, 'd').c_str(), err));
  EXPECT_EQ("rname too long", err);
  EXPECT_EQ(2, Tqx_Bcount(u.dirs.get()));
}

// With a null field list, no tag name is known, so every tag option fails with -2. The message
// names the tag the option writes: "usr" for -t and "utp" for -d.
TEST(UserOptions, TagsWithoutAFieldListAreRefusedWithoutHint) {
  UserTags tags(nullptr);
  UserSettings u;
  u.tags = &tags;
  std::string err;
  EXPECT_EQ(-2, apply(u, 't', "usr=x", err));
  EXPECT_EQ("Invalid tag name usr", err);
  EXPECT_EQ(-2, apply(u, 'n', "x", err));
  EXPECT_EQ(-2, apply(u, 'd', nullptr, err));
  EXPECT_EQ("Invalid tag name utp", err);
}

// With a maximum of 10, "alice  \r" loses its trailing blanks and carriage return, and the bare
// newline gives an empty line. Ten x's are accepted, eleven y's are refused whole, the last line
// needs no newline, and after it comes end.
TEST(UserInput, LinesAreNeverSplit) {
  std::string text = "alice  \r\n\n" + std::string(10, 'x') + "\nbob\t\n" + std::string(11, 'y') + "\nlast";
  std::FILE* in = std::tmpfile();
  ASSERT_NE(nullptr, in);
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  const struct {
    UsrLine got;
    const char* line;
  } expected[] = {
      {UsrLine::line, "alice"},  {UsrLine::line, ""},     {UsrLine::line, "xxxxxxxxxx"}, {UsrLine::line, "bob"},
      {UsrLine::too_long, ""},   {UsrLine::line, "last"}, {UsrLine::end, ""},
  };
  std::string line;
  for (const auto& e : expected) {
    // out is reset on every call, so a refused line and the end both leave it empty.
    EXPECT_EQ(e.got, usr_read_line(in, line, 10));
    EXPECT_EQ(e.line, line);
  }
  std::fclose(in);
}

}  // namespace
