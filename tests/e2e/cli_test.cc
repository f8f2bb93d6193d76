// The command line of tqxadmin seen from outside: start-up, help and version
// words, global options, the session context's who-string and command-word
// matching. Each row runs the real program in a fresh temporary installation
// and compares standard output, standard error and the exit status exactly.
//
// A command's handler is reached when it answers the version word that every
// handler shares. In the texts of a row, {ROOT} stands for the temporary directory and
// {LOGNAME} for the login name of the user running the tests; an expected
// output of "@name" is the golden file golden/name.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

struct CliCase {
  const char* name;
  std::vector<std::string> args;  // after argv[0]
  std::string out;
  std::string err;
  int status = 0;
  std::vector<std::string> env = {};  // added to the controlled environment
  std::string user_ini = {};          // content of $ZEMHOME/telqor.ini
  std::string system_ini = {};        // content of $TELQOR/lib/telqor.ini
  std::string stdin_text = {};
};

const std::string kHint = "Type \"tqxadmin -help\" for help\n";
// The version words as the first argument end the text with a newline; the
// -V option and a command's version word print the text alone.
const std::string kVersion = "tqxadmin: version 6.1.0 build 447\n";
const std::string kVersionBare = "tqxadmin: version 6.1.0 build 447";

const CliCase kCases[] = {
    // Start-up, help and version words.
    {"NoArguments", {}, "", "tqxadmin: No cmd specified\n" + kHint, 1},
    {"Help", {"-help"}, "@help.txt", "", 0},
    {"HelpQuestionMark", {"-?"}, "@help.txt", "", 0},
    {"HelpDoubleDash", {"--help"}, "@help.txt", "", 0},
    {"HelpAll", {"-helpall"}, "@helpall.txt", "", 0},
    {"HelpAllQuestionMarks", {"-??"}, "@helpall.txt", "", 0},
    {"HelpAllDoubleDash", {"--helpall"}, "@helpall.txt", "", 0},
    {"HelpWordOnlyFirst", {"-H", "fax1", "-help"}, "", "tqxadmin: invalid option -- h\n" + kHint, 1},
    {"VersionWord", {"-version"}, kVersion, "", 0},
    {"VersionWordDoubleDash", {"--version"}, kVersion, "", 0},
    {"VersionOption", {"-V"}, kVersionBare, "", 0},
    {"VersionOptionRunsNothing", {"-V", "enable", "tty1"}, kVersionBare, "", 0},

    // Global options.
    {"UnknownOption", {"-x", "list"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1},
    {"OptionWithoutArgument", {"-H"}, "", "tqxadmin: option requires an argument -- H\n" + kHint, 1},
    {"OptionsOnlyNoCommand", {"-H", "fax1", "-U", "bob"}, "", "tqxadmin: No cmd specified\n" + kHint, 1},
    {"DoubleDashEndsOptions", {"--", "enable", "-version"}, kVersionBare, "", 0},
    {"SingleDashIsTheCommandWord", {"-"}, "", "tqxadmin: Invalid cmd string \"-\"\n", 1},

    // Command words.
    {"UnknownCommand", {"frobnicate"}, "", "tqxadmin: Invalid cmd string \"frobnicate\"\n", 1},
    {"NoPrefixMatching", {"lis"}, "", "tqxadmin: Invalid cmd string \"lis\"\n", 1},
    {"MatchIgnoresUnderscoreAndCase", {"List_Device", "-version"}, kVersionBare, "", 0},
    {"MatchIgnoresMissingDash", {"LISTDEVICE", "--version"}, kVersionBare, "", 0},
    {"MatchIgnoresBlanks", {"add device", "-version"}, kVersionBare, "", 0},
    {"CommandAfterOptions", {"-H", "fax1", "-Ubob", "-Z", "DbgSends=1", "cron", "-version"}, kVersionBare, "", 0},

    // The who-string of the session context.
    {"WhoFromOptions", {"-H", "fax1:2600", "-U", "alice", "-W"}, "[{LOGNAME}] alice@fax1:2600\n", "", 0},
    {"WhoHostWithoutPort", {"-Hfax1", "-Ualice", "-W"}, "[{LOGNAME}] alice@fax1\n", "", 0},
    {"WhoSameNames", {"-H", "fax1:2600", "-U", "{LOGNAME}", "-W"}, "{LOGNAME}@fax1:2600\n", "", 0},
    {"WhoFromUserIni", {"-W"}, "[{LOGNAME}] carol@fax7:3000\n", "", 0, {},
     "[LOGIN]\nUserId=carol\nHostname=fax7:3000\n"},
    {"WhoUserIniOverSystemIni", {"-W"}, "[{LOGNAME}] carol@fax7:100\n", "", 0, {},
     "[LOGIN]\nUserId=carol\n", "[LOGIN]\nUserId=sysuser\nHostname=fax7:100\n"},
    {"WhoLoginPortAfterHost", {"-W"}, "[{LOGNAME}] carol@fax7:2700\n", "", 0, {},
     "[LOGIN]\nUserId=carol\nHostname=fax7:3000\nLoginPort=2700\n"},
    {"WhoEnvironmentOverIni", {"-W"}, "[{LOGNAME}] dave@fax8:3000\n", "", 0,
     {"ZEMUSER=dave", "ZEMHOST=fax8"}, "[LOGIN]\nUserId=carol\nHostname=fax7:3000\n"},
    {"WhoOptionsOverEnvironment", {"-U", "erin", "-H", "fax9", "-W"}, "[{LOGNAME}] erin@fax9:3000\n", "", 0,
     {"ZEMUSER=dave", "ZEMHOST=fax8:3000"}},
    {"WhoFromZOption", {"-Z", "Hostname=fax5:42;user_id=frank;Nonsense=1", "-W"}, "[{LOGNAME}] frank@fax5:42\n",
     "", 0},
    {"WhoFromZemopts", {"-W"}, "[{LOGNAME}] gina@fax4\n", "", 0, {"ZEMOPTS=UserId=gina;Hostname=fax4"}},
    {"WhoUserIdTooLong", {"-H", "fax1", "-U", "hank", "-U", "abcdefghijklmnopqrstuvwxyz012345", "-W"},
     "[{LOGNAME}] hank@fax1\n", "", 0},
    {"OptionAfterWStillCounts", {"-W", "-U", "ivan"}, "[{LOGNAME}] ivan@fax1\n", "", 0, {"ZEMHOST=fax1"}},

    // Standard output redirected by the session context.
    {"StdoutDashLeftAlone", {"-Z", "stdout=-", "-V"}, kVersionBare, "", 0},
};

std::string login_name() {
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr ? pw->pw_name : "";
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tqx-e2e-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    root_ = tmpl;
    for (const char* dir : {"home", "zemhome", "telqor/lib", "temp"}) fs::create_directories(root_ / dir);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string expand(const std::string& text) const {
    return replace_all(replace_all(text, "{ROOT}", root_.string()), "{LOGNAME}", login_name());
  }

  std::string expected(const std::string& text) const {
    if (!text.empty() && text[0] == '@') return read_file(fs::path(TQX_E2E_GOLDEN) / text.substr(1));
    return expand(text);
  }

  // A run of the program in the controlled environment: no ZEM variable of
  // the caller's comes through.
  RunSpec spec(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const {
    RunSpec s;
    s.path = TQXADMIN_BIN;
    s.argv.push_back(TQXADMIN_BIN);
    for (const auto& a : args) s.argv.push_back(expand(a));
    s.env = {"PATH=/usr/bin:/bin", "HOME=" + (root_ / "home").string(),
             "ZEMHOME=" + (root_ / "zemhome").string(), "TELQOR=" + (root_ / "telqor").string(),
             "ZEMTEMP=" + (root_ / "temp").string()};
    for (const auto& e : env) s.env.push_back(expand(e));
    return s;
  }

  fs::path root_;
};

TEST_F(CliTest, Table) {
  for (const CliCase& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "zemhome/telqor.ini");
    fs::remove(root_ / "telqor/lib/telqor.ini");
    if (!c.user_ini.empty()) write_file(root_ / "zemhome/telqor.ini", c.user_ini);
    if (!c.system_ini.empty()) write_file(root_ / "telqor/lib/telqor.ini", c.system_ini);
    RunSpec s = spec(c.args, c.env);
    s.stdin_text = c.stdin_text;
    RunResult r = run_program(s);
    EXPECT_EQ(expected(c.out), r.out);
    EXPECT_EQ(expected(c.err), r.err);
    EXPECT_EQ(c.status, r.status);
  }
}

TEST_F(CliTest, StdoutOptionWritesTheFile) {
  RunResult r = run_program(spec({"-Z", "stdout={ROOT}/out.txt", "-V"}));
  EXPECT_EQ("", r.out);
  EXPECT_EQ(kVersionBare, read_file(root_ / "out.txt"));
  EXPECT_EQ(0, r.status);
}

TEST_F(CliTest, WriteErrorOnStdoutFails) {
  RunSpec s = spec({"-V"});
  s.stdout_file = "/dev/full";
  RunResult r = run_program(s);
  EXPECT_EQ("tqxadmin: Cannot write to standard output: No space left on device\n", r.err);
  EXPECT_EQ(1, r.status);
}

// Under another file name or path the program still calls itself tqxadmin.
TEST_F(CliTest, ProgramNameFromArgv0) {
  fs::create_directories(root_ / "bin");
  fs::copy_file(TQXADMIN_BIN, root_ / "tqxadmin.exe");
  fs::permissions(root_ / "tqxadmin.exe", fs::perms::owner_all, fs::perm_options::add);
  fs::create_symlink(TQXADMIN_BIN, root_ / "bin/tqxadmin");
  struct Invocation {
    std::string path;
    std::string argv0;
  };
  const Invocation invocations[] = {
      {(root_ / "tqxadmin.exe").string(), (root_ / "tqxadmin.exe").string()},
      {"./tqxadmin.exe", "tqxadmin.exe"},
      {"./bin/tqxadmin", "./bin/tqxadmin"},
  };
  for (const auto& inv : invocations) {
    SCOPED_TRACE(inv.argv0);
    RunSpec s = spec({"frobnicate"});
    s.path = inv.path;
    s.argv[0] = inv.argv0;
    s.cwd = root_.string();
    RunResult r = run_program(s);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("tqxadmin: Invalid cmd string \"frobnicate\"\n", r.err);
    EXPECT_EQ(1, r.status);
    s.argv.resize(1);
    r = run_program(s);
    EXPECT_EQ("tqxadmin: No cmd specified\n" + kHint, r.err);
  }
}

}  // namespace
