// The user commands (user, list-user, del-user) against the simulated server.
//
// Each case starts a fresh sample installation: users telqor (the
// administrator), alice, bob, carol and the department sales. An expected
// text "@name" is the golden file golden/user/name.
#include <string>

#include "e2e_case.h"

namespace {

// Builds the help hint that tqxadmin prints after an option or operand error, so the default gives
// "Type \"tqxadmin user -help\" for help\n". OptionErrors appends it to most expected error lines.
// Some refusals, such as "no tagname specified", "clientid too long" and the tag and value checks,
// are expected without it, so adding hint() there would make those steps fail.
std::string hint(const std::string& cmd = "user") { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }

// The standard error of one round of password entry with -p: both prompts, each ending in a
// newline. PasswordsDifferThenAgain expects kPrompts + kPrompts because its input "a\nb\n\nc\nc\n"
// mismatches once, takes the default answer with the empty line, and prompts a second time. With
// empty input only the first prompt appears, as EndOfInputIsNeverAPassword shows.
const std::string kPrompts = "Enter password: \nRe-enter password: \n";
// The question after two different passwords. It goes to standard output, not error, and has no
// newline, since the answer is read from standard input. "n" ends with status 1 and no user added.
// An empty line takes the default [y] and asks for the passwords again. End of input after the
// question also gives status 1, as "x\ny\n" shows.
const std::string kMismatch = "Passwords do not match.  Try again? [y]: ";

// A user name with every character that shells and Tcl treat specially.
const std::string kOddName = "B \"q\" $HOME `id` [x] \\z";

const E2eCase kCases[] = {
    // Usage at both levels, the tag list, and the server asked first.
    {"Usage", {{{"user", "-help"}, "@usage.txt", "", 0}, {{"user", "-?", "other"}, "@usage.txt", "", 0}}},
    {"UsageAll", {{{"user", "-helpall"}, "@usage-all.txt", "", 0}}},
    {"UsageNamesThePresetCommand", {{{"del-user", "--help"}, "@usage-del-user.txt", "", 0}}},
    {"HelpTags", {{{"user", "-help", "tags"}, "@tags.txt", "", 0}, {{"list-user", "-helpall", "tags"}, "@tags.txt", "", 0}}},
    {.name = "HelpNeedsTheServer",
     .steps = {{{"user", "-help"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1}},
     .server = false},

    // Option and operand errors.
    {"OptionErrors",
     {{{"user", "-h", "maybe", "bob"}, "", "tqxadmin: invalid header option \"maybe\"\n" + hint(), 1},
      {{"user", "-F", "yaml", "-l"}, "", "tqxadmin: invalid dump format yaml\n" + hint(), 1},
      {{"user", "-z", "bob"}, "", "tqxadmin: invalid option -- z\n" + hint(), 1},
      {{"user", "-t"}, "", "tqxadmin: option requires an argument -- t\n" + hint(), 1},
      {{"user", "-t", " "}, "", "tqxadmin: no tagname specified\n", 1},
      {{"user"}, "", "tqxadmin: missing userid\n" + hint(), 1},
      {{"user", "-n", "X"}, "", "tqxadmin: missing userid\n" + hint(), 1},
      {{"user", ""}, "", "tqxadmin: empty userid specified\n" + hint(), 1},
      {{"user", "-T"}, "", "tqxadmin: missing userid\n" + hint(), 1}}},
    {"LongUserIdRefused",
     {{{"user", std::string(32, 'u')}, "", "tqxadmin: clientid too long\n", 1},
      {{"user", "-l", std::string(40, 'u')}, "", "tqxadmin: clientid too long\n", 1},
      {{"user", std::string(31, 'u')}, "", "", 0},
      {{"user", "-T", std::string(31, 'u')}, "User " + std::string(31, 'u') + " exists\n", "", 0}}},

    // Add, update, delete.
    {"AddUpdateDelete",
     {{{"user", "-n", "Dave Doe", "-e", "204", "dave"}, "", "", 0},
      {{"user", "-l", "-t", "usr", "-t", "did", "-t", "utp", "-t", "umd", "dave"},
       "Dave Doe\n204\nusr-ind\nusr-reg\n", "", 0},
      {{"user", "-t", "usr=David Doe", "-t", "lng=german", "dave"}, "", "", 0},
      {{"list-user", "-F", "csv", "-f", "cli,usr,did,lng", "dave"}, "\"dave\",\"David Doe\",\"204\",\"german\"\n", "",
       0},
      {{"user", "-x", "dave"}, "", "", 0},
      {{"user", "-T", "dave"}, "User dave does not exist\n", "", 1},
      {{"del-user", "carol"}, "", "", 0},
      {{"del-user", "carol"}, "", "tqxadmin: User carol does not exist\n", 1},
      {{"user", "-l"}, "@list-after-delete.txt", "", 0}}},
    {"AdministratorAndDepartment",
     {{{"user", "-x", "telqor"}, "", "", 0},
      {{"user", "TelQor"}, "", "", 0},
      {{"user", "-d", "-n", "Support desk", "support"}, "", "", 0},
      {{"user", "-l", "-F", "pipe", "-f", "cli,usr,utp,umd", "-"}, "TelQor||usr-ind|usr-admin\nsupport|Support desk|usr-dept|usr-reg\n",
       "", 0, "TelQor\nsupport\n"}}},
    {"UsersSurviveARestart",
     {{{"user", "-n", "Erin", "erin"}, "", "", 0},
      {{"user", "-l", "-t", "usr", "erin"}, "Erin\n", "", 0, {}, {}, true}}},
    {.name = "UpdateOfTheUserNameOnTheWire",
     .steps = {{{"user", "-t", "usr=Alice", "bob"}, "", "", 0},
      {{"user", "-l", "-F", "csv", "-f", "cli,usr,did", "bob"}, "\"bob\",\"Alice\",\"202\"\n", "", 0}},
     .request = {"adm-usrupd", "@wire-update-usr.xml"}},
    {"MarkedFieldIsClearedUnmarkedKept",
     {{{"user", "-t", "cvr=fancy", "-t", "fnm=Bob", "bob"}, "", "", 0},
      {{"user", "-t", "cvr=", "bob"}, "", "", 0},
      {{"user", "-l", "-F", "csv", "-f", "cli,cvr,fnm", "bob"}, "\"bob\",\"\",\"Bob\"\n", "", 0}}},
    {"InvalidTagOrValueBeforeAnyRequest",
     {{{"user", "-t", "xyz=1", "bob"}, "", "tqxadmin: Invalid tag name xyz\n", 1},
      {{"user", "-t", "usr=Nobody", "-t", "lnd=maybe", "bob"}, "", "tqxadmin: Invalid value maybe for tag lnd\n", 1},
      {{"user", "-t", "usr=" + std::string(64, 'n'), "bob"}, "", "tqxadmin: username too long\n", 1},
      {{"user", "-t", "ifd=lng,nosuch", "bob"}, "", "tqxadmin: invalid tag nosuch for inherit\n", 1},
      {{"user", "-D", std::string(32, 'd'), "bob"}, "", "tqxadmin: rname too long\n", 1},
      {{"user", "-l", "-F", "csv", "-f", "cli,usr,lnd", "bob"}, "\"bob\",\"Bob Baker\",\"-1\"\n", "", 0}}},

    // Passwords read from standard input.
    {.name = "PasswordsMatch",
     .steps = {{{"user", "-p", "dave"}, "", kPrompts, 0, "secret\nsecret\n"}},
     .request = {"adm-usradd", "@wire-add-password.xml"}},
    {"PasswordsDifferThenNo",
     {{{"user", "-p", "dave"}, kMismatch, kPrompts, 1, "a\nb\nn\n"},
      {{"user", "-T", "-q", "dave"}, "", "", 1}}},
    {"PasswordsDifferThenAgain",
     {{{"user", "-p", "-n", "Dave", "dave"}, kMismatch, kPrompts + kPrompts, 0, "a\nb\n\nc\nc\n"},
      {{"user", "-l", "-t", "usr", "-t", "pwd", "dave"}, "Dave\nrAVD5FSUMnk\n", "", 0}}},
    {.name = "EmptyPasswordIsNotHashed",
     .steps = {{{"user", "-p", "bob"}, "", kPrompts, 0, "\n\n"},
               {{"user", "-l", "-t", "usr", "-t", "pwd", "bob"}, "Bob Baker\n", "", 0}},
     .request = {"adm-usrupd", "@wire-update-empty-password.xml"}},
    {"EndOfInputIsNeverAPassword",
     {{{"user", "-p", "dave"}, "", "Enter password: \n", 1, ""},
      {{"user", "-p", "dave"}, "", kPrompts, 1, "x\n"},
      {{"user", "-p", "dave"}, kMismatch, kPrompts, 1, "x\ny\n"},
      {{"user", "-T", "dave"}, "User dave does not exist\n", "", 1}}},
    {"StdinModeCancelsThePrompt",
     {{{"user", "-p", "-"}, "", "", 0, "frank\n"},
      {{"user", "-T", "frank"}, "User frank exists\n", "", 0}}},

    // Test mode.
    {"TestMode",
     {{{"user", "-T", "bob"}, "User bob exists\n", "", 0},
      {{"user", "-T", "nosuch"}, "User nosuch does not exist\n", "", 1},
      {{"user", "-T", "-q", "nosuch"}, "", "", 1},
      {{"user", "-q", "-T", "BOB"}, "", "", 0}}},

    // Records and deletes from standard input.
    {"StdinRecordsAndDeletes",
     {{{"user", "-"}, "", "", 0, "frank\ngina  \r\n"},
      {{"user", "-l"}, "@list-after-stdin.txt", "", 0},
      {{"user", "-x", "-"}, "", "", 0, "frank\ngina\n"},
      {{"user", "-T", "-q", "gina"}, "", "", 1}}},
    {"StdinRecordsWithHeaderLine",
     {{{"user", "-h", "on", "-F", "csv", "-"}, "cli,usr,did\n", "", 0,
       "cli,usr,did\nhank,Hank Hill,205\nbob,\"Robert\",\n"},
      {{"user", "-l", "-F", "csv", "-f", "cli,usr,did,utp,umd", "-"},
       "\"hank\",\"Hank Hill\",\"205\",\"usr-ind\",\"usr-reg\"\n\"bob\",\"Robert\",\"202\",\"usr-ind\",\"usr-reg\"\n", "",
       0, "hank\nbob\n"}}},
    {"StdinRecordsTakeTheTags",
     {{{"user", "-f", "cli,did", "-t", "lng=french", "-"}, "", "", 0, "ivy,206\nalice\n"},
      {{"user", "-l", "-F", "csv", "-f", "cli,did,lng", "-"}, "\"ivy\",\"206\",\"french\"\n\"alice\",\"201\",\"french\"\n",
       "", 0, "ivy\nalice\n"}}},
    {"StdinStopsAtTheFirstFailure",
     {{{"user", "-x", "-"}, "", "tqxadmin: User nosuch does not exist\n", 1, "alice\nnosuch\nbob\n"},
      {{"user", "-T", "alice"}, "User alice does not exist\n", "", 1},
      {{"user", "-T", "bob"}, "User bob exists\n", "", 0},
      {{"user", "-l", "-t", "usr", "-"}, "Bob Baker\n", "tqxadmin: User alice does not exist\n", 1, "bob\nalice\ncarol\n"}}},
    {"LongInputLinesAreNeverSplit",
     {{{"user", "-x", "-"}, "", "tqxadmin: input line too long\n", 1, "carol\n" + std::string(8192, 'x') + "\nbob\n"},
      {{"user", "-x", "-"}, "", "tqxadmin: clientid too long\n", 1, std::string(32, 'x') + "\nbob\n"},
      {{"user", "-l", "-t", "usr", "-"}, "Bob Baker\n", "tqxadmin: input line too long\n", 1,
       "bob\n" + std::string(128, 'b') + "\nalice\n"},
      {{"user", "-l", "-F", "csv", "-f", "cli", "-"}, "\"bob\"\n\"alice\"\n", "", 0, "bob\nalice\n"},
      {{"user", "-T", "carol"}, "User carol does not exist\n", "", 1}}},

    // Listing and showing.
    {"ListHeaderAndColumns", {{{"user", "-l"}, "@list.txt", "", 0}, {{"list-user"}, "@list.txt", "", 0}}},
    {"ShowOneUser",
     {{{"list-user", "alice"}, "@show-alice.txt", "", 0},
      {{"user", "-l", "nosuch"}, "", "tqxadmin: User nosuch does not exist\n", 1},
      {{"user", "-l", "-q", "nosuch"}, "", "", 1}}},
    {"ShowChosenFields",
     {{{"user", "-l", "-f", "cli,usr,utp,lln,osl,ddl,amk,dir", "carol"}, "@show-carol-fields.txt", "", 0}}},

    // Dump modes.
    {"DumpCsvWithHeader", {{{"user", "-l", "-F", "csv", "-h", "on", "-f", "cli,usr,did,lln"}, "@dump-csv.txt", "", 0}}},
    {"DumpPipeTabFmt",
     {{{"user", "-l", "-F", "pipe", "-f", "cli,usr,did"}, "@dump-pipe.txt", "", 0},
      {{"user", "-l", "-F", "tab", "-h", "on", "-f", "cli,did", "sales"}, "cli\tdid\n\"sales\"\t\"300\"\n", "", 0},
      {{"user", "-l", "-F", "fmt=%-8s|%5s|%s", "-f", "cli,did,usr", "bob"}, "bob     |  202|Bob Baker\n", "", 0}}},
    {"DumpEvalTagTclEscape",
     {{{"user", "-t", "usr=" + kOddName, "bob"}, "", "", 0},
      {{"user", "-l", "-F", "eval", "-f", "cli,usr", "bob"}, "@dump-eval.txt", "", 0},
      {{"user", "-l", "-F", "tag", "-f", "cli,usr", "bob"}, "@dump-tag.txt", "", 0},
      {{"user", "-l", "-F", "tcl", "-f", "cli,usr", "bob"}, "@dump-tcl.txt", "", 0}}},
    {"DumpXml",
     {{{"user", "-l", "-F", "xml", "-f", "cli,usr,did", "bob"}, "@dump-xml-one.txt", "", 0},
      {{"user", "-l", "-F", "XML", "-f", "cli,usr"}, "@dump-xml-all.txt", "", 0},
      {{"user", "-l", "-F", "xml", "-f", "cli,did", "-"}, "@dump-xml-stdin.txt", "", 0, "carol\nsales\n"}}},

    // DID lookup, the master profile and a user's profile.
    {"DidLookup",
     {{{"user", "-E", "202"}, "bob\n", "", 0},
      {{"user", "-E", "999"}, "", "", 1}}},
    {"MasterProfile",
     {{{"user", "-T", "-q", "--", "-master-"}, "", "", 1},
      {{"user", "-M"}, "", "", 0},
      {{"user", "-M"}, "", "", 0},
      {{"user", "-l", "-M"}, "@show-master.txt", "", 0},
      {{"user", "-l", "-F", "csv", "-f", "cli"}, "@list-with-master.txt", "", 0}}},
    {"ProfileMergedWithMarkers",
     {{{"user", "-M"}, "", "", 0},
      {{"user", "-t", "inh=inh-dynamic", "-t", "ifd=cvr,ret,ucv,fnm", "-t", "fnm=Dave", "-t", "prd=yes", "-D", "sales",
        "dave"},
       "", "", 0},
      {{"user", "-l", "-f", "cli,cvr,ret,ucv,fnm,dir", "dave"}, "@dave-own.txt", "", 0},
      {{"user", "-l", "-P", "-f", "cli,inh,ifd,cvr,ret,ucv,fnm,prd,dir", "dave"}, "@dave-profile.txt", "", 0}}},
    {"DirectoryChanges",
     {{{"user", "-D", "sales", "-D", "support", "bob"}, "", "", 0},
      {{"user", "-R", "sales", "-D", "web", "bob"}, "", "", 0},
      {{"user", "-t", "usr=Bobby", "bob"}, "", "", 0},
      {{"user", "-l", "-f", "usr,dir", "bob"}, "usr  user name                    : Bobby\n"
                                              "dir  available directories        : support,web\n", "", 0}}},

    // A failure is never reported as success; an empty list is.
    {.name = "FailedListFails",
     .steps = {{{"user", "-l"}, "", "tqxadmin: Empty input stream\n", 1}},
     .faults = "ok\nclose\n"},
    {"EmptyListSucceeds",
     {{{"user", "-x", "-"}, "", "", 0, "telqor\nalice\nbob\ncarol\nsales\n"},
      {{"user", "-l"}, "", "", 0}}},
};

// One test is generated per row of kCases under the instantiation prefix user, each named by
// e2e_case_name. Google Test needs those names to be unique within the instantiation and made only
// of letters, digits and underscores, so a new row needs a fresh name of that form.
INSTANTIATE_TEST_SUITE_P(user, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
