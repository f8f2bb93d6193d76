#include "admin/handler.h"

#include <gtest/gtest.h>

#include <string>

#include "admin/tqxadmin.h"
#include "util/kut_optget.h"

namespace {

struct WordCase {
  const char* arg;
  int level;
};

TEST(Handler, HelpWords) {
  const WordCase cases[] = {
      {"-?", 1},        {"-help", 1},    {"--help", 1},     {"-??", 2},   {"-helpall", 2},
      {"--helpall", 2}, {"-version", 3}, {"--version", 3},  {"-h", 0},    {"help", 0},
      {"-HELP", 0},     {"-V", 0},       {"---help", 0},    {"", 0},      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.level, adm_help_word(c.arg)) << (c.arg ? c.arg : "(null)");
}

int lines_level = 0;
void record_lines(int level) { lines_level = level; }

// Runs adm_help_words on {"tqxadmin", "cmd", word, "x"} with voptind at word.
int help_words(const char* word) {
  std::string a0 = "tqxadmin", a1 = "cmd", a2 = word, a3 = "x";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  voptind = 2;
  lines_level = 0;
  return adm_help_words(4, argv, record_lines);
}

TEST(Handler, HelpWordsOnlyRightAfterTheCommand) {
  std::snprintf(ProgName, sizeof ProgName, "tqxadmin");
  cmdname = "cmd";
  EXPECT_EQ(0, help_words("-help"));
  EXPECT_EQ(1, lines_level);
  EXPECT_EQ(0, help_words("--helpall"));
  EXPECT_EQ(2, lines_level);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, help_words("-version"));
  EXPECT_EQ("tqxadmin: version 6.1.0 build 447\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(-1, help_words("-f"));
  EXPECT_EQ(0, lines_level);
}

TEST(Handler, ErrorsAndHint) {
  std::snprintf(ProgName, sizeof ProgName, "tqxadmin");
  cmdname = "Dis-able";
  std::string a0 = "tqxadmin", a1 = "Dis-able", a2 = "-x";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  Kut_opt_reset();
  voptind = 2;
  EXPECT_EQ(-2, Kut_optget(3, argv, "fg:r:"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, adm_opt_error());
  EXPECT_EQ(1, adm_failf("No devices specified"));
  EXPECT_EQ(1, adm_fail("server said no"));
  EXPECT_EQ(0, adm_usage(record_lines, 0));
  EXPECT_EQ(
      "tqxadmin: invalid option -- x\n"
      "Type \"tqxadmin Dis-able -help\" for help\n"
      "tqxadmin: No devices specified\n"
      "tqxadmin: server said no\n"
      "Type \"tqxadmin Dis-able -help\" for help\n",
      testing::internal::GetCapturedStderr());
}

}  // namespace
