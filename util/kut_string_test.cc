/*
 * Table-driven checks of the Kut_ comparisons, wild-card matching, the bounded copy, the in-place
 * edits and field splitting, each case printing its inputs when it fails. The comparison tables
 * record only whether the result is 0; a few extra lines pin down signs and exact differences.
 */
#include "util/kut_string.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct CmpCase {
  const char* a;
  const char* b;
  bool equal;
};

TEST(KutStrccmp, IgnoresCaseOnly) {
  const CmpCase cases[] = {
      {"Obj-User", "obj-user", true}, {"abc", "abd", false}, {"ab", "abc", false}, {"", "", true},
  };
  for (const CmpCase& c : cases) EXPECT_EQ(c.equal, Kut_strccmp(c.a, c.b) == 0) << c.a << " " << c.b;
  EXPECT_LT(Kut_strccmp("ab", "abc"), 0);
  // The upper-case D is lowered first, so the result is 'd' - 'c', which is 1.
  EXPECT_EQ('d' - 'c', Kut_strccmp("abD", "abc"));
}

TEST(KutStrccmpc, SkipsBlanksHyphensUnderscores) {
  // Blanks, hyphens and underscores drop out on both sides, leading and trailing ones included;
  // extra letters still make a difference.
  const CmpCase cases[] = {
      {"add-device", "add_device", true}, {"add-device", "ADDDEVICE", true},
      {"add device", "AddDevice", true},  {"list", "listfims", false},
      {"-list-", "LIST", true},           {"del-user", "add-user", false},
  };
  for (const CmpCase& c : cases) EXPECT_EQ(c.equal, Kut_strccmpc(c.a, c.b) == 0) << c.a << " " << c.b;
}

TEST(KutStrccmpn, ComparesThePrefixOfTheFirst) {
  // An empty first string compares no characters; when b is shorter, its end reads as 0, so
  // "server" differs from "ser".
  const CmpCase cases[] = {
      {"", "anything", true}, {"SER", "server", true}, {"server", "ser", false}, {"sex", "server", false},
  };
  for (const CmpCase& c : cases) EXPECT_EQ(c.equal, Kut_strccmpn(c.a, c.b) == 0) << c.a << " " << c.b;
}

TEST(KutStrwcmp, WildCards) {
  // "a?c" fails against "ac" because "?" takes the "c" and the pattern's "c" then meets the end of
  // the text; an unclosed "[" matches one character, so "a[bc" needs four text characters.
  const CmpCase cases[] = {
      {"ab*x", "abcdef", true}, {"a?c", "abc", true},  {"[xy]z", "Yz", true},   {"[xy]z", "az", false},
      {"a?c", "ac", false},     {"abc", "ABC", true},  {"abc", "abcd", false},  {"abcd", "abc", false},
      {"a[bc", "axc", false},   {"a[bc", "axbc", true},  {"*", "", true},         {"", "", true},
      {"tty[12]", "tty2", true}, {"?", "", false},
  };
  for (const CmpCase& c : cases) EXPECT_EQ(c.equal, Kut_strwcmp(c.a, c.b) == 0) << c.a << " " << c.b;
}

TEST(KutStrcpyz, CutsAndZeroFills) {
  std::array<char, 6> buf;
  // The buffer is filled first, so the test shows that zero bytes reach the end of the buffer and
  // not just one terminator.
  buf.fill('x');
  Kut_strcpyz(buf, "ab");
  EXPECT_EQ((std::array<char, 6>{'a', 'b', 0, 0, 0, 0}), buf);
  Kut_strcpyz(buf, "abcdefgh");
  EXPECT_EQ((std::array<char, 6>{'a', 'b', 'c', 'd', 'e', 0}), buf);
}

TEST(KutString, StripUpperDigits) {
  std::string s = "abc \t\n";
  Kut_strip(s);
  EXPECT_EQ("abc", s);
  Kut_strupper(s);
  EXPECT_EQ("ABC", s);
  EXPECT_EQ(1, Kut_is_all_digits("0123"));
  EXPECT_EQ(0, Kut_is_all_digits(""));
  EXPECT_EQ(0, Kut_is_all_digits("12a"));
}

struct AwkCase {
  const char* str;
  int n;
  char delim;
  const char* want;  // nullptr: no such field
};

TEST(KutAwk, Fields) {
  // Delimiter 0 splits on runs of white space; "," keeps the empty fields between adjacent commas
  // and after a trailing comma. Backslashes stay in the result, and an escaped quote inside quotes
  // does not close them.
  const AwkCase cases[] = {
      {"  one two\t three  ", 0, 0, "one"},
      {"  one two\t three  ", 2, 0, "three"},
      {"  one two\t three  ", 3, 0, nullptr},
      {"", 0, 0, nullptr},
      {"a, b ,c", 1, ',', "b"},
      {"a,,c", 1, ',', ""},
      {"a,,c", 2, ',', "c"},
      {"a,", 1, ',', ""},
      {"a,", 2, ',', nullptr},
      {"a,b", 2, ',', nullptr},
      {"say \"hello world\" end", 1, 0, "hello world"},
      {"x,'a,b',y", 1, ',', "a,b"},
      {"x,'a,b',y", 2, ',', "y"},
      {"a\\ b c", 0, 0, "a\\ b"},
      {"\"a\\\"b\" c", 0, 0, "a\\\"b"},
      {"a\\,b,c", 0, ',', "a\\,b"},
  };
  for (const AwkCase& c : cases) {
    std::optional<std::string> got = Kut_awk(c.str, c.n, c.delim);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.str << " #" << c.n;
    } else {
      ASSERT_TRUE(got.has_value()) << c.str << " #" << c.n;
      EXPECT_EQ(c.want, *got) << c.str << " #" << c.n;
    }
  }
}

TEST(KutAwk, SetOfDelimitersReportsRestAndDelimiter) {
  std::size_t next = 0;
  char ended = 'x';
  // The blank after "key" ends field 0; the "=" that follows is passed as well, so next lands on
  // "value".
  EXPECT_EQ("key", Kut_awk_s("key = value;rest", 0, " =;", &next, &ended));
  EXPECT_EQ(' ', ended);
  EXPECT_EQ("value;rest", std::string_view("key = value;rest").substr(next));
  EXPECT_EQ("value", Kut_awk_s("key = value;rest", 1, " =;", &next, &ended));
  EXPECT_EQ(';', ended);
  EXPECT_EQ("rest", Kut_awk_s("key = value;rest", 2, " =;", &next, &ended));
  EXPECT_EQ('\0', ended);
}

TEST(KutAwk, SubstrAndList) {
  EXPECT_EQ(1, Kut_substr("fax, Voice ,data", "voice", ','));
  EXPECT_EQ(0, Kut_substr("fax,voice", "data", ','));
  // The trailing ";" opens a third, empty field; the quotes keep "b c" together and are removed.
  EXPECT_EQ((std::vector<std::string>{"a", "b c", ""}), Kut_make_str_list("a;'b c';", ';'));
}

}  // namespace
