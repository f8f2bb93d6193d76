// The directory command against the simulated server, whose sample
// installation has the data sources corp (ldap), crm (db) and branch (sync).
// Every run fetches the "datasource" field list first, help included.
#include <string>

#include "e2e_case.h"

namespace {

const std::string kHint = "Type \"tqxadmin directory -help\" for help\n";
const std::string kPrompts = "Enter password: \nRe-enter password: \n";
const std::string kAgain = "Passwords do not match.  Try again? [y]: ";

const E2eCase kCases[] = {
    // Usage, the same at both levels.
    {"Usage", {{{"directory", "-help"}, "@usage.txt"}}},
    {"UsageAll", {{{"Directory", "-helpall"}, "@usage-all.txt"}}},
    {.name = "HelpNeedsTheServer",
     .steps = {{{"directory", "-help"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1}},
     .server = false},

    // Options and operands.
    {"UnknownOption", {{{"directory", "-q", "corp"}, "", "tqxadmin: invalid option -- q\n" + kHint, 1}}},
    {"NoSourceId", {{{"directory", "-t", "nam=x"}, "", "tqxadmin: no sourceid specified\n" + kHint, 1}}},
    {"TooManyArguments", {{{"directory", "-l", "corp", "crm"}, "", "tqxadmin: too many arguments\n" + kHint, 1}}},
    {"InvalidKind", {{{"directory", "-d", "ldif", "corp"}, "", "tqxadmin: Invalid datatype\n" + kHint, 1}}},

    // Listings: all data sources, and one field by field by its type.
    {"List", {{{"directory", "-l"}, "@list.txt"}}},
    {"Detail", {{{"directory", "-l", "corp"}, "@detail-corp.txt"}}},
    {"DetailUnknown",
     {{{"directory", "-l", "nosuch"}, "", "tqxadmin: Directory nosuch does not exist\n", 1}}},
    {"EmptyListPrintsNothing",
     {{{"directory", "-x", "corp"}, "Directory corp has been removed\n"},
      {{"directory", "-x", "crm"}, "Directory crm has been removed\n"},
      {{"directory", "-x", "branch"}, "Directory branch has been removed\n"},
      {{"directory", "-l"}, ""}}},
    {.name = "FailedListFails",
     .steps = {{{"directory", "-l"}, "", "tqxadmin: Empty input stream\n", 1}},
     .faults = "ok\nclose\n"},
    {.name = "FailedFieldListFails",
     .steps = {{{"directory", "-l"}, "", "tqxadmin: Empty input stream\n", 1}},
     .faults = "close\n"},

    // A new data source takes the -d kind and the settings; it is seen
    // afterwards, also by a restarted server.
    {"AddWithKindAndSettings",
     {{{"directory", "-d", "SYNC", "-t", "nam=Head office", "-t", " srv = hq.example.com ", "-t", "lpt=abc", "hq"},
       "Directory hq created\n"},
      {{"directory", "-l"}, "@list-after-add.txt", "", 0, {}, {}, true},
      {{"directory", "-l", "hq"}, "@detail-hq.txt"}}},
    {"AddIsLdapWithoutKind",
     {{{"directory", "corp9"}, "Directory corp9 created\n"},
      {{"directory", "-l"}, "@list-corp9.txt"}}},
    {"UpdateKeepsTheRest",
     {{{"directory", "-t", "nam=Corporate LDAP", "-t", "lpt=636", "-u", "cn=reader", "corp"}, "Directory corp updated\n"},
      {{"directory", "-l", "corp"}, "@detail-corp-updated.txt"}}},
    {"Delete",
     {{{"directory", "-x", "crm"}, "Directory crm has been removed\n"},
      {{"directory", "-x", "crm"}, "", "tqxadmin: Directory crm does not exist\n", 1}}},
    {"DeleteWhileAUserHasItIsRefused",
     {{{"user", "-D", "crm", "alice"}, ""},
      {{"directory", "-x", "crm"}, "", "tqxadmin: Directory crm is available to user alice\n", 1},
      {{"user", "-R", "crm", "alice"}, ""},
      {{"directory", "-x", "crm"}, "Directory crm has been removed\n"}}},
    {"ListTakesPrecedenceOverDelete", {{{"directory", "-x", "-l", "-t", "nam=x"}, "@list.txt"}}},

    // Settings are checked before anything is sent: the request compared is
    // the one of the last step.
    {.name = "InvalidSettingsSendNothing",
     .steps = {{{"directory", "-t", "xyz=1", "corp"}, "", "tqxadmin: Invalid tag name xyz\n", 1},
      {{"directory", "-t", "typ=maybe", "corp"}, "", "tqxadmin: Invalid value maybe for tag typ\n", 1},
      {{"directory", "-t", "", "corp"}, "", "tqxadmin: no tagname specified\n", 1},
      {{"directory", "-t", "sid=" + std::string(32, 's'), "corp"}, "", "tqxadmin: sourceid too long\n", 1},
      {{"directory", "-d", "none", "corp"}, "", "tqxadmin: Invalid datatype\n" + kHint, 1},
      {{"directory", "-t", "pwd=s3cret", "-t", "typ=db", "corp9"}, "Directory corp9 created\n"}},
     .request = {"adm-diradd", "@wire-add-scrambled.xml"}},

    // Passwords: scrambled on the wire, "!" for an empty one; prompts read
    // standard input when it is no terminal.
    {.name = "PromptEmptyPasswordIsUnscrambled",
     .steps = {{{"directory", "-p", "crm"}, "Directory crm updated\n", kPrompts, 0, "\n\n"}},
     .request = {"adm-dirupd", "@wire-update-empty-password.xml"}},
    {"PromptAgainUntilTheyAgree",
     {{{"directory", "-p", "corp"}, kAgain + kAgain + "Directory corp updated\n", kPrompts + kPrompts + kPrompts, 0,
       "one\ntwo\n\nthree\nfour\ny\ns3cret\ns3cret\n"},
      {{"directory", "-l", "corp"}, "@detail-corp-password.txt"}}},
    {.name = "PromptGivenUpOrEndedSendsNothing",
     .steps = {{{"directory", "-p", "corp"}, kAgain, kPrompts, 1, "one\ntwo\nno\n"},
      {{"directory", "-p", "corp"}, kAgain, kPrompts, 1, "one\ntwo\n"},
      {{"directory", "-p", "corp"}, "", kPrompts, 1, "one\n"},
      {{"directory", "-p", "corp"}, "", "Enter password: \n", 1, ""},
      {{"directory", "-p", "corp"}, "", "Enter password: \ntqxadmin: password too long\n", 1,
       std::string(200, 'p') + "\n"},
      {{"directory", "-p", "crm"}, "Directory crm updated\n", kPrompts, 0, "x\nx\n"}},
     .request = {"adm-dirupd", "@wire-update-prompted.xml"}},
};

INSTANTIATE_TEST_SUITE_P(directory, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
