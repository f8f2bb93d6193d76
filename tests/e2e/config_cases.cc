// The configuration commands (config, add-config, check-config, list-config,
// del-config) against the simulated server's configuration file, the
// installation's shared client file and the caller's own file.
//
// The sample server file holds [COMMON] Language, LogLevel; [Fax] Retries=3,
// RetryDelay=5; [Fax:2] Retries=5; [Scheduler] MaxJobs, Cycle; [Admin] Port;
// [Server] the settings of the server's own log.
// The caller's own file is {ROOT}/zemhome/telqor.ini; an expected text "@name"
// is the golden file golden/config/name.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "run_program.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

// Builds the help line that follows a usage error. For example, hint("list-config") gives the line
// Type "tqxadmin list-config -help" for help, ending in a newline; the preset commands name their
// own word here, not config.
std::string hint(const std::string& cmd) { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }
// Forms the whole standard error of a usage failure: the message after the program name, then the
// command's help line. For example, usage_error("del-config", "No object specified") gives two
// lines, the first "tqxadmin: No object specified".
std::string usage_error(const std::string& cmd, const std::string& msg) { return "tqxadmin: " + msg + "\n" + hint(cmd); }

// The error texts name the caller's file by its full path; {ROOT} here stands for the temporary
// directory, as in a row's other texts.
const std::string kOwnFile = "{ROOT}/zemhome/telqor.ini";
// 256 characters, one more than the 255 a stored value may have.
const std::string kLong256(256, 'v');
// 190 characters, one more than the 189 a value to encrypt may have.
const std::string kLong190(190, 's');
// 24 characters (Retries 7, After 5, A 1, Busy 4, Signal 6, and the digit), one more than the 23
// an entry or instance name may have.
const std::string kName24 = "RetriesAfterABusySignal1";
// 32 characters, one more than the 31 an object name may have.
const std::string kName32 = "RetriesAfterABusySignalOnTheLine";

// The steps of a row run in order, and each step sees what earlier ones changed: AddAndGet sets
// Retries to 7 and reads 7 back, while -i 2 reads the section Fax:2 with its own Retries of 5.
// Names match without regard to case (fax RETRIES, NIGHT scheduler). When several action options
// are given, the last one counts, so -l -x -a adds 4. With -n and check-config, an existing entry
// is kept (Pages stays 12 when 15 is given). -q drops the message but keeps status 1. -b reads Yes
// as 1, and off or 3 as 0. In the caller's own file, the object telqor is stored as [COMMON].
const E2eCase kCases[] = {
    // Usage at both levels; the preset forms share it.
    {"Usage", {{{"config", "-help"}, "@usage.txt", "", 0}}},
    {"UsageAll", {{{"config", "-??"}, "@usage-all.txt", "", 0}}},
    {"PresetUsage", {{{"del-config", "-?"}, "@del-config-usage.txt", "", 0}}},

    // Option and operand errors.
    {"UnknownOption", {{{"config", "-z", "Fax"}, "", usage_error("config", "invalid option -- z"), 1}}},
    {"InstanceWithoutName", {{{"list-config", "-i"}, "", usage_error("list-config", "option requires an argument -- i"), 1}}},
    {"NoAction", {{{"config", "-u", "Fax", "Retries"}, "", usage_error("config", "No cmd specified"), 1}}},
    {"DeleteWithoutObject", {{{"del-config", "-q"}, "", usage_error("del-config", "No object specified"), 1}}},
    {"AddWithoutEntry",
     {{{"config", "-a", "Fax"}, "", usage_error("config", "No object or entry specified"), 1},
      {{"check-config", "Fax"}, "", usage_error("check-config", "No object or entry specified"), 1}}},
    {"TooManyArguments",
     {{{"config", "-a", "Fax", "Retries", "3", "extra"}, "", usage_error("config", "Too many arguments supplied"), 1},
      {{"list-config", "Fax", "Retries", "3"}, "", usage_error("list-config", "Too many arguments supplied"), 1},
      {{"config", "-x", "Fax", "Retries", "3"}, "", usage_error("config", "Too many arguments supplied"), 1}}},
    {"NoValue", {{{"add-config", "Fax", "Retries"}, "", usage_error("add-config", "no value supplied"), 1}}},

    // The server's configuration.
    {"AddAndGet",
     {{{"config", "-a", "Fax", "Retries", "7"}, "", "", 0},
      {{"config", "-l", "fax", "RETRIES"}, "7\n", "", 0},
      {{"list-config", "Fax"}, "Retries = 7\nRetryDelay = 5\n", "", 0},
      {{"list-config", "-i", "2", "Fax"}, "Retries = 5\n", "", 0}}},
    {"AddIfNew",
     {{{"config", "-n", "Fax", "Retries", "9"}, "", "", 0},
      {{"check-config", "Fax", "Pages", "12"}, "", "", 0},
      {{"check-config", "Fax", "Pages", "15"}, "", "", 0},
      {{"list-config", "Fax"}, "Retries = 3\nRetryDelay = 5\nPages = 12\n", "", 0}}},
    {"LastActionWins",
     {{{"config", "-l", "-x", "-a", "Fax", "Retries", "4"}, "", "", 0},
      {{"del-config", "-l", "Fax", "Retries"}, "4\n", "", 0}}},
    {"ListWholeFile", {{{"list-config"}, "@server-file.txt", "", 0}}},
    {"ListMissing",
     {{{"config", "-l", "Fax", "Missing"}, "", "tqxadmin: Entry Missing in Fax not found\n", 1},
      {{"config", "-l", "-q", "Fax", "Missing"}, "", "", 1},
      {{"config", "-l", "-i", "2", "Fax", "Missing"}, "", "tqxadmin: Entry Missing in Fax:2 not found\n", 1},
      {{"config", "-l", "Nope", "Missing"}, "", "tqxadmin: This object does not exist: Nope\n", 1},
      {{"config", "-l", "-q", "Nope", "Missing"}, "", "", 1},
      {{"list-config", "Nope"}, "", "", 0}}},
    {"ListAsSwitch",
     {{{"config", "-a", "Fax", "Duplex", "Yes"}, "", "", 0},
      {{"config", "-a", "Fax", "Color", "off"}, "", "", 0},
      {{"config", "-l", "-b", "Fax", "Duplex"}, "1\n", "", 0},
      {{"config", "-l", "-b", "Fax", "Color"}, "0\n", "", 0},
      {{"config", "-l", "-b", "Fax", "Retries"}, "0\n", "", 0}}},
    {.name = "ScrambleRoundTrip",
     .steps = {{{"config", "-a", "-e", "Mail", "Password", "pa ss"}, "", "", 0},
      {{"config", "-l", "Mail", "Password"}, "SXAyBp9B\n", "", 0},
      {{"config", "-l", "-E", "Mail", "Password"}, "pa ss\n", "", 0},
      {{"config", "-l", "-E", "-b", "Mail", "Password"}, "0\n", "", 0},
      {{"list-config", "Mail"}, "Password = SXAyBp9B\n", "", 0}},
     .request = {"adm-cfgset", "@wire-set-scrambled.xml"}},
    {"UnscrambleNeverScrambled",
     {{{"config", "-l", "-E", "Fax", "Retries"}, "", "tqxadmin: Invalid encrypted string \"3\" for Retries\n", 1}}},
    {"DeleteEntryThenObject",
     {{{"config", "-x", "Fax", "Retries"}, "", "", 0},
      {{"config", "-l", "-q", "Fax", "Retries"}, "", "", 1},
      {{"del-config", "Fax", "Retries"}, "", "", 0},
      {{"del-config", "Fax"}, "", "", 0},
      {{"list-config"}, "[COMMON]\nLanguage = english\nLogLevel = 1\n[Scheduler]\nMaxJobs = 16\nCycle = 00:00\n"
                        "[Admin]\nPort = 2539\n[Server]\nlog-max-files = 5\nlog-max-size = 1m\n"
                        "log-cycle-times = 0 0 * * *\n", "", 0},
      {{"list-config", "Fax"}, "", "", 0, {}, {}, true}}},
    {"DeleteOneInstance",
     {{{"config", "-x", "-i", "2", "Fax"}, "", "", 0},
      {{"list-config", "Fax"}, "Retries = 3\nRetryDelay = 5\n", "", 0}}},
    {"ChangesSurviveARestart",
     {{{"add-config", "-i", "night", "Scheduler", "MaxJobs", "2"}, "", "", 0},
      {{"list-config", "-i", "NIGHT", "scheduler"}, "MaxJobs = 2\n", "", 0, {}, {}, true}}},
    {"Reload",
     {{{"config", "-R"}, "", "", 0},
      {{"config", "-R", "fax"}, "", "", 0},
      {{"config", "-R", "Nope"}, "", "tqxadmin: This object does not exist: Nope\n", 1},
      {{"config", "-R", "-i", "9", "Fax"}, "", "tqxadmin: This object does not exist: Fax:9\n", 1}}},
    {.name = "ReloadOneInstance",
     .steps = {{{"config", "-R", "-i", "2", "Fax"}, "", "", 0}},
     .request = {"adm-cfgrld", "@wire-reload.xml"}},

    // Prompts, fed through standard input.
    {"PromptPlain",
     {{{"config", "-a", "-p", "Fax", "Header"}, "Enter value for Header: ", "", 0, "Front desk\n"},
      {{"config", "-l", "Fax", "Header"}, "Front desk\n", "", 0}}},
    // A value given is kept as it stands (blanks around it included, which
    // only a local file keeps); one typed at the prompt loses trailing blanks.
    {"PromptPlainKeepsLeadingBlanks",
     {{{"config", "-a", "-p", "-u", "Fax", "Header", "  Sales dept \t"}, "", "", 0},
      {{"config", "-l", "-u", "Fax", "Header"}, "  Sales dept \t\n", "", 0},
      {{"config", "-a", "-p", "-u", "Fax", "Header"}, "Enter value for Header: ", "", 0, "  Front desk  \t\n"},
      {{"config", "-l", "-u", "Fax", "Header"}, "  Front desk\n", "", 0}}},
    {"PromptEmptyValueIsStored",
     {{{"add-config", "-u", "-p", "Fax", "Header"}, "Enter value for Header: ", "", 0, "\n"},
      {{"config", "-l", "-u"}, "[Fax]\nHeader = \n", "", 0}}},
    {"PromptSecret",
     {{{"config", "-a", "-e", "-p", "-u", "Mail", "Password"}, "", "Enter Password: \nRe-enter Password: \n", 0,
       "s3cret\ns3cret\n"},
      {{"config", "-l", "-E", "-u", "Mail", "Password"}, "s3cret\n", "", 0}}},
    {"PromptSecretMismatchThenRetry",
     {{{"config", "-a", "-e", "-p", "-u", "Mail", "Password"}, "Entries do not match. Try again? (y/n) [y] : ",
       "Enter Password: \nRe-enter Password: \nEnter Password: \nRe-enter Password: \n", 0, "one\ntwo\n\ntwo\ntwo\n"},
      {{"config", "-l", "-E", "-u", "Mail", "Password"}, "two\n", "", 0}}},
    {"PromptSecretMismatchThenNo",
     {{{"config", "-a", "-e", "-p", "-u", "Mail", "Password"}, "Entries do not match. Try again? (y/n) [y] : ",
       "Enter Password: \nRe-enter Password: \n", 1, "one\ntwo\nn\n"},
      {{"config", "-l", "-u"}, "", "", 0}}},
    {"PromptEndOfInput",
     {{{"config", "-a", "-p", "Fax", "Retries"}, "Enter value for Retries: \n", "tqxadmin: no value supplied\n", 1},
      {{"config", "-a", "-e", "-p", "Fax", "Retries"}, "", "Enter Retries: \nRe-enter Retries: \ntqxadmin: no value supplied\n",
       1, "abc\n"},
      {{"config", "-a", "-e", "-p", "Fax", "Retries"}, "Entries do not match. Try again? (y/n) [y] : \n",
       "Enter Retries: \nRe-enter Retries: \ntqxadmin: no value supplied\n", 1, "abc\nabd\n"},
      {{"config", "-l", "Fax", "Retries"}, "3\n", "", 0}}},

    // Values and names that do not fit are refused, nothing is sent or written.
    {"ValueTooLong",
     {{{"config", "-a", "Fax", "Header", kLong256}, "", "tqxadmin: Value too long (at most 255 characters)\n", 1},
      {{"config", "-a", "-e", "-u", "Fax", "Header", kLong190}, "",
       "tqxadmin: Value to encrypt too long (at most 189 characters)\n", 1},
      {{"config", "-a", "-p", "-u", "Fax", "Header"}, "Enter value for Header: ",
       "tqxadmin: Value too long (at most 255 characters)\n", 1, kLong256 + "\n"},
      {{"config", "-l", "Fax", "Header"}, "", "tqxadmin: Entry Header in Fax not found\n", 1},
      {{"config", "-l", "-u"}, "", "", 0}}},
    {"NameTooLong",
     {{{"config", "-a", "-u", "Fax", kName24, "1"}, "", "tqxadmin: Entry name too long (at most 23 characters)\n", 1},
      {{"config", "-x", "-c", "-i", kName24, "Fax"}, "", "tqxadmin: Instance name too long (at most 23 characters)\n", 1},
      {{"config", "-a", "Fax", kName24, "1"}, "", "tqxadmin: Entry name too long (at most 23 characters)\n", 1},
      {{"config", "-l", kName32, "x"}, "", "tqxadmin: Object name too long (at most 31 characters)\n", 1},
      {{"list-config", "-u"}, "", "", 0},
      {{"list-config", "Fax"}, "Retries = 3\nRetryDelay = 5\n", "", 0}}},

    // The caller's own file and the shared client file, on this machine.
    {"OwnFile",
     {{{"config", "-a", "-u", "Fax", "Retries", "3"}, "", "", 0},
      {{"config", "-a", "-u", "-i", "2", "Fax", "Retries", "5"}, "", "", 0},
      {{"config", "-a", "-u", "telqor", "Language", "german"}, "", "", 0},
      {{"config", "-l", "-u"}, "[Fax]\nRetries = 3\n[Fax:2]\nRetries = 5\n[COMMON]\nLanguage = german\n", "", 0},
      {{"config", "-l", "-u", "common", "language"}, "german\n", "", 0},
      {{"config", "-x", "-u", "Fax"}, "", "", 0},
      {{"config", "-l", "-u"}, "[COMMON]\nLanguage = german\n", "", 0},
      {{"config", "-l", "Fax", "Retries"}, "3\n", "", 0}}},
    {.name = "OwnFileMalformed",
     .steps = {{{"config", "-a", "-u", "Fax", "Retries", "4"}, "",
       "tqxadmin: Cannot save ini entry: " + kOwnFile + " line 3 is not an ini line; file left unchanged\n", 1},
      {{"config", "-x", "-u", "Mail"}, "",
       "tqxadmin: Cannot save ini table: " + kOwnFile + " line 3 is not an ini line; file left unchanged\n", 1},
      {{"config", "-l", "-u"}, "[Fax]\nRetries = 3\n", "", 0}},
     .user_ini = "[Fax]\nRetries=3\nthis is not ini\n[Mail]\nHost=mx\n"},
    {.name = "SharedClientFile",
     .steps = {{{"config", "-l", "-c"}, "[COMMON]\nLanguage = english\n[LOGIN]\nHostname = localhost\n", "", 0},
      {{"config", "-a", "-c", "LOGIN", "Timeout", "30"}, "", "", 0},
      {{"config", "-l", "-c", "login", "timeout"}, "30\n", "", 0}},
     .system_ini = "[COMMON]\nLanguage=english\n[LOGIN]\nHostname=localhost\n"},
};

// Each row becomes one case of the parameterised suite E2e, with its test name taken from
// e2e_case_name.
INSTANTIATE_TEST_SUITE_P(config, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

// What a row cannot say: the files themselves, and a caller who is not an
// administrator.

std::string mode_of(const fs::path& path) {
  // Zero-initialised so that nothing in sb is read unset; only st_mode is used when stat succeeds.
  struct stat sb {};
  // A path that cannot be stat'ed gives the word "missing", which never equals a mode string, so
  // the comparison fails instead of the test stopping.
  if (::stat(path.c_str(), &sb) != 0) return "missing";
  // Keeps the permission bits, including set-id and sticky, and prints them in decimal. For
  // example, mode 0600 gives "384", which is what std::to_string(0600) on the other side gives as
  // well.
  return std::to_string(sb.st_mode & 07777);
}

// A failed write to the caller's own file must leave every byte in place. A successful one must
// change only what it touches, keep the file's mode and leave no other file beside it.
TEST(ConfigFiles, OwnFileKeptByteForByteOrRewrittenInPlace) {
  // The harness must report ok before start is called. Both are asserted, so a failed set-up ends
  // the test instead of running commands against no server.
  SimHarness sim;
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(sim.start());
  const std::string broken = "# mine\n[Fax]\nRetries=3\nthis is not ini\n";
  write_file(sim.user_ini(), broken);
  // Both a plain add and an add-if-new must refuse the malformed file with status 1.
  EXPECT_EQ(1, sim.run({"config", "-a", "-u", "Fax", "Retries", "4"}).status);
  EXPECT_EQ(1, sim.run({"check-config", "-u", "Mail", "Host", "mx"}).status);
  // Byte-for-byte equal, so the refused writes did not even normalise spacing or drop the comment.
  EXPECT_EQ(broken, read_file(sim.user_ini()));

  // A well-formed file with the mode replaced by exactly owner read and write, so the mode check
  // below has a known value.
  write_file(sim.user_ini(), "[Fax]\nRetries=3\n");
  fs::permissions(sim.user_ini(), fs::perms::owner_read | fs::perms::owner_write);
  // Blanks on both sides of the value, which the file can keep only by quoting it.
  EXPECT_EQ(0, sim.run({"config", "-a", "-u", "Fax", "Header", " padded "}).status);
  // The existing line keeps its own spelling (Retries=3, without the blanks the program prints on
  // listing). The new entry is appended to the end of [Fax] with its value in quotes.
  EXPECT_EQ("[Fax]\nRetries=3\nHeader=\" padded \"\n", read_file(sim.user_ini()));
  // The rewrite keeps 0600 instead of taking a new file's default mode.
  EXPECT_EQ(std::to_string(0600), mode_of(sim.user_ini()));
  // The directory may hold only the ini file afterwards, so any temporary file used for the
  // rewrite must be gone.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(sim.user_ini().parent_path())) names.push_back(e.path().filename());
  EXPECT_EQ(std::vector<std::string>{"telqor.ini"}, names);
  // Reading back strips the quotes but not the blanks inside them.
  RunResult r = sim.run({"config", "-l", "-u", "Fax", "Header"});
  EXPECT_EQ(" padded \n", r.out);
}

// A caller who is neither the super-user, nor the fax system's account, nor
// an administrator in the user database may read the shared client file but
// not change it. Needs the super-user to run the program as another user.
TEST(ConfigFiles, SharedFileChangedByAnOrdinaryUser) {
  // Skipped, not failed, where the test cannot switch users: setpriv must exist at that path and
  // the test must run with an effective user id of 0.
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs the super-user and setpriv";
  SimHarness sim;
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(sim.start());
  const std::string shared = "[LOGIN]\nHostname=localhost\n";
  // The shared client file at the start; compared again at the end to show that neither refused
  // change reached it.
  write_file(sim.system_ini(), shared);
  // Adds read and search for others on the temporary root, so that the unprivileged user can reach
  // the files beneath it.
  fs::permissions(sim.root(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  // Runs the same command line through setpriv as user and group 65534 with no supplementary
  // groups. setpriv becomes the program started, and the tqxadmin path and its arguments follow
  // setpriv's own options.
  auto as_nobody = [&](const std::vector<std::string>& args) {
    RunSpec s = sim.spec(args);
    s.argv.insert(s.argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    s.path = "/usr/bin/setpriv";
    return run_program(s);
  };
  // Changing the shared file as that user fails with a plain permission message and status 1, and
  // nothing is printed to standard output.
  RunResult r = as_nobody({"config", "-a", "-c", "LOGIN", "Hostname", "fax1"});
  EXPECT_EQ("", r.out);
  EXPECT_EQ("tqxadmin: No permission\n", r.err);
  EXPECT_EQ(1, r.status);
  // Deleting an object from the shared file is refused the same way.
  r = as_nobody({"del-config", "-c", "LOGIN"});
  EXPECT_EQ("tqxadmin: No permission\n", r.err);
  // Reading the shared file is still allowed for the same user.
  r = as_nobody({"config", "-l", "-c", "LOGIN", "Hostname"});
  EXPECT_EQ("localhost\n", r.out);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(shared, read_file(sim.system_ini()));
}

}  // namespace
