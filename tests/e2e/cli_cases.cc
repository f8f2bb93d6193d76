// The command line of tqxadmin seen from outside, no server involved:
// start-up, help and version words, global options, the session context's
// who-string and command-word matching. Each row runs the real program in a
// fresh temporary installation with nothing in it but the INI files the row
// gives; an expected text "@name" is the golden file golden/cli/name.
//
// A command's handler is reached when it answers the version word that every
// handler shares. The hosts named here are remote ones: {LOGNAME} is the
// login name of the user running the tests.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "run_program.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kHint = "Type \"tqxadmin -help\" for help\n";
// The version words as the first argument end the text with a newline; the
// -V option and a command's version word print the text alone.
const std::string kVersion = "tqxadmin: version 6.1.0 build 447\n";
const std::string kVersionBare = "tqxadmin: version 6.1.0 build 447";

const E2eCase kCases[] = {
    // Start-up, help and version words.
    {.name = "NoArguments", .steps = {{{}, "", "tqxadmin: No cmd specified\n" + kHint, 1}}, .server = false},
    {.name = "Help", .steps = {{{"-help"}, "@help.txt", "", 0}}, .server = false},
    {.name = "HelpQuestionMark", .steps = {{{"-?"}, "@help.txt", "", 0}}, .server = false},
    {.name = "HelpDoubleDash", .steps = {{{"--help"}, "@help.txt", "", 0}}, .server = false},
    {.name = "HelpAll", .steps = {{{"-helpall"}, "@helpall.txt", "", 0}}, .server = false},
    {.name = "HelpAllQuestionMarks", .steps = {{{"-??"}, "@helpall.txt", "", 0}}, .server = false},
    {.name = "HelpAllDoubleDash", .steps = {{{"--helpall"}, "@helpall.txt", "", 0}}, .server = false},
    {.name = "HelpWordOnlyFirst",
     .steps = {{{"-H", "fax1", "-help"}, "", "tqxadmin: invalid option -- h\n" + kHint, 1}},
     .server = false},
    {.name = "VersionWord", .steps = {{{"-version"}, kVersion, "", 0}}, .server = false},
    {.name = "VersionWordDoubleDash", .steps = {{{"--version"}, kVersion, "", 0}}, .server = false},
    {.name = "VersionOption", .steps = {{{"-V"}, kVersionBare, "", 0}}, .server = false},
    {.name = "VersionOptionRunsNothing", .steps = {{{"-V", "enable", "tty1"}, kVersionBare, "", 0}}, .server = false},

    // Global options.
    {.name = "UnknownOption",
     .steps = {{{"-x", "list"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1}},
     .server = false},
    {.name = "OptionWithoutArgument",
     .steps = {{{"-H"}, "", "tqxadmin: option requires an argument -- H\n" + kHint, 1}},
     .server = false},
    {.name = "OptionsOnlyNoCommand",
     .steps = {{{"-H", "fax1", "-U", "bob"}, "", "tqxadmin: No cmd specified\n" + kHint, 1}},
     .server = false},
    {.name = "DoubleDashEndsOptions", .steps = {{{"--", "enable", "-version"}, kVersionBare, "", 0}}, .server = false},
    {.name = "SingleDashIsTheCommandWord",
     .steps = {{{"-"}, "", "tqxadmin: Invalid cmd string \"-\"\n", 1}},
     .server = false},

    // Command words.
    {.name = "UnknownCommand",
     .steps = {{{"frobnicate"}, "", "tqxadmin: Invalid cmd string \"frobnicate\"\n", 1}},
     .server = false},
    {.name = "NoPrefixMatching",
     .steps = {{{"lis"}, "", "tqxadmin: Invalid cmd string \"lis\"\n", 1}},
     .server = false},
    {.name = "MatchIgnoresUnderscoreAndCase",
     .steps = {{{"List_Device", "-version"}, kVersionBare, "", 0}},
     .server = false},
    {.name = "MatchIgnoresMissingDash", .steps = {{{"LISTDEVICE", "--version"}, kVersionBare, "", 0}}, .server = false},
    {.name = "MatchIgnoresBlanks", .steps = {{{"add device", "-version"}, kVersionBare, "", 0}}, .server = false},
    {.name = "CommandAfterOptions",
     .steps = {{{"-H", "fax1", "-Ubob", "-Z", "DbgSends=1", "cron", "-version"}, kVersionBare, "", 0}},
     .server = false},

    // The who-string of the session context.
    {.name = "WhoFromOptions",
     .steps = {{{"-H", "fax1:2600", "-U", "alice", "-W"}, "[{LOGNAME}] alice@fax1:2600\n", "", 0}},
     .server = false},
    {.name = "WhoHostWithoutPort",
     .steps = {{{"-Hfax1", "-Ualice", "-W"}, "[{LOGNAME}] alice@fax1\n", "", 0}},
     .server = false},
    {.name = "WhoSameNames",
     .steps = {{{"-H", "fax1:2600", "-U", "{LOGNAME}", "-W"}, "{LOGNAME}@fax1:2600\n", "", 0}},
     .server = false},
    {.name = "WhoFromUserIni",
     .steps = {{{"-W"}, "[{LOGNAME}] carol@fax7:3000\n", "", 0}},
     .server = false,
     .user_ini = "[LOGIN]\nUserId=carol\nHostname=fax7:3000\n"},
    {.name = "WhoUserIniOverSystemIni",
     .steps = {{{"-W"}, "[{LOGNAME}] carol@fax7:100\n", "", 0}},
     .server = false,
     .user_ini = "[LOGIN]\nUserId=carol\n",
     .system_ini = "[LOGIN]\nUserId=sysuser\nHostname=fax7:100\n"},
    {.name = "WhoLoginPortAfterHost",
     .steps = {{{"-W"}, "[{LOGNAME}] carol@fax7:2700\n", "", 0}},
     .server = false,
     .user_ini = "[LOGIN]\nUserId=carol\nHostname=fax7:3000\nLoginPort=2700\n"},
    {.name = "WhoEnvironmentOverIni",
     .steps = {{.args = {"-W"}, .out = "[{LOGNAME}] dave@fax8:3000\n", .env = {"ZEMUSER=dave", "ZEMHOST=fax8"}}},
     .server = false,
     .user_ini = "[LOGIN]\nUserId=carol\nHostname=fax7:3000\n"},
    {.name = "WhoOptionsOverEnvironment",
     .steps = {{.args = {"-U", "erin", "-H", "fax9", "-W"},
                .out = "[{LOGNAME}] erin@fax9:3000\n",
                .env = {"ZEMUSER=dave", "ZEMHOST=fax8:3000"}}},
     .server = false},
    {.name = "WhoFromZOption",
     .steps = {{{"-Z", "Hostname=fax5:42;user_id=frank;Nonsense=1", "-W"}, "[{LOGNAME}] frank@fax5:42\n", "", 0}},
     .server = false},
    {.name = "WhoFromZemopts",
     .steps = {{.args = {"-W"}, .out = "[{LOGNAME}] gina@fax4\n", .env = {"ZEMOPTS=UserId=gina;Hostname=fax4"}}},
     .server = false},
    {.name = "WhoUserIdTooLong",
     .steps = {{{"-H", "fax1", "-U", "hank", "-U", "abcdefghijklmnopqrstuvwxyz012345", "-W"},
                "[{LOGNAME}] hank@fax1\n", "", 0}},
     .server = false},
    {.name = "OptionAfterWStillCounts",
     .steps = {{.args = {"-W", "-U", "ivan"}, .out = "[{LOGNAME}] ivan@fax1\n", .env = {"ZEMHOST=fax1"}}},
     .server = false},

    // Standard output redirected by the session context.
    {.name = "StdoutDashLeftAlone", .steps = {{{"-Z", "stdout=-", "-V"}, kVersionBare, "", 0}}, .server = false},
};

INSTANTIATE_TEST_SUITE_P(cli, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

// What a row cannot say: a file written, standard output that cannot be
// written, the program started under another name.

TEST(CliProgram, StdoutOptionWritesTheFile) {
  SimHarness sim(SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  RunResult r = run_program(sim.spec({"-Z", "stdout={ROOT}/out.txt", "-V"}));
  EXPECT_EQ("", r.out);
  EXPECT_EQ(kVersionBare, read_file(sim.root() / "out.txt"));
  EXPECT_EQ(0, r.status);
}

TEST(CliProgram, WriteErrorOnStdoutFails) {
  SimHarness sim(SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  RunSpec s = sim.spec({"-V"});
  s.stdout_file = "/dev/full";
  RunResult r = run_program(s);
  EXPECT_EQ("tqxadmin: Cannot write to standard output: No space left on device\n", r.err);
  EXPECT_EQ(1, r.status);
}

// Under another file name or path the program still calls itself tqxadmin.
TEST(CliProgram, ProgramNameFromArgv0) {
  SimHarness sim(SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  const fs::path& root = sim.root();
  fs::create_directories(root / "bin");
  fs::copy_file(TQXADMIN_BIN, root / "tqxadmin.exe");
  fs::permissions(root / "tqxadmin.exe", fs::perms::owner_all, fs::perm_options::add);
  fs::create_symlink(TQXADMIN_BIN, root / "bin/tqxadmin");
  struct Invocation {
    std::string path;
    std::string argv0;
  };
  const Invocation invocations[] = {
      {(root / "tqxadmin.exe").string(), (root / "tqxadmin.exe").string()},
      {"./tqxadmin.exe", "tqxadmin.exe"},
      {"./bin/tqxadmin", "./bin/tqxadmin"},
  };
  for (const auto& inv : invocations) {
    SCOPED_TRACE(inv.argv0);
    RunSpec s = sim.spec({"frobnicate"});
    s.path = inv.path;
    s.argv[0] = inv.argv0;
    s.cwd = root.string();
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
