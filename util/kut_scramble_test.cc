/*
 * Checks that scrambling round-trips awkward bytes, that its length follows base64, that its
 * output stays in the 65-character alphabet, that position shifts the substitution, and that
 * malformed text gives nothing. A local helper applies only the last substitution step, so tests
 * can build scrambled texts with a chosen base64 form, including misplaced padding.
 */
#include "util/kut_scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace std::string_literals;

namespace {

// The last step of scrambling alone, to build texts whose unscrambled form is
// chosen: "_" stands for the base64 padding.
std::string substitute(std::string_view plain) {
  std::string out;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // The character's plain index plus its position, wrapped at 65, picks the table character.
    out += KUT_SCRAMBLE_TABLE[(KUT_SCRAMBLE_PLAIN.find(plain[i]) + i) % KUT_SCRAMBLE_PLAIN.size()];
  }
  return out;
}

TEST(KutScramble, TableIsAPermutationOfThePlainAlphabet) {
  std::string plain(KUT_SCRAMBLE_PLAIN);
  std::string table(KUT_SCRAMBLE_TABLE);
  std::sort(plain.begin(), plain.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(plain, table);
}

TEST(KutScramble, AwkwardTextsRoundTripThroughPrintableText) {
  std::string every_byte;
  // Built from 255 down to 0, so the 255-byte prefix leaves out the zero byte and the full text
  // ends with it.
  for (int c = 255; c >= 0; --c) every_byte += static_cast<char>(c);
  const std::string texts[] = {
      "", "a", "ab", "abc", "abcd", "\xff", "\x00\x01"s, "\xe4\xf6\xfc\xdf",
      "pass word with = + / and \"quotes\"", std::string(255, 'x'), every_byte.substr(0, 255),
      every_byte,
  };
  for (const std::string& t : texts) {
    const std::string s = Kut_encrypt_str(t);
    // Base64 with padding: 0 bytes give 0 characters, 1 to 3 bytes give 4, 255 give 340 and 256
    // give 344.
    EXPECT_EQ((t.size() + 2) / 3 * 4, s.size());
    EXPECT_TRUE(std::all_of(s.begin(), s.end(),
                            [](char c) { return KUT_SCRAMBLE_PLAIN.find(c) != std::string_view::npos; }))
        << s;
    std::optional<std::string> back = Kut_decrypt_str(s);
    ASSERT_TRUE(back.has_value()) << s;
    EXPECT_EQ(t, *back);
  }
}

TEST(KutScramble, PositionShiftsTheSubstitution) {
  // "aaa" is base64 "YWFh"; the same input characters at other positions
  // scramble differently, and the result is not the base64 text.
  const std::string s = Kut_encrypt_str("aaaaaa");
  ASSERT_EQ(8u, s.size());
  EXPECT_NE(s.substr(0, 4), s.substr(4, 4));
  EXPECT_NE("YWFhYWFh", s);
  EXPECT_EQ(KUT_SCRAMBLE_TABLE[KUT_SCRAMBLE_PLAIN.find('Y')], s[0]);
  // W is at plain index 48, so at position 1 the table index is 49, which is below 65 and does not
  // wrap.
  EXPECT_EQ(KUT_SCRAMBLE_TABLE[KUT_SCRAMBLE_PLAIN.find('W') + 1], s[1]);
}

TEST(KutScramble, MalformedTextDoesNotUnscramble) {
  const std::string good = Kut_encrypt_str("secret");
  std::string outside = good;
  outside[2] = '?';  // not in the table
  std::string dot = good;
  dot[0] = '.';
  // The substituted texts use only table characters, so only the base64 check can refuse them:
  // padding inside a group, three padding characters, padding in a group that is not the last one,
  // and a length of 5.
  for (const std::string& bad : {outside, dot, good.substr(1), good + "a", std::string("abc"),
                                 std::string("plain value"), substitute("YW_I"), substitute("Y___"),
                                 substitute("YWI_YWI_"), substitute("YWI_a")}) {
    EXPECT_FALSE(Kut_decrypt_str(bad).has_value()) << bad;
    EXPECT_EQ("", Kut_decrypt_str(bad).value_or(""));
  }
  // Empty text is a valid scrambled value and reads back as an empty text.
  EXPECT_EQ("", Kut_decrypt_str("").value_or("x"));
  EXPECT_EQ("ab", Kut_decrypt_str(substitute("YWI_")).value_or("x"));
}

}  // namespace
