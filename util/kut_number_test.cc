/*
 * Table checks of the number conversions against their base, sign and suffix rules and edge cases.
 */
#include "util/kut_number.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

struct NumCase {
  const char* text;
  int64_t want;
};

TEST(KutNumber, Atol) {
  // "0X1fz" stops at 'z' to give 31. "-5" has no leading digit for Kut_atol and gives 0. "089"
  // stops at the non-octal '8'.
  const NumCase cases[] = {
      {"010", 8}, {"0x1F", 31}, {"0X1fz", 31}, {"-5", 0}, {"", 0}, {"abc", 0}, {"123abc", 123}, {"089", 0}, {"0", 0},
  };
  for (const NumCase& c : cases) EXPECT_EQ(c.want, Kut_atol(c.text)) << c.text;
}

TEST(KutNumber, Atoi) {
  // " 5" gives 0 because a space is neither a sign nor a digit.
  const NumCase cases[] = {{"-5", -5}, {"+7", 7}, {"-010", -8}, {" 5", 0}, {"x", 0}};
  for (const NumCase& c : cases) EXPECT_EQ(c.want, Kut_atoi(c.text)) << c.text;
}

TEST(KutNumber, StolAndLtos) {
  const NumCase cases[] = {{"2m", 2097152}, {"4k", 4096}, {"3G", 3221225472LL}, {"17", 17}, {"5x", 5}};
  for (const NumCase& c : cases) EXPECT_EQ(c.want, Kut_stol(c.text)) << c.text;
  EXPECT_EQ("1536", Kut_ltos(1536));
  EXPECT_EQ("2k", Kut_ltos(2048));
  EXPECT_EQ("2m", Kut_ltos(2097152));
  // 1025 * 1024 is a multiple of 1024 but not of 1048576.
  EXPECT_EQ("1025k", Kut_ltos(1025 * 1024));
  EXPECT_EQ("3g", Kut_ltos(3221225472LL));
  EXPECT_EQ("0", Kut_ltos(0));
  EXPECT_EQ("-2048", Kut_ltos(-2048));
}

TEST(KutNumber, InetNtoa) {
  struct in_addr a;
  ASSERT_EQ(1, inet_pton(AF_INET, "192.168.1.20", &a));
  EXPECT_EQ("192.168.1.20", Kut_inet_ntoa(a));
}

}  // namespace
