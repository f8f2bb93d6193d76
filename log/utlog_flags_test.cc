/*
 * Table-driven tests for turning flag text into values and back, using the system table, one
 * caller table or two. They also test the dumps that write flag values into a log. The round trips
 * show that reading back the text of a value restores it from any starting value, because the
 * first item replaces. The dump test sets a 40-character line length to force a long name list to
 * wrap, and opens a log without a table to get hex output.
 */
#include "log/utlog_flags.h"

#include <gtest/gtest.h>

#include "log/utlog.h"
#include "log/utlog_test_util.h"

namespace {

using namespace utlog_test;

// The third row is unnamed. It counts toward "all" (0x17 together with kMore), but no name ever
// selects it.
constexpr UtlogFlag kCats[] = {
    {0x1, true, "NET", "NETWORK", "network traffic"},
    {0x2, true, "DSK", "DISK", "disk access"},
    {0x4, false, "", "", "unnamed"},
};
constexpr UtlogFlag kMore[] = {
    {0x10, true, "SQL", "DATABASE", "database calls"},
};

TEST(UtlogFlags, FromText) {
  struct Case {
    UtlogTable table, table2;
    std::uint32_t value;
    const char* text;
    std::uint32_t want;
  } cases[] = {
      {{}, {}, 0, "DTS,TML", 0x60},
      {{}, {}, 0x60, "+WRP", 0x460},
      {{}, {}, 0x460, "-all", 0},
      {{}, {}, 0x460, "-WRP", 0x60},
      {{}, {}, 0x460, " dts , timelong ", 0x60},
      {{}, {}, 0x400, "DTS", 0x20},           // the first item replaces
      {{}, {}, 0x400, "bogus,DTS", 0x420},    // unknown names are ignored
      {{}, {}, 0x400, "", 0x400},
      {{}, {}, 0x400, " , ", 0x400},
      {{}, {}, 0, "all", 0xFFFF},
      {{}, {}, 0, "16,+32", 0x30},
      {{}, {}, 0x1, "+99999999999", 0xFFFFFFFF},
      {kCats, {}, 0, "net,DISK", 0x3},
      {kCats, kMore, 0x3, "-net,+database", 0x12},
      {kCats, kMore, 0, "all", 0x17},
      {kCats, {}, 0, "DTS", 0},  // not a name of these tables
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, utlog_str_to_flags(c.table, c.table2, c.value, c.text)) << c.text;
  }
}

TEST(UtlogFlags, ToTextAndBack) {
  EXPECT_EQ("DTS,TML", utlog_flags_to_str({}, {}, 0x60));
  EXPECT_EQ("DTS,TML,DPS,WRP,CKF", utlog_flags_to_str({}, {}, UTLOG_DEFAULT_FLAGS));
  EXPECT_EQ("all", utlog_flags_to_str({}, {}, 0xFFFF));
  EXPECT_EQ("-all", utlog_flags_to_str({}, {}, 0));
  EXPECT_EQ("-all", utlog_flags_to_str({}, {}, UTLOG_WFAIL));
  EXPECT_EQ("NET,SQL", utlog_flags_to_str(kCats, kMore, 0x11));
  for (std::uint32_t v : {0x1u, 0x60u, 0x460u, 0xE60u, 0x8001u, 0xFFFEu}) {
    // The start value 0x5555 is set so that a first item that failed to replace would leave stray
    // bits.
    EXPECT_EQ(v, utlog_str_to_flags({}, {}, 0x5555, utlog_flags_to_str({}, {}, v))) << v;
  }
  for (std::uint32_t v : {0x1u, 0x12u, 0x13u}) {
    // A value of 0x13 takes names from both tables, first table first, and must come back whole.
    EXPECT_EQ(v, utlog_str_to_flags(kCats, kMore, 0, utlog_flags_to_str(kCats, kMore, v))) << v;
  }
}

TEST(UtlogFlags, Dumps) {
  constexpr UtlogFlag kMany[] = {
      {0x1, true, "AAA", "ALPHA", "first"}, {0x2, true, "BBB", "BRAVO", "b"}, {0x4, true, "CCC", "C", "c"},
      {0x8, true, "DDD", "D", "d"},         {0x10, true, "EEE", "E", "e"},    {0x20, true, "FFF", "F", "f"},
      {0x40, true, "GGG", "G", "g"},        {0x80, true, "HHH", "H", "h"},    {0x100, true, "III", "I", "i"},
  };
  ScratchDir dir;
  Utlog log;
  // User flags 0xFF cover only the first eight of the nine rows, so III is off.
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 0, UTLOG_FLS, 0xFF, kMany));
  // A line length of 40 makes the user list break after FFF, with the rest on an indented line.
  utlog_set_line_len(&log, 40);
  utlog_dump_usr_flags(&log, -1, false);
  utlog_set_ckp_flags(&log, 0x3);
  // The detail rows show checkpoint flags 0x3 as AAA and BBB on and the other rows off.
  utlog_dump_ckp_flags(&log, -1, true);
  utlog_dump_sys_flags(&log, -1, false);
  utlog_open(&log, dir.path(), "plain.log", 0, UTLOG_FLS, 0x5);
  utlog_dump_usr_flags(&log, -1, false);
  utlog_close(&log);
  std::string want =
      "log usr flags = AAA,BBB,CCC,DDD,EEE,FFF,\n"
      "                GGG,HHH\n"
      "log ckp flags = AAA,BBB\n"
      "AAA: ALPHA             = on  (first)\n"
      "BBB: BRAVO             = on  (b)\n"
      "CCC: C                 = off (c)\n";
  EXPECT_EQ(want, read_file(dir.file("app.log")).substr(0, want.size()));
  // Only FLS is set among the system flags. The line is searched for because it follows the other
  // dump lines.
  EXPECT_NE(std::string::npos, read_file(dir.file("app.log")).find("\nlog sys flags = FLS\n"));
  EXPECT_EQ("log usr flags = 0x5\n", read_file(dir.file("plain.log")));
}

}  // namespace
