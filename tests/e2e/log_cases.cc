// The log command against the simulated server, whose installation holds
// the log files admin.log (1 line), fax.log (2), sched.log (30) and
// zemsrv.log (3). "@name" is golden/log/name. Following a log is held in
// log_reads_test.cc, where lines are appended while it runs.
#include <string>

#include "e2e_admin.h"
#include "e2e_case.h"

namespace {

const std::string kUsage =
    "usage: tqxadmin log [logfile]\noptions:\n"
    "  -l      list all log files\n"
    "  -f n    follow every n seconds\n"
    "  -c      cycle log files\n";
const std::string kList =
    "admin.log                administration requests\n"
    "fax.log                  fax lines\n"
    "sched.log                scheduler\n"
    "zemsrv.log               fax server\n";
const std::string kServerLog =
    "01/05 09.00.00.000: server started\n01/05 09.00.01.000: 5 devices, 2 classes\n"
    "01/05 09.12.44.000: job 101 sent to 555-0150\n";

const std::vector<E2eCase> kCases = e2e_as_administrator({
    {"Usage", {{{"log", "-help"}, kUsage, "", 0}}},
    {"UsageAll", {{{"log", "-??"}, kUsage, "", 0}}},
    {"UnknownOption", {{{"log", "-x"}, "", "tqxadmin: invalid option -- x\nType \"tqxadmin log -help\" for help\n", 1}}},

    // -l lists; -v adds the line counts ("line " for one line).
    {"List", {{{"log", "-l"}, kList, "", 0}}},
    {"ListVerbose",
     {{{"log", "-v", "-l"},
       "admin.log                    1 line   administration requests\n"
       "fax.log                      2 lines  fax lines\n"
       "sched.log                   30 lines  scheduler\n"
       "zemsrv.log                   3 lines  fax server\n",
       "", 0}}},
    // -l comes before -c, and -c before showing a file.
    {"ListBeforeCycle", {{{"log", "-c", "-l", "zemsrv.log"}, kList, "", 0}}},
    // A failed listing is reported on standard output.
    {"ListFails", {{{"log", "-l"}, "tqxadmin: Empty input stream\n", "", 1}}, "close\n"},

    // A file is shown 25 lines a read until a read brings none.
    {"Show", {{{"log", "zemsrv.log"}, kServerLog, "", 0}}},
    {"ShowInPages", {{{"log", "sched.log"}, "@sched.txt", "", 0}}},
    {"ShowEmpty", {{{"log", "-c"}, "", "", 0}, {{"log", "zemsrv.log"}, "", "", 0}}},
    {"ShowFailsPartWay", {{{"log", "sched.log"}, "@sched-first-page.txt", "tqxadmin: Empty input stream\n", 1}}, "ok\nclose\n"},
    {"NoFile", {{{"log"}, "", "tqxadmin: No log file specified\n", 1}}},
    {"UnknownFile", {{{"log", "nosuch.log"}, "", "tqxadmin: Log file nosuch.log does not exist\n", 1}}},
    {"FileOutsideTheLogs",
     {{{"log", "../../lib/telqor.ini"}, "", "tqxadmin: Log file ../../lib/telqor.ini does not exist\n", 1}}},

    // -c starts every log anew and keeps the old ones as numbered copies.
    {"Cycle",
     {{{"log", "-c"}, "", "", 0},
      {{"log", "-c"}, "", "", 0},
      {{"log", "-l", "-v"}, "@cycled-twice.txt", "", 0},
      {{"log", "zemsrv-1.log"}, kServerLog, "", 0}}},
    // The server writes its own log through the files -c cycles: what it
    // notes after a cycle starts the new file, the old one is copy 0.
    {.name = "CycleThenShowServerLog",
     .steps = {{{"config", "-R", "Fax"}, "", "", 0},
               {{"log", "-c"}, "", "", 0},
               {{"config", "-R", "Fax"}, "", "", 0},
               {{"log", "zemsrv.log"}, "01/06 12.00.00.000: configuration of Fax reloaded\n", "", 0},
               {{"log", "zemsrv-0.log"}, kServerLog + "01/06 12.00.00.000: configuration of Fax reloaded\n", "", 0}},
     .sim_args = {"--clock", "20260106120000"}},
    {"CycleFails", {{{"log", "-c"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},
});

INSTANTIATE_TEST_SUITE_P(log, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
