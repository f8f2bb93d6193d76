// The company command against the simulated server, whose sample
// installation has the companies Acme Corporation, Acme Trading and Globex.
#include <string>

#include "e2e_case.h"

namespace {

const std::string kHint = "Type \"tqxadmin company -help\" for help\n";
const std::string kAll = "Acme Corporation\nAcme Trading\nGlobex\n";

const E2eCase kCases[] = {
    {.name = "Usage", .steps = {{{"company", "-help"}, "@usage.txt"}}, .server = false},
    {.name = "UsageAll", .steps = {{{"company", "-helpall"}, "@usage-all.txt"}}, .server = false},
    {.name = "NoAction", .steps = {{{"company", "Initech"}, "", "tqxadmin: no action specified\n" + kHint, 1}}},
    {.name = "NoName", .steps = {{{"company", "-a"}, "", "tqxadmin: missing company name\n" + kHint, 1}}},
    {.name = "EmptyName", .steps = {{{"company", "-x", ""}, "", "tqxadmin: empty company name specified\n" + kHint, 1}}},

    // Lists: all, or the names the server matches; an empty list fails.
    {.name = "List", .steps = {{{"company", "-l"}, kAll}}},
    {.name = "ListNamed", .steps = {{{"company", "-l", "acme"}, "Acme Corporation\nAcme Trading\n"}}},
    {.name = "ListPattern", .steps = {{{"company", "-l", "*"}, kAll}, {{"company", "-l", "?lobex"}, "Globex\n"}}},
    {.name = "ListNoneMatches", .steps = {{{"company", "-l", "Initech"}, "", "", 1}}},
    {.name = "ListFailure", .steps = {{{"company", "-l"}, "", "tqxadmin: Empty input stream\n", 1}}, .faults = "close\n"},

    // One name; -a wins over -x.
    {.name = "AddAndDelete",
     .steps = {{{"company", "-x", "-a", "Initech"}, ""},
               {{"company", "-l", "init"}, "Initech\n"},
               {{"company", "-a", "initech"}, "", "tqxadmin: Company initech already exists\n", 1},
               {{"company", "-x", "Initech"}, ""},
               {{"company", "-x", "Initech"}, "", "tqxadmin: Company Initech does not exist\n", 1},
               {{"company", "-l"}, kAll}}},
    {.name = "AddOnTheWire",
     .steps = {{{"company", "-a", "Initech"}, ""}},
     .request = {"adm-cpyadd", "@wire-add.xml"}},
    {.name = "ListOnTheWire",
     .steps = {{{"company", "-l", "Acme T"}, "Acme Trading\n"}},
     .request = {"adm-cpylst", "@wire-list.xml"}},

    // Names from standard input, one request per line up to the first failure.
    {.name = "AddFromStandardInput",
     .steps = {{{"company", "-a", "-"}, "", "", 0, "Initech\n  Umbrella Corp  \r\nHooli"},
               {{"company", "-l"}, kAll + "Initech\nUmbrella Corp\nHooli\n"}}},
    {.name = "StandardInputStopsAtTheFailingLine",
     .steps = {{{"company", "-a", "-"}, "", "tqxadmin: Company Globex already exists\n", 1, "Initech\nGlobex\nHooli\n"},
               {{"company", "-x", "-"}, "", "tqxadmin: Company Hooli does not exist\n", 1, "Initech\nHooli\nGlobex\n"},
               {{"company", "-l"}, kAll}}},

    // Nothing is cut: a name longer than a request can carry and a line
    // longer than a name can be fail where they stand.
    {.name = "OverlongNameSendsNothing",
     .steps = {{{"company", "-a", std::string(32, 'n')}, "", "tqxadmin: argchr1 too long\n", 1},
               {{"company", "-a", std::string(31, 'n')}, ""}},
     .request = {"adm-cpyadd", "@wire-add-31.xml"}},
    {.name = "OverlongLineIsNotSplit",
     .steps = {{{"company", "-a", "-"}, "", "tqxadmin: input line too long\n", 1,
                "Initech\n" + std::string(8192, 'n') + "\nHooli\n"},
               {{"company", "-l"}, kAll + "Initech\n"}}},
};

INSTANTIATE_TEST_SUITE_P(company, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
