/*
 * Tests the conversions between field values and text. Literal cases cover numbers, booleans and
 * time texts. Dates are checked against timegm, and names against a linear walk of the enumeration
 * table. Every walk stops at the entry whose value is 0 and whose name is "-1", so qx_enum_tbl
 * must end with that entry. Tests that depend on today read the UTC clock themselves and build
 * their expectations from it. The listing test captures Tqx_List_Enums in memory and checks sample
 * lines and the line count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "object/qx_internal.h"
#include "object/tqx.h"
#include "util/kut_string.h"

namespace {

// Seconds of a UTC date and time.
int32_t utc(int y, int mo, int d, int h, int mi, int s) {
  // Value-initialising zeroes every field not set below, including tm_isdst, and timegm reads the
  // fields as UTC.
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return static_cast<int32_t>(timegm(&tm));
}

// 700101000100 is a 12-digit 1970-01-01 00:01:00, hence 60. 12345678 has 8 digits, a count no form
// accepts.
TEST(ConvertTest, StrToTimeForms) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {
      {"now", 0},
      {"  now ", 0},
      {"NOW", -1},
      {"-1", -1},
      {"20240229123456", utc(2024, 2, 29, 12, 34, 56)},
      {"2024-02-29 12:34:56", utc(2024, 2, 29, 12, 34, 56)},
      {"240229123456", utc(2024, 2, 29, 12, 34, 56)},
      {"700101000100", 60},
      {"990101000000", utc(1999, 1, 1, 0, 0, 0)},
      {"20240101013000pm", utc(2024, 1, 1, 13, 30, 0)},
      {"20240101123000PM", utc(2024, 1, 1, 12, 30, 0)},
      {"20240101093000am", utc(2024, 1, 1, 9, 30, 0)},
      {"20230229000000", -1},  // no 29 February in 2023
      {"20241301000000", -1},
      {"20240132000000", -1},
      {"20240101240000", -1},
      {"20240101006000", -1},
      {"20240101000060", -1},
      {"20240100000000", -1},
      {"12345678", -1},
      {"", -1},
      {"soon", -1},
      {nullptr, -1},
  };
  for (const auto& c : cases) {
    // A null text prints as (null) because streaming a null char pointer is undefined.
    EXPECT_EQ(c.want, Tqx_Str_To_Time(c.text)) << (c.text ? c.text : "(null)");
  }
  // An odd count of digits gets a leading zero: 13 digits read as 14 whose
  // month is 40.
  EXPECT_EQ(-1, Tqx_Str_To_Time("2024010112300"));
  // Text of 79 characters or more is refused even when its digits are fine.
  std::string padded = "20240101000000" + std::string(65, ' ');
  // 14 digits plus 65 blanks make exactly 79 characters; dropping one blank makes the same date
  // pass, which shows the length is taken before trimming.
  EXPECT_EQ(79u, padded.size());
  EXPECT_EQ(-1, Tqx_Str_To_Time(padded.c_str()));
  padded.pop_back();
  EXPECT_EQ(utc(2024, 1, 1, 0, 0, 0), Tqx_Str_To_Time(padded.c_str()));
}

TEST(ConvertTest, StrToTimeOfTheCurrentYearAndDay) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  // Ten digits, 0101000000, are month, day and time, so the year comes from the clock: 1 January,
  // 00:00, of this year.
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", 1, 1, 0, 0, 0);
  EXPECT_EQ(utc(tm.tm_year + 1900, 1, 1, 0, 0, 0), Tqx_Str_To_Time(text));
  // The six digits 063000 take today's UTC date.
  EXPECT_EQ(utc(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 6, 30, 0),
            Tqx_Str_To_Time("06:30:00"));
  // Five digits gain a leading zero and become 09:00:00 today.
  EXPECT_EQ(utc(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 9, 0, 0), Tqx_Str_To_Time("90000"));
  EXPECT_EQ(utc(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 18, 30, 0),
            Tqx_Str_To_Time("6:30:00 pm"));
}

// Fourteen digits read back to the seconds timegm makes of them, over
// leap days, century years and the ends of the 32-bit range.
TEST(ConvertTest, StrToTimeAgreesWithTheCalendar) {
  // Each pair 20:45:52/51 and 03:14:07/08 sits on one edge of the int32_t range, so one of each
  // pair converts and the other gives -1. 1600 lies outside the range, and 2000 and 2100 test the
  // century rule.
  const int dates[][6] = {
      {1970, 1, 1, 0, 0, 0},   {1969, 12, 31, 23, 59, 59}, {1901, 12, 13, 20, 45, 52},
      {1901, 12, 13, 20, 45, 51}, {2000, 2, 29, 12, 0, 0}, {2100, 3, 1, 0, 0, 0},
      {2024, 2, 29, 23, 59, 59}, {2038, 1, 19, 3, 14, 7}, {2038, 1, 19, 3, 14, 8},
      {1600, 3, 1, 0, 0, 0},   {2026, 12, 31, 1, 2, 3},
  };
  for (const auto& d : dates) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", d[0], d[1], d[2], d[3], d[4], d[5]);
    std::tm tm{};
    tm.tm_year = d[0] - 1900;
    tm.tm_mon = d[1] - 1;
    tm.tm_mday = d[2];
    tm.tm_hour = d[3];
    tm.tm_min = d[4];
    tm.tm_sec = d[5];
    const std::time_t t = timegm(&tm);
    // The expected value follows the parser's own rule: anything outside int32_t becomes -1.
    const int32_t want = t < INT32_MIN || t > INT32_MAX ? -1 : static_cast<int32_t>(t);
    EXPECT_EQ(want, Tqx_Str_To_Time(text)) << text;
  }
}

// Every name and XML name of the table, in any case and with separators,
// gives the value of the first entry answering to it, as a walk finds it.
TEST(ConvertTest, StrToEnumAgreesWithATableWalk) {
  auto walk = [](const std::string& s) -> int32_t {
    // Within an entry its name is compared before its XML name, and the first entry that compares
    // equal wins.
    for (const QxEnum* e = qx_enum_tbl; !(e->value == 0 && std::string(e->name) == "-1"); ++e) {
      if (Kut_strccmpc(s, e->name) == 0) return e->value;
      if (e->xmlname && Kut_strccmpc(s, e->xmlname) == 0) return e->value;
    }
    return -1;
  };
  int checked = 0;
  for (const QxEnum* e = qx_enum_tbl; !(e->value == 0 && std::string(e->name) == "-1"); ++e) {
    // Besides the name itself, a form with a leading underscore and a trailing blank and a form
    // with an extra x are tried, so near-misses must agree with the walk as well.
    std::vector<std::string> names = {e->name, "_" + std::string(e->name) + " ", std::string(e->name) + "x"};
    if (e->xmlname) names.push_back(e->xmlname);
    for (std::string n : names) {
      EXPECT_EQ(walk(n), Tqx_Str_To_Enum(n.c_str())) << n;
      // Each form is tried again upper-cased in place.
      for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(walk(n), Tqx_Str_To_Enum(n.c_str())) << n;
      ++checked;
    }
  }
  // The count of names tried guards against a table walk that stops early.
  EXPECT_GT(checked, 500);
  EXPECT_EQ(walk(""), Tqx_Str_To_Enum(""));
  EXPECT_EQ(-1, Tqx_Str_To_Enum(nullptr));
}

TEST(ConvertTest, ValuesToText) {
  // One buffer serves every case; each call overwrites it and returns it, and the comparison runs
  // before the next call.
  char buf[TQX_BUFSZ];
  struct Case {
    char* (*fn)(int32_t, char*);
    int32_t v;
    const char* want;
  } cases[] = {
      {Tqx_Word_To_Buf, -5, "-5"},      {Tqx_Long_To_Buf, 2147483647, "2147483647"},
      {Tqx_Bool_To_Buf, 1, "true"},     {Tqx_Bool_To_Buf, 0, "false"},
      {Tqx_Bool_To_Buf, -1, "-1"},      {Tqx_Bool_To_Buf, 9, "9"},
      {Tqx_Time_To_Buf, -1, "-1"},      {Tqx_Time_To_Buf, 0, "now"},
      {Tqx_Time_To_Buf, 86400, "19700102000000"},
      {Tqx_Time_To_Buf, 1709210096, "20240229123456"},
  };
  // On failure the input value is printed.
  for (const auto& c : cases) EXPECT_STREQ(c.want, c.fn(c.v, buf)) << c.v;
}

TEST(ConvertTest, TextToNumbersAndBooleans) {
  struct Case {
    int32_t (*fn)(const char*);
    const char* text;
    int32_t want;
  } cases[] = {
      {Tqx_Str_To_Word, "42", 42},        {Tqx_Str_To_Word, " 17x", 17},
      {Tqx_Str_To_Word, "abc", 0},        {Tqx_Str_To_Word, nullptr, -1},
      {Tqx_Str_To_Long, "99999999999", 2147483647},
      {Tqx_Str_To_Bool, "true", 1},       {Tqx_Str_To_Bool, "Yes", 1},
      {Tqx_Str_To_Bool, "ON", 1},         {Tqx_Str_To_Bool, "FALSE", 0},
      {Tqx_Str_To_Bool, "no", 0},         {Tqx_Str_To_Bool, "off", 0},
      {Tqx_Str_To_Bool, "2", 2},          {Tqx_Str_To_Bool, "y", -1},
      {Tqx_Str_To_Bool, " yes", -1},      {Tqx_Str_To_Bool, nullptr, -1},
  };
  for (const auto& c : cases) {
    // Word and long both clamp overflow, skip trailing junk and give 0 for text with no digits.
    EXPECT_EQ(c.want, c.fn(c.text)) << (c.text ? c.text : "(null)");
  }
}

TEST(ConvertTest, Enumerations) {
  char buf[TQX_BUFSZ];
  // A value no entry carries yields the text "-1".
  EXPECT_STREQ("-1", Tqx_Enum_To_Str(0x7fff0000));
  EXPECT_STREQ("typ-str", Tqx_Enum_To_Str(0x301));
  // "FIELD CODE" reaches 0x300 through its XML name field-code, and "enm_field_code" reaches it
  // through its name.
  EXPECT_EQ(0x300, Tqx_Str_To_Enum("FIELD CODE"));
  EXPECT_EQ(0x300, Tqx_Str_To_Enum("enm_field_code"));
  EXPECT_EQ(-1, Tqx_Str_To_Enum("no such value"));
  EXPECT_EQ(-1, Tqx_Str_To_Enum(nullptr));
  // Enum_To_XML gives the XML name where one exists and, as 0x301 shows, the name otherwise;
  // Enum_To_Buf gives the name even for 0x300.
  EXPECT_STREQ("field-code", Tqx_Enum_To_XML(0x300, buf));
  EXPECT_STREQ("typ-str", Tqx_Enum_To_XML(0x301, buf));
  EXPECT_STREQ("-1", Tqx_Enum_To_XML(0x7fff0000, buf));
  EXPECT_STREQ("enm-field-code", Tqx_Enum_To_Buf(0x300, buf));
  // A synonym never hides the canonical name.
  EXPECT_STREQ("nty-none", Tqx_Enum_To_Str(Tqx_Str_To_Enum("none")));
}

TEST(ConvertTest, ListEnumsWritesEveryEntry) {
  char* text = nullptr;
  std::size_t size = 0;
  // open_memstream grows text as output arrives; text and size are read only after fclose.
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(nullptr, out);
  Tqx_List_Enums(out);
  std::fclose(out);
  std::string listing(text, size);
  std::free(text);
  // Each line holds the decimal value padded to six columns, the four-digit hex value in
  // parentheses, two blanks and the name.
  EXPECT_NE(std::string::npos, listing.find("\n768   (0300)  enm-field-code\n769   (0301)  typ-str\n"));
  EXPECT_NE(std::string::npos, listing.find("\n6146  (1802)  adm-srvstop\n"));
  std::size_t lines = 0;
  for (const QxEnum* e = qx_enum_tbl; !(e->value == 0 && std::string(e->name) == "-1"); ++e) {
    ++lines;
  }
  // The newline count matches the entries before the terminator, so each entry gets one line and
  // the terminator gets none.
  EXPECT_EQ(lines, static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n')));
}

}  // namespace
