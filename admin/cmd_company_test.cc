#include "admin/cmd_company.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// The results of reading names from the text until the end.
std::vector<std::string> names_of(const std::string& text) {
  std::string copy = text;
  std::FILE* in = ::fmemopen(copy.data(), copy.size(), "r");
  if (copy.empty()) in = std::fopen("/dev/null", "r");
  std::vector<std::string> out;
  std::string name;
  for (TioRead got; (got = cpy_read_name(in, name)) != TioRead::end;) {
    out.push_back(got == TioRead::too_long ? "<too long>" : "[" + name + "]");
  }
  std::fclose(in);
  return out;
}

TEST(Company, NamesFromStandardInput) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"[Acme]", "[Globex Inc.]", "[]", "[Hooli]"}), names_of("Acme\n  Globex Inc.\t \r\n \nHooli"));
  EXPECT_EQ((V{"[" + std::string(CPY_LINE_MAX, 'n') + "]"}), names_of(std::string(CPY_LINE_MAX, 'n') + "\n"));
  // A longer line is one failure, never a name and its tail.
  EXPECT_EQ((V{"[a]", "<too long>", "[b]"}), names_of("a\n" + std::string(CPY_LINE_MAX + 1, 'n') + "\nb\n"));
  EXPECT_EQ((V{}), names_of(""));
}

}  // namespace
