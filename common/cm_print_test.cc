/*
 * Checks that controls become '?' and that tab, line feed and high Latin-1 bytes stay, then checks
 * cm_is_unprintable against a separately written rule for all 256 bytes.
 */
#include "common/cm_print.h"

#include <gtest/gtest.h>

namespace {

TEST(CmPrint, ControlsBecomeQuestionMarks) {
  EXPECT_EQ("ok\ttab\nline", cm_printable("ok\ttab\nline"));
  EXPECT_EQ("cr?esc?[31mdel?", cm_printable("cr\resc\x1b[31mdel\x7f"));
  EXPECT_EQ("csi?nel?\xa0\xe9\xff", cm_printable("csi\x9bnel\x85\xa0\xe9\xff"));
  // The explicit length 11 keeps the embedded zero byte, which would otherwise end the literal
  // after "nul".
  EXPECT_EQ("nul?bs?bel?", cm_printable(std::string_view("nul\0bs\bbel\a", 11)));
  for (int c = 0; c < 256; ++c) {
    const bool shown = (c >= 0x20 && c < 0x7f) || c >= 0xa0 || c == '\t' || c == '\n';
    EXPECT_EQ(!shown, cm_is_unprintable(static_cast<unsigned char>(c))) << c;
  }
}

}  // namespace
