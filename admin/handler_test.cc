/*
 * Checks the shared start of a handler: which arguments count as help or version words, that they
 * are answered only at argv[voptind], how errors are printed with or without the usage hint, and
 * how adm_parse_options hands letters to the handler and where it leaves voptind.
 */
#include "admin/handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/tqxadmin.h"
#include "util/kut_optget.h"

namespace {

// One argument and the level it must give; 0 covers near misses such as a wrong case, one letter,
// an extra dash, the empty string and null.
struct WordCase {
  const char* arg;
  int level;
};

TEST(HandlerShape, HelpWords) {
  const WordCase cases[] = {
      {"-?", 1},        {"-help", 1},    {"--help", 1},     {"-??", 2},   {"-helpall", 2},
      {"--helpall", 2}, {"-version", 3}, {"--version", 3},  {"-h", 0},    {"help", 0},
      {"-HELP", 0},     {"-V", 0},       {"---help", 0},    {"", 0},      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.level, adm_help_word(c.arg)) << (c.arg ? c.arg : "(null)");
}

// record_lines stores the level it was called with, so a test can see whether the usage lines ran
// and at which level.
int lines_level = 0;
void record_lines(int level) { lines_level = level; }

// Runs adm_help_words on {"tqxadmin", "cmd", word, "x"} with voptind at word.
int help_words(const char* word) {
  std::string a0 = "tqxadmin", a1 = "cmd", a2 = word, a3 = "x";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  // Index 2 is the argument right after the command word; lines_level is cleared so that a call
  // answering nothing leaves 0.
  voptind = 2;
  lines_level = 0;
  return adm_help_words(4, argv, record_lines);
}

TEST(HandlerShape, HelpWordsOnlyRightAfterTheCommand) {
  std::snprintf(ProgName, sizeof ProgName, "tqxadmin");
  cmdname = "cmd";
  EXPECT_EQ(0, help_words("-help"));
  EXPECT_EQ(1, lines_level);
  EXPECT_EQ(0, help_words("--helpall"));
  EXPECT_EQ(2, lines_level);
  // The captured version line has no trailing newline.
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, help_words("-version"));
  EXPECT_EQ("tqxadmin: version 6.1.0 build 447", testing::internal::GetCapturedStdout());
  // An ordinary option is no help word: -1, and the usage lines stay uncalled.
  EXPECT_EQ(-1, help_words("-f"));
  EXPECT_EQ(0, lines_level);
}

TEST(HandlerShape, ErrorsAndHint) {
  std::snprintf(ProgName, sizeof ProgName, "tqxadmin");
  cmdname = "Dis-able";
  std::string a0 = "tqxadmin", a1 = "Dis-able", a2 = "-x";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  // The parser is reset and started at index 2, past the program and command words; -x is outside
  // "fg:r:", which Kut_optget reports as -2.
  Kut_opt_reset();
  voptind = 2;
  EXPECT_EQ(-2, Kut_optget(3, argv, "fg:r:"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, adm_opt_error());
  EXPECT_EQ(1, adm_failf("No devices specified"));
  EXPECT_EQ(1, adm_fail("server said no"));
  // The expected text shows that adm_opt_error adds the hint while adm_failf and adm_fail do not,
  // and that adm_usage at level 0 prints the hint alone.
  EXPECT_EQ(0, adm_usage(record_lines, 0));
  EXPECT_EQ(
      "tqxadmin: invalid option -- x\n"
      "Type \"tqxadmin Dis-able -help\" for help\n"
      "tqxadmin: No devices specified\n"
      "tqxadmin: server said no\n"
      "Type \"tqxadmin Dis-able -help\" for help\n",
      testing::internal::GetCapturedStderr());
}

struct ParseCase {
  std::vector<std::string> args;  // after the command word
  int status;
  std::string seen;  // letters and arguments the handler was given
  int next;          // voptind afterwards, when status is -1
  std::string err;
};

// The callback refuses 'q', so a letter in the option string that the handler rejects is reported
// like an unknown one. The first case stops with voptind 5 at tty1, the second stops at its first
// operand leaving -f unparsed, and a help word answers before -x is read.
TEST(HandlerShape, ParseOptions) {
  const ParseCase cases[] = {
      {{"-f", "-r", "busy", "tty1"}, -1, "f r=busy", 5, ""},
      {{"tty1", "-f"}, -1, "", 2, ""},
      {{"-x", "tty1"}, 1, "", 0, "tqxadmin: invalid option -- x\nType \"tqxadmin dis -help\" for help\n"},
      {{"-r"}, 1, "", 0, "tqxadmin: option requires an argument -- r\nType \"tqxadmin dis -help\" for help\n"},
      {{"-q"}, 1, "", 0, "tqxadmin: invalid option -- q\nType \"tqxadmin dis -help\" for help\n"},
      {{"-help", "-x"}, 0, "", 0, ""},
  };
  std::snprintf(ProgName, sizeof ProgName, "tqxadmin");
  cmdname = "dis";
  for (const auto& c : cases) {
    std::vector<std::string> args = {"tqxadmin", "dis"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Kut_opt_reset();
    voptind = 2;
    std::string seen;
    testing::internal::CaptureStderr();
    int status = adm_parse_options(static_cast<int>(args.size()), argv.data(), "fqr:", record_lines,
                                   [&](int opt, const char* arg) {
                                     if (opt == 'q') return false;
                                     if (!seen.empty()) seen += ' ';
                                     seen += static_cast<char>(opt);
                                     if (arg != nullptr) seen += std::string("=") + arg;
                                     return true;
                                   });
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr()) << c.args[0];
    EXPECT_EQ(c.status, status) << c.args[0];
    EXPECT_EQ(c.seen, seen) << c.args[0];
    // voptind is checked only when parsing went on to the operands.
    if (status == -1) {
      EXPECT_EQ(c.next, voptind) << c.args[0];
    }
  }
}

}  // namespace
