/*
 * Checks one known password and hash, and the salt checks; the known-pair test is skipped when the
 * system lacks the traditional scheme.
 */
#include "util/kut_crypt.h"

#include <gtest/gtest.h>

namespace {

TEST(KutCrypt, KnownPair) {
  std::string err;
  std::optional<std::string> hash = Kut_crypt("password", "ab", err);
  if (!hash) GTEST_SKIP() << err;
  EXPECT_EQ("abJnggxhB/yWI", *hash);
  // The whole hash given as salt yields the same hash, since only its first two characters are
  // used.
  EXPECT_EQ(hash, Kut_crypt("password", *hash, err));
}

TEST(KutCrypt, RefusesBadSalt) {
  std::string err;
  EXPECT_FALSE(Kut_crypt("password", "a", err).has_value());
  EXPECT_FALSE(Kut_crypt("password", "$1", err).has_value());
  EXPECT_EQ("Invalid password salt", err);
}

}  // namespace
