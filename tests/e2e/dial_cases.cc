// The dial, lcr and cron commands against the simulated server.
//
// The sample installation's dialling codes are country 1, area 617,
// long-distance prefix 1 and international prefix 011; devices tty1 and tty2
// dial out through "9,". Its LCR host rules send +44 to london, +49 to
// frankfurt, +1212 to the class spare and +1617 to this server (boston). Its
// cron table holds three entries, each with the next time it fires after
// Monday 2026/01/05 09:00. Times are read in UTC.
#include <string>

#include "e2e_case.h"

namespace {

std::string hint(const std::string& cmd) { return "Type \"tqxadmin " + cmd + " -help\" for help\n"; }

const std::string kCronList = "0 2 * * * cleanup spool\n30 8 * * 1-5 report daily\n0 0 1 * * cycle logs\n";
const std::string kCronListLong =
    "[Tue 2026/01/06 02:00:00] 0 2 * * * cleanup spool\n[Tue 2026/01/06 08:30:00] 30 8 * * 1-5 report daily\n"
    "[Sun 2026/02/01 00:00:00] 0 0 1 * * cycle logs\n";

const E2eCase kCases[] = {
    // dial: usage at both levels, options and operands.
    {"DialUsage", {{{"dial", "-help"}, "@dial-usage.txt", "", 0}, {{"dial", "-helpall"}, "@dial-usage.txt", "", 0}}},
    {"DialUnknownOption", {{{"dial", "-x", "555"}, "", "tqxadmin: invalid option -- x\n" + hint("dial"), 1}}},
    {"DialNoDialstring", {{{"dial", "-d", "tty1"}, "", "tqxadmin: No dialstring specified\n", 1}}},
    // Every dial string is converted in turn; any failure fails the command,
    // also when the last one converted.
    {"DialEachInTurn",
     {{{"dial", "555-0150", "12345678", "+44 20 7946 0000", "(212) 555-0100"},
       "5550150\n011442079460000\n12125550100\n", "tqxadmin: Cannot convert 12345678: unknown number format\n", 1},
      {{"dial", "555-01x0", "555-0150"}, "5550150\n", "tqxadmin: Invalid dial string 555-01x0\n", 1},
      {{"dial", "+1 617 555 0150"}, "5550150\n", "", 0}}},
    {"DialRefusedOptions",
     {{{"dial", "-d", "nosuch", "555-0150"}, "", "tqxadmin: Destination nosuch does not exist\n", 1},
      {{"dial", "-a", "21", "555-0150"}, "", "tqxadmin: Invalid area code 21\n", 1},
      {{"dial", "-a", "123456789", "555-0150"}, "", "tqxadmin: areacode too long\n", 1}}},
    // The destination's line prefix, the user prefix, the number in the
    // assumed area, the user suffix; a class dials as its first member.
    {.name = "DialWithEveryOption",
     .steps = {{{"dial", "-a", "212", "-p", "*70", "-s", "#", "-d", "fax", "555 0100"}, "9,*7012125550100#\n", "", 0}},
     .request = {"adm-diacvt", "@wire-dial.xml"}},
    {"DialFromADeviceWithoutPrefix", {{{"dial", "-d", "tty3", "-a", "617", "5550150"}, "5550150\n", "", 0}}},

    // lcr: the sub-command table and its help.
    {"LcrUsage", {{{"lcr", "-help"}, "@lcr-usage.txt", "", 0}, {{"lcr", "-??"}, "@lcr-usage.txt", "", 0}}},
    {"LcrNoSubcommand", {{{"lcr"}, "", "tqxadmin: No sub-cmd supplied\n" + hint("lcr"), 1}}},
    {"LcrInvalidSubcommand", {{{"lcr", "probe"}, "", "tqxadmin: Invalid sub-cmd probe\n" + hint("lcr"), 1}}},
    {"LcrOptionBeforeSubcommand", {{{"lcr", "-s", "check"}, "", "tqxadmin: invalid option -- s\n" + hint("lcr"), 1}}},
    {"LcrCheck",
     {{{"lcr", "CHECK"}, "LCR tables consistent\n", "", 0},
      {{"lcr", "check", "-s"}, "", "", 0},
      {{"lcr", "check", "-v"}, "", "tqxadmin: invalid option -- v\n", 1}}},
    // A rule whose destination is gone makes the tables inconsistent.
    {"LcrCheckFails",
     {{{"class", "-x", "spare"}, "Class spare deleted\n", "", 0},
      {{"lcr", "check", "-s"}, "", "tqxadmin: LCR host rule +1212: unknown host or destination spare\n", 1},
      {{"lcr", "test", "212 555 0100"}, "", "tqxadmin: LCR host rule +1212: unknown host or destination spare\n", 1}}},
    // Four titled tables; the dialling codes are a table this client cannot name.
    {"LcrList",
     {{{"lcr", "list"}, "@lcr-list.txt", "tqxadmin: unknown list type 290\n", 0},
      {{"lcr", "list", "-v"}, "@lcr-list.txt", "tqxadmin: unknown list type 290\n", 0}}},
    {"LcrTestActions",
     {{{"lcr", "test", "555-0150"}, "nochange\n", "", 0},
      {{"lcr", "test", "4711"}, "nochange\n", "", 0},
      {{"lcr", "test", "+33 1 23 45 67 89"}, "nochange\n", "", 0},
      {{"lcr", "test", "+44 20 7946 0000"}, "route to london\n", "", 1},
      {{"lcr", "test", "011 49 30 1234567"}, "route to frankfurt\n", "", 1},
      {{"lcr", "test", "212 555 0100"}, "queue to spare\n", "", 1},
      {{"lcr", "test", "-s", "+44 20 7946 0000"}, "", "", 1},
      {{"lcr", "test", "-s", "555-0150"}, "", "", 0}}},
    {"LcrTestFailures",
     {{{"lcr", "test"}, "", "tqxadmin: no dialstring specified\n", 1},
      {{"lcr", "test", "-s"}, "", "tqxadmin: no dialstring specified\n", 1},
      {{"lcr", "test", "55x"}, "", "tqxadmin: Invalid dial string 55x\n", 1},
      {{"lcr", "test", "-q", "555"}, "", "tqxadmin: invalid option -- q\n", 1}}},
    {.name = "LcrTestOnTheWire",
     .steps = {{{"lcr", "test", "+49 30 1234567"}, "route to frankfurt\n", "", 1}},
     .request = {"adm-lcrtst", "@wire-lcr-test.xml"}},

    // cron: usage, the default list, and the refused combinations.
    {"CronUsage", {{{"cron", "-help"}, "@cron-usage.txt", "", 0}, {{"cron", "-helpall"}, "@cron-usage.txt", "", 0}}},
    {"CronListsByDefault",
     {{{"cron"}, kCronList, "", 0}, {{"cron", "-v"}, kCronListLong, "", 0}, {{"cron", "-l", "-vv"}, kCronListLong, "", 0}}},
    {"CronAddAndTest", {{{"cron", "-a", "-t"}, "", "tqxadmin: both add & test specified\n" + hint("cron"), 1}}},
    {"CronUnknownOption", {{{"cron", "-x"}, "", "tqxadmin: invalid option -- x\n" + hint("cron"), 1}}},
    {"CronInvalidTime",
     {{{"cron", "-T", "2561"}, "", "tqxadmin: invalid time string \"2561\"\n", 1},
      {{"cron", "-t", "-v", "-T", "bogus", "0 2 * * *"}, "", "tqxadmin: invalid time string \"bogus\"\n", 1},
      {.args = {"cron", "-t", "-T", "25:00"},
       .err = "tqxadmin: invalid time string \"25:00\"\n",
       .status = 1,
       .stdin_text = "0 1 * * *\n0 2 * * *\n"}}},

    // Adding reads standard input; comments, blank lines and trailing blanks
    // go, and each entry is shown as the server understood it.
    {"CronAddFromStandardInput",
     {{.args = {"cron", "-a", "-v"},
       .out = "15 3 * * * backup all\n0 12 * * 0 weekly\n",
       .stdin_text = "# nightly\n\n15  3 * * *   backup   all  \n   \n0 12 * * 0 weekly\n"},
      {.args = {"cron", "-a", "-l"},
       .out = kCronList + "15 3 * * * backup all\n0 12 * * 0 weekly\n5 * * * * hourly\n",
       .stdin_text = "5 * * * * hourly\n"}}},
    // A bad line stops the adding; the lines before it stay added.
    {"CronAddStopsAtABadLine",
     {{.args = {"cron", "-a"},
       .err = "tqxadmin: invalid value 24 in hours field\n",
       .status = 1,
       .stdin_text = "0 1 * * * one\n0 24 * * * two\n0 3 * * * three\n"},
      {{"cron"}, kCronList + "0 1 * * * one\n", "", 0}}},
    {"CronDelete", {{{"cron", "-d", "-v"}, "cron entries deleted\n", "", 0}, {{"cron"}, "", "", 0}}},
    // Deleting and adding together replaces the table, only when every new
    // line is good.
    {"CronReplace",
     {{.args = {"cron", "-d", "-a", "-v"},
       .err = "tqxadmin: chars after '*' in field 1\n",
       .status = 1,
       .stdin_text = "0 1 * * * one\n*/5 * * * * two\n"},
      {{"cron"}, kCronList, "", 0},
      {.args = {"cron", "-a", "-d", "-v"},
       .out = "cron entries deleted\n0 1 * * * one\n0 5 * * * two\n",
       .stdin_text = "0 1 * * * one\n# then\n0 5 * * * two\n"},
      {{"cron"}, "0 1 * * * one\n0 5 * * * two\n", "", 0}}},
    // A line longer than 255 characters is refused whole.
    {"CronOverlongLine",
     {{.args = {"cron", "-a"},
       .err = "tqxadmin: line 2 of the input is longer than 255 characters\n",
       .status = 1,
       .stdin_text = "0 1 * * * one\n0 2 * * * " + std::string(250, 'x') + "\n"},
      {{"cron"}, kCronList + "0 1 * * * one\n", "", 0}}},

    // Testing: each test starts from the time the one before found.
    {"CronTestRepeated",
     {{{"cron", "-t", "-n", "3", "-vv", "-T", "2601051200", "!15 9-17 * * 1-5   poll"},
       "[Mon 2026/01/05 12:15:00] !15 9-17 * * 1-5 poll\n[Mon 2026/01/05 12:30:00] !15 9-17 * * 1-5 poll\n"
       "[Mon 2026/01/05 12:45:00] !15 9-17 * * 1-5 poll\n",
       "", 0},
      {{"cron", "-t", "-n", "2", "-vv", "-T", "2601091700", "0 9 * * 1-5"},
       "[Mon 2026/01/12 09:00:00] 0 9 * * 1-5 \n[Tue 2026/01/13 09:00:00] 0 9 * * 1-5 \n", "", 0},
      {{"cron", "-t", "-v", "-T", "2601051200", "0:2:::"}, "0 2 * * * \n", "", 0},
      {{"cron", "-t", "-n", "3", "-T", "2601051200", "0 2 * * *"}, "", "", 0}}},
    // A failed test is printed on standard output; every line of standard
    // input is tested.
    {"CronTestFailures",
     {{{"cron", "-t", "-vv", "*/5 * * * *"}, "chars after '*' in field 1\n", "", 1},
      {{"cron", "-t", "0 0 30 2 *"}, "cron entry 0 0 30 2 * never fires\n", "", 1},
      {.args = {"cron", "-t", "-vv", "-T", "2601051200"},
       .out = "[Tue 2026/01/06 01:00:00] 0 1 * * * one\ninvalid value 60 in minutes field\n"
              "[Mon 2026/01/05 17:00:00] 0 17 * * * three\n",
       .status = 1,
       .stdin_text = "0 1 * * * one\n60 * * * *\n0 17 * * * three\n"}}},
    {.name = "CronTestOnTheWire",
     .steps = {{{"cron", "-t", "-T", "2601051200", "0 2 * * * cleanup"}, ""}},
     .request = {"adm-crntst", "@wire-cron-test.xml"}},

    // Try: the entries due at the time run, and every entry moves on.
    {"CronTry",
     {{{"cron", "-T", "2601060200", "-v"}, "cron run for time 2026/01/06 02:00:00\n", "", 0},
      {{"cron", "-v"},
       "[Wed 2026/01/07 02:00:00] 0 2 * * * cleanup spool\n[Tue 2026/01/06 08:30:00] 30 8 * * 1-5 report daily\n"
       "[Sun 2026/02/01 00:00:00] 0 0 1 * * cycle logs\n",
       "", 0},
      {{"cron", "-T", "2602010000"}, "", "", 0},
      {{"cron", "-l", "-v"},
       "[Sun 2026/02/01 02:00:00] 0 2 * * * cleanup spool\n[Mon 2026/02/02 08:30:00] 30 8 * * 1-5 report daily\n"
       "[Sun 2026/03/01 00:00:00] 0 0 1 * * cycle logs\n",
       "", 0}}},
    // With -t, -T is the time tests start from, and no try follows.
    {"CronTestWithTimeDoesNotTry",
     {{{"cron", "-t", "-v", "-T", "2601060200", "* * * * *"}, "* * * * * \n", "", 0}, {{"cron", "-v"}, kCronListLong, "", 0}}},
    {.name = "CronTryOnTheWire",
     .steps = {{{"cron", "-T", "2601060200"}, ""}},
     .request = {"adm-crntry", "@wire-cron-try.xml"}},
};

INSTANTIATE_TEST_SUITE_P(dial, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
