/*
 * Tests line prefixes, prefix widths, wrapping, separators and hex dumps by writing to a log in a
 * scratch directory and comparing the whole file that comes out. one_line opens a fresh log for
 * every case, with a fake clock and UTLOG_FLS, so no flags or counts carry over from one case to
 * the next. The time-based cases set TZ to UTC with ZoneGuard, so the local time that utlog_prefix
 * prints equals the UTC time put into fake_now. Thread-id cases compare against the process id,
 * which holds only on the main thread, as the first test asserts.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <cstdio>
#include <string>

#include "log/utlog.h"
#include "log/utlog_test_util.h"

namespace {

using namespace utlog_test;

// The third row is unnamed, so category 4 gets no name, and NETWORK (7 characters) sets the width
// that DISK is padded to.
constexpr UtlogFlag kCats[] = {
    {0x1, true, "NET", "NETWORK", "network traffic"},
    {0x2, true, "DSK", "DISK", "disk access"},
    {0x4, false, "", "", "unnamed"},
};

std::string pid_text(const char* fmt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, static_cast<long>(getpid()));
  return buf;
}

// Writes one line of text with the flags and category and returns the file.
std::string one_line(std::uint32_t flags, int category, UtlogTable table, const std::string& text) {
  ScratchDir dir;
  Utlog log;
  utlog_set_clock(&log, fake_clock);
  // Each call opens a fresh file, so earlier content never counts; user flags 0xFF let every small
  // category through.
  utlog_open(&log, dir.path(), "app.log", 0, flags | UTLOG_FLS, 0xFF, table);
  utlog_write_str(&log, category, text);
  utlog_close(&log);
  return read_file(dir.file("app.log"));
}

TEST(UtlogPrefix, FlagSets) {
  ZoneGuard zone("UTC0");
  // A non-zero millisecond part shows that the long time format prints it (.123).
  fake_now() = utc(2024, 3, 5, 7, 8, 9, 123);
  // The test runs on the main thread, whose thread id is the process id.
  ASSERT_EQ(static_cast<long>(getpid()), static_cast<long>(::syscall(SYS_gettid)));
  struct Case {
    std::uint32_t flags;
    int category;
    bool table;
    std::string want;
  } cases[] = {
      {0, -1, false, "text\n"},
      {UTLOG_DEFAULT_FLAGS, -1, false, "03/05 07.08.09.123: text\n"},
      {UTLOG_DTL | UTLOG_TMS, -1, false, "24/03/05 07.08.09: text\n"},
      {UTLOG_DTL, -1, false, "24/03/05: text\n"},
      {UTLOG_TMS, -1, false, "07.08.09: text\n"},
      {UTLOG_PID, -1, false, pid_text("%05ld: ") + "text\n"},
      {UTLOG_PIH | UTLOG_TIH, -1, false, pid_text("%04lx: ") + pid_text("%04lx: ") + "text\n"},
      {UTLOG_PID | UTLOG_TID | UTLOG_DTS, -1, false, pid_text("%05ld: ") + pid_text("%05ld: ") + "03/05: text\n"},
      {UTLOG_DPS | UTLOG_TMS, 1, true, "07.08.09: NET: text\n"},
      {UTLOG_DPL, 2, true, "DISK   : text\n"},
      {UTLOG_DPL, 1, true, "NETWORK: text\n"},
      {UTLOG_DPS, -1, true, ": text\n"},
      {UTLOG_DPS, 4, true, "text\n"},  // no named row
      {UTLOG_DPS | UTLOG_DPL, 1, false, "text\n"},  // no table: no names
  };
  for (const Case& c : cases) {
    // The text ends in two spaces and a tab that strip_trailing_space removes, so every expected
    // line ends in "text\n".
    EXPECT_EQ(c.want, one_line(c.flags, c.category, c.table ? UtlogTable(kCats) : UtlogTable(), "text  \t"))
        << std::hex << c.flags << " category " << c.category;
  }
}

TEST(UtlogPrefix, WidthsAndLineLength) {
  struct Case {
    std::uint32_t flags;
    int width;
  } cases[] = {
      {0, 0},
      {UTLOG_PIH, 6},
      {UTLOG_PID | UTLOG_TID, 14},
      {UTLOG_DTS, 7},
      {UTLOG_DTL | UTLOG_TML, 8 + 1 + 12 + 2},
      {UTLOG_DTS | UTLOG_TMS, 5 + 1 + 8 + 2},
      {UTLOG_PIH | UTLOG_TIH | UTLOG_DTL | UTLOG_TML, 6 + 6 + 8 + 1 + 12 + 2},
  };
  for (const Case& c : cases) {
    Utlog log;
    utlog_set_sys_flags(&log, c.flags);
    // utlog_set_sys_flags recomputes prefix_width through utlog_fix_flags; DTS alone is 5 + 2 = 7,
    // because there is no time and so no space.
    EXPECT_EQ(c.width, log.prefix_width) << std::hex << c.flags;
    // A line length must be larger than the prefix.
    EXPECT_EQ(80, utlog_set_line_len(&log, c.width));
    EXPECT_EQ(80, utlog_get_line_len(&log));
    utlog_set_line_len(&log, c.width + 1);
    EXPECT_EQ(c.width + 1, utlog_get_line_len(&log));
  }
}

TEST(UtlogWrite, LongLinesWrap) {
  ZoneGuard zone("UTC0");
  fake_now() = utc(2024, 3, 5, 7, 8, 9, 123);
  const std::string prefix = "03/05 07.08.09.123: ";
  // The continuation prefix is the 20-character prefix with its last character turned into '>',
  // which leaves 60 characters of text on each line of 80.
  const std::string cont = "03/05 07.08.09.123:>";
  std::string text;
  for (int i = 0; i < 180; ++i) text += static_cast<char>('a' + i % 26);
  // With a prefix: 200 characters come out as three lines of 80.
  EXPECT_EQ(prefix + text.substr(0, 60) + "\n" + cont + text.substr(60, 60) + "\n" + cont + text.substr(120) + "\n",
            one_line(UTLOG_DTS | UTLOG_TML | UTLOG_WRP, -1, {}, text));
  // Without a prefix the rest goes straight on.
  text += std::string(20, 'z');
  // With no prefix the 200 characters split at the full length of 80: 80, 80 and 40.
  EXPECT_EQ(text.substr(0, 80) + "\n" + text.substr(80, 80) + "\n" + text.substr(160) + "\n",
            one_line(UTLOG_WRP, -1, {}, text));
  // Without UTLOG_WRP a line stays whole.
  EXPECT_EQ(text + "\n", one_line(0, -1, {}, text));
  // Exactly the line length fits.
  EXPECT_EQ(prefix + text.substr(0, 60) + "\n", one_line(UTLOG_DTS | UTLOG_TML | UTLOG_WRP, -1, {}, text.substr(0, 60)));
}

TEST(UtlogWrite, SeparatorsHexDumpsAndEmptyLines) {
  ScratchDir dir;
  Utlog log;
  utlog_open(&log, dir.path(), "app.log", 0, UTLOG_FLS);
  // Separators fill the whole 20 characters, because these lines have no prefix.
  utlog_set_line_len(&log, 20);
  utlog_write_sep(&log, -1, '=');
  utlog_write_sep(&log, -1, '*');  // the last line was a separator
  utlog_write_str(&log, -1, "text");
  // '\0' becomes '-', and this separator is written because a text line came in between.
  utlog_write_sep(&log, -1, '\0');
  utlog_write_nl(&log);
  const unsigned char bytes[] = "0123456789abcdef\x01\xff";
  // The span leaves out the literal's final NUL, so 18 bytes give one full line and one line of 2;
  // 0x01 and 0xff are not printable and show as '.', and the lines stay whole because UTLOG_WRP is
  // not set.
  utlog_write_hex(&log, -1, std::span(bytes, 18), 0x100);
  // Six lines: the '=' separator, the text, the '-' separator, the empty line and the two hex
  // lines.
  EXPECT_EQ(6, utlog_get_lines(&log));
  utlog_close(&log);
  EXPECT_EQ(std::string(20, '=') + "\ntext\n" + std::string(20, '-') + "\n\n" +
                "00000100  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  0123456789abcdef\n"
                "00000110  01 ff" + std::string(45, ' ') + "..\n",
            read_file(dir.file("app.log")));
}

}  // namespace
