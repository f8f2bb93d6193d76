/*
 * Drives Kut_optget through argument tables and checks the exact sequence of results and where
 * voptind stops. It then checks continuing from a shared position, another switch set and
 * program-name extraction. parse_all turns each run into one string, so a whole parse is compared
 * in one expectation.
 */
#include "util/kut_optget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs Kut_optget over args until it returns -1 or an error, and records each
// result as "c", "c=arg", "-2:message" or "-3:message", then "end@<voptind>".
std::string parse_all(std::vector<std::string> args, const char* options) {
  std::vector<char*> argv;
  // args is taken by value so its strings can lend the writable char pointers argv needs.
  for (auto& a : args) argv.push_back(a.data());
  // argv ends with a null pointer like a real one; argc does not count it.
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  Kut_opt_reset();
  std::string out;
  // The guard ends a parse that never returns -1 after 20 calls instead of looping forever.
  for (int guard = 0; guard < 20; ++guard) {
    int c = Kut_optget(argc, argv.data(), options);
    if (c == -1) break;
    if (!out.empty()) out += ' ';
    if (c < 0) {
      out += std::to_string(c) + ":" + Kut_opt_errmsg();
      // An error does not end the parse, so the letters after a bad one still show.
      continue;
    }
    out += static_cast<char>(c);
    if (voptarg != nullptr) out += std::string("=") + voptarg;
  }
  if (!out.empty()) out += ' ';
  return out + "end@" + std::to_string(voptind);
}

struct OptCase {
  std::vector<std::string> args;
  const char* options;
  const char* expect;
};

TEST(KutOptget, Table) {
  // Notable rows: an invalid letter or a missing argument still advances voptind, and "--" is
  // consumed while a lone "-" is not. An empty argument or an operand stops at index 1. A "#" in
  // options turns a digit into a numeric option; without it a digit is an invalid letter.
  const OptCase cases[] = {
      {{"p"}, "VW", "end@1"},
      {{"p", "-V"}, "VW", "V end@2"},
      {{"p", "-VW", "cmd"}, "VW", "V W end@2"},
      {{"p", "-rbusy", "x"}, "r:", "r=busy end@2"},
      {{"p", "-r", "busy", "x"}, "r:", "r=busy end@3"},
      {{"p", "-fr", "busy"}, "fr:", "f r=busy end@3"},
      {{"p", "-frbusy"}, "fr:", "f r=busy end@2"},
      {{"p", "-r"}, "r:", "-3:option requires an argument -- r end@2"},
      {{"p", "-fr"}, "fr:", "f -3:option requires an argument -- r end@2"},
      {{"p", "-x", "a"}, "f", "-2:invalid option -- x end@2"},
      {{"p", "-xf"}, "f", "-2:invalid option -- x f end@2"},
      {{"p", "-f"}, "", "-2:invalid option -- f end@2"},
      {{"p", "-:"}, "f:", "-2:invalid option -- : end@2"},
      {{"p", "-?"}, "?", "? end@2"},
      {{"p", "--", "-f"}, "f", "end@2"},
      {{"p", "-f", "-", "-f"}, "f", "f end@2"},
      {{"p", "-f-g"}, "fg", "f end@2"},
      {{"p", "", "-f"}, "f", "end@1"},
      {{"p", "cmd", "-f"}, "f", "end@1"},
      {{"p", "-30", "x"}, "#f", "#=30 end@2"},
      {{"p", "-f30"}, "f#", "f #=30 end@2"},
      {{"p", "-3"}, "f", "-2:invalid option -- 3 end@2"},
      {{"p", "-H", "host", "-U", "bob", "-Zk=v", "list"}, "VWH:U:Z:", "H=host U=bob Z=k=v end@6"},
      {{"p", "-H", "-V"}, "VWH:", "H=-V end@3"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(c.expect, parse_all(c.args, c.options)) << joined << " with \"" << c.options << "\"";
  }
}

TEST(KutOptget, HandlerContinuesWhereEntryPointStopped) {
  std::vector<std::string> args = {"p", "-V", "disable", "-g", "30", "tty1"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int argc = static_cast<int>(args.size());
  Kut_opt_reset();
  // No reset between these calls, so the second parser carries on from where the first left off.
  EXPECT_EQ('V', Kut_optget(argc, argv.data(), "VW"));
  // Stops at the command word "disable" without moving past it.
  EXPECT_EQ(-1, Kut_optget(argc, argv.data(), "VW"));
  EXPECT_EQ(2, voptind);
  // Steps past the command word by hand, as the handler would, before the sub-handler parses.
  ++voptind;  // the command word
  EXPECT_EQ('g', Kut_optget(argc, argv.data(), "fg:r:"));
  EXPECT_STREQ("30", voptarg);
  // "tty1" is an operand, so parsing ends with voptind on it.
  EXPECT_EQ(-1, Kut_optget(argc, argv.data(), "fg:r:"));
  EXPECT_EQ(5, voptind);
}

TEST(KutOptget, OtherSwitchSet) {
  std::vector<std::string> args = {"p", "/a", "-b"};
  Kut_opt_switches("/");
  EXPECT_EQ("a end@2", parse_all(args, "ab"));
  // The switch set is program-wide, so it is put back for the tests that follow. With "-" again,
  // "/a" is an operand.
  Kut_opt_switches("-");
  EXPECT_EQ("end@1", parse_all(args, "ab"));
}

struct NameCase {
  const char* argv0;
  const char* expect;
};

TEST(KutGetProgname, Table) {
  const NameCase cases[] = {
      {"tqxadmin", "tqxadmin"},
      {"./bin/tqxadmin", "tqxadmin"},
      {"C:\\fax\\tqxadmin.exe", "tqxadmin"},
      {"/opt/v1.2/tqxadmin", "tqxadmin"},
      {"tqx.admin.exe", "tqx.admin"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    // Prefilled so an empty result shows that the buffer was written rather than left alone.
    char buf[128] = "junk";
    EXPECT_STREQ(c.expect, Kut_get_progname(buf, sizeof buf, c.argv0))
        << (c.argv0 ? c.argv0 : "(null)");
  }
  char small[4];
  // Four bytes hold three characters and the terminator.
  EXPECT_STREQ("tqx", Kut_get_progname(small, sizeof small, "/bin/tqxadmin"));
}

}  // namespace
