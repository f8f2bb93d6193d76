// The cover command against the simulated server, whose sample installation
// has the system's cover pages memo, oldstyle (damaged beyond repair),
// standard and urgent, alice's offer and personal, and bob's notes. The
// administrator (telqor) sees the system's, any other user its own.
#include <string>

#include "e2e_case.h"

namespace {

// Help line for cover's usage errors. Only an unknown option gets it; a missing command is
// reported without it.
const std::string kHint = "Type \"tqxadmin cover -help\" for help\n";
// The same text appears on standard error after "tqxadmin: " without -v, and on standard output
// after "cover oldstyle: " with -v.
const std::string kDamaged = "Cover page oldstyle is damaged: unterminated tag on line 2";

// -U chooses the caller, and TELQOR in capitals still gets the administrator's list. Repairing all
// follows the list order memo, oldstyle, standard, urgent, so it reports memo and oldstyle and
// stops with status 1. -f given before -l prints only the list. A row with the close setting has
// its listing fail with "Empty input stream", even before a repair of all.
const E2eCase kCases[] = {
    {.name = "Usage", .steps = {{{"cover", "-help"}, "@usage.txt"}}, .server = false},
    {.name = "UsageAll", .steps = {{{"cover", "-helpall"}, "@usage.txt"}}, .server = false},
    {.name = "NoCommand", .steps = {{{"cover", "-v"}, "", "tqxadmin: No command specified\n", 1}}, .server = false},
    {.name = "UnknownOption", .steps = {{{"cover", "-x"}, "", "tqxadmin: invalid option -- x\n" + kHint, 1}}, .server = false},

    // Lists by caller.
    {.name = "ListAdministrator", .steps = {{{"-U", "telqor", "cover", "-l"}, "memo\noldstyle\nstandard\nurgent\n"}}},
    {.name = "ListOtherUser", .steps = {{{"-U", "alice", "cover", "-l"}, "offer\npersonal\n"}}},
    {.name = "ListVerbose",
     .steps = {{{"-U", "TELQOR", "cover", "-lv"}, "@list-verbose.txt"},
               {{"-U", "bob", "cover", "-l", "-v"}, "notes             Notes from Bob\n"}}},
    {.name = "ListEmpty", .steps = {{{"-U", "carol", "cover", "-l"}, ""}}},
    {.name = "ListFailure", .steps = {{{"cover", "-l"}, "", "tqxadmin: Empty input stream\n", 1}}, .faults = "close\n"},
    {.name = "ListBeforeFix", .steps = {{{"-U", "telqor", "cover", "-f", "oldstyle", "-l"}, "memo\noldstyle\nstandard\nurgent\n"}}},

    // Repairs: one, or all up to the first that fails.
    {.name = "FixOne", .steps = {{{"-U", "telqor", "cover", "-f", "memo"}, ""}}},
    {.name = "FixOneVerbose", .steps = {{{"-U", "alice", "cover", "-v", "-f", "offer"}, "cover offer: done\n"}}},
    {.name = "FixFailure",
     .steps = {{{"-U", "telqor", "cover", "-f", "oldstyle"}, "", "tqxadmin: " + kDamaged + "\n", 1},
               {{"-U", "telqor", "cover", "-f", "oldstyle", "-v"}, "cover oldstyle: " + kDamaged + "\n", "", 1},
               {{"-U", "alice", "cover", "-f", "memo"}, "", "tqxadmin: Cover page memo does not exist\n", 1}}},
    {.name = "FixAllStopsAtTheFailingOne",
     .steps = {{{"-U", "telqor", "cover", "-f", "ALL", "-v"}, "cover memo: done\ncover oldstyle: " + kDamaged + "\n", "", 1},
               {{"-U", "telqor", "cover", "-f", "all"}, "", "tqxadmin: " + kDamaged + "\n", 1}}},
    {.name = "FixAllOwn",
     .steps = {{{"-U", "alice", "cover", "-f", "all", "-v"}, "cover offer: done\ncover personal: done\n"}}},
    {.name = "FixAllFailedList",
     .steps = {{{"cover", "-f", "all"}, "", "tqxadmin: Empty input stream\n", 1}},
     .faults = "close\n"},
    {.name = "FixOnTheWire",
     .steps = {{{"-U", "alice", "cover", "-f", "personal"}, ""}},
     .request = {"adm-cvrfix", "@wire-fix.xml"}},
    {.name = "ListOnTheWire",
     .steps = {{{"-U", "alice", "cover", "-l"}, "offer\npersonal\n"}},
     .request = {"adm-reslst", "@wire-list.xml"}},
};

// Each row becomes one case of the parameterised suite E2e, with its test name taken from
// e2e_case_name.
INSTANTIATE_TEST_SUITE_P(cover, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
