// The server, port and version commands against the simulated server.
//
// The server's scheduler takes --sched-delay seconds to start or stop, and
// the client polls once a second, so a delay of 1.8 seconds shows one dot
// and a delay well beyond the limit a dot for every poll; cases that print
// times stop the server's clock with --clock. Discovery goes to the UDP port where the case's server answers
// ({QPORT}), named by ZEMQUERYPORT. An expected text "@name" is the golden
// file golden/server/name.
#include <string>
#include <vector>

#include "e2e_case.h"

namespace {

// Hint appended to errors in the server command's own arguments: no sub-command, an unknown one,
// or an option before the sub-command. In OptionBeforeSubcommand, "-s" placed before "check" is
// refused. An invalid option after the sub-command prints no hint, as
// SubcommandOptionErrorHasNoHint shows. In LooseMatching, sub-command names match regardless of
// case, dashes, underscores and spaces, so "C-h_E ck" runs check.
const std::string kHint = "Type \"tqxadmin server -help\" for help\n";
// Hint appended to the port command's own errors: no destination, more than one destination, an
// operand with no action option, or an unknown option. Errors about looked-up names carry no hint,
// such as a device that does not exist or "No modems attached". Device paths match regardless of
// case, so /dev/TTYS0 finds tty1. The exit status is 1 when a device is disabled or in use, and 0
// when it is enabled or available.
const std::string kPortHint = "Type \"tqxadmin port -help\" for help\n";
// Text printed by -version, -V and the version command. The option forms prefix "tqxadmin: " and
// add no newline. The version command adds a newline, ignores extra words, and runs with no
// server, as in the Version case. Its -help prints a one-line usage, and an unknown option gets
// the version command's own help hint.
const std::string kVersion = "version 6.1.0 build 447";
// Simulator arguments that fix the server's clock, so that the start and current times in state
// and dumpshm output match the golden text. StateHeader shows both times equal.
// StateOfAStoppedServer repeats this clock inline, because sim_args is a single vector and that
// case also needs a scheduler delay.
const std::vector<std::string> kClock = {"--clock", "20260106120000"};
// Extra environment for the query steps, passed after an empty standard input. The harness expands
// {QPORT} to the discovery port the server announced. QueryWithoutAnswer names {PORT}, the TCP
// port, where no discovery answer comes; the client then prints nothing and still exits 0. "-t 1"
// and "-t2" both give a timeout, and -a does not change the verbose output.
const std::vector<std::string> kQuery = {"ZEMQUERYPORT={QPORT}"};

// Simulator arguments setting how long the scheduler takes to start or stop. The expected waits
// are: delay("0") gives one dot and delay("1.8") two. With delay("3.5"), "stop 2" gives three dots
// and a timeout; with delay("2.5"), "start 1" gives two dots and a timeout, after "done". In
// RestartHardAndSoft, "restart 0" shuts down hard and "restart 60" softly.
std::vector<std::string> delay(const char* seconds) { return {"--sched-delay", seconds}; }

// The steps of a case run in order against one server, so state left by one step shapes the next:
// a stopped server, a disabled device or a debug level. Positional steps give arguments, output,
// error, status, then standard input and extra environment. Designated fields add sim_args,
// faults, a recorded request compared by command type, or server = false. Reading a debug level
// exits 1 when the level is nonzero. After the step marked restart, the global levels read 0 while
// node2's fax level stays 7. With the faults script, each port command's second request gets
// "Empty input stream".
const E2eCase kCases[] = {
    // The sub-command table, its matching and its messages.
    {"Usage", {{{"server", "-help"}, "@usage.txt", "", 0}, {{"server", "-??"}, "@usage-all.txt", "", 0}}},
    {"VersionWord", {{{"server", "-version"}, "tqxadmin: " + kVersion, "", 0}}},
    {"NoSubcommand", {{{"server"}, "", "tqxadmin: No sub-cmd supplied\n" + kHint, 1}}},
    {"InvalidSubcommand", {{{"server", "bogus"}, "", "tqxadmin: Invalid sub-cmd bogus\n" + kHint, 1}}},
    {"OptionBeforeSubcommand", {{{"server", "-s", "check"}, "", "tqxadmin: invalid option -- s\n" + kHint, 1}}},
    {"LooseMatching",
     {{{"server", "C-h_E ck"}, "Server is running\n", "", 0}, {{"server", "VERSION"}, "6.1.0\n", "", 0}}},
    {"SubcommandOptionErrorHasNoHint", {{{"server", "check", "-x"}, "", "tqxadmin: invalid option -- x\n", 1}}},

    // check, and the waits of start, stop, restart and halt.
    {"CheckRunning", {{{"server", "check"}, "Server is running\n", "", 0}, {{"server", "check", "-s"}, "", "", 0}}},
    {.name = "StopAndStart",
     .steps = {{{"server", "stop"}, "Initiating soft shutdown of the server.\nPlease wait .. done\n", "", 0},
               {{"server", "check"}, "Server is not running\n", "", 1},
               {{"server", "check", "-s"}, "", "", 1},
               {{"server", "stop"}, "", "tqxadmin: Server already stopped\n", 1},
               {{"server", "halt"}, "", "tqxadmin: Server already stopped\n", 1},
               {{"server", "restart"}, "", "tqxadmin: Server not running\n", 1},
               {{"server", "start"}, "Starting the server.\nPlease wait .. done\n", "", 0},
               {{"server", "start", "0"}, "", "tqxadmin: Server already running\n", 1},
               {{"server", "check"}, "Server is running\n", "", 0}},
     .sim_args = delay("1.8")},
    {.name = "RestartHardAndSoft",
     .steps = {{{"server", "restart", "0"},
                "Initiating hard shutdown of the server.\nPlease wait . done\nStarting the server.\nPlease wait . done\n",
                "", 0},
               {{"server", "restart", "60"},
                "Initiating soft shutdown of the server.\nPlease wait . done\nStarting the server.\nPlease wait . done\n",
                "", 0},
               {{"server", "restart", "-s"}, "", "", 0}},
     .sim_args = delay("0")},
    {.name = "HaltThenSilentStart",
     .steps = {{{"server", "halt"}, "Initiating hard shutdown of the server.\nPlease wait . done\n", "", 0},
               {{"server", "start", "-s", "-D"}, "", "", 0},
               {{"server", "check"}, "Server is running\n", "", 0}},
     .sim_args = delay("0")},
    {.name = "StopTimesOut",
     .steps = {{{"server", "stop", "2"}, "Initiating soft shutdown of the server.\nPlease wait ... done\n",
                "tqxadmin: Server did not terminate in 2 seconds\n", 1}},
     .sim_args = delay("3.5")},
    {.name = "StartTimesOut",
     .steps = {{{"server", "halt", "-s"}, "", "", 0},
               {{"server", "start", "1"}, "Starting the server.\nPlease wait .. done\n",
                "tqxadmin: Server did not start in 1 seconds\n", 1}},
     .sim_args = delay("2.5")},
    {.name = "StopReasonOnTheWire",
     .steps = {{{"server", "stop", "-s", "-r", "maintenance"}, "", "", 0}},
     .sim_args = delay("0"),
     .request = {"adm-srvstop", "@wire-stop.xml"}},
    {.name = "ServerNotRunning",
     .steps = {{{"server", "check"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"server", "stop"}, "Initiating soft shutdown of the server.\nPlease wait .",
                "tqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"server", "halt"}, "Initiating hard shutdown of the server.\nPlease wait .",
                "\ntqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"server", "state"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1}},
     .server = false},

    // version, build, list, dumpshm, faxinfo, ports.
    {"VersionAndBuild", {{{"server", "version"}, "6.1.0\n", "", 0}, {{"server", "build"}, "447\n", "", 0}}},
    {"Daemons", {{{"server", "list"}, "@list.txt", "", 0}}},
    {.name = "DumpAfterDebugLevels",
     .steps = {{{"server", "debug", "-n", "node2", "fax", "3"}, "", "", 0},
               {{"server", "faxinfo"}, "", "", 0},
               {{"server", "dumpshm"}, "@dumpshm.txt", "", 0}},
     .sim_args = kClock},
    {"Ports",
     {{{"server", "ports"}, "/dev/ttyS0\n/dev/ttyS1\n/dev/ttyS2\n/dev/ttyS3\n", "", 0},
      {{"server", "ports", "-v"},
       "/dev/ttyS0:in use by tty1\n/dev/ttyS1:in use by tty2\n/dev/ttyS2:in use by tty3\n/dev/ttyS3:free\n", "", 0},
      {{"server", "ports", "-V"}, "tqxadmin: " + kVersion, "", 0}}},

    // state: the header alone, everything, and each section.
    {.name = "StateHeader",
     .steps = {{{"server", "state"},
                "Server name    : 127.0.0.1\nServer started : 2026/01/06 12:00:00\n"
                "Server time    : 2026/01/06 12:00:00\nServer state   : running\n",
                "", 0}},
     .sim_args = kClock},
    {.name = "StateAll", .steps = {{{"server", "STATE", "-a"}, "@state-all.txt", "", 0}}, .sim_args = kClock},
    {.name = "StateSections",
     .steps = {{{"server", "state", "-q"}, "@state-q.txt", "", 0},
               {{"server", "state", "-d"}, "@state-d.txt", "", 0},
               {{"server", "state", "-j"}, "@state-j.txt", "", 0},
               {{"server", "state", "-g"}, "@state-g.txt", "", 0}},
     .sim_args = kClock},
    // A stopped server has no start-up time; the state follows the changes.
    {.name = "StateOfAStoppedServer",
     .steps = {{{"disable", "-r", "toner", "tty1"}, "Device tty1 disabled immediately\n", "", 0},
               {{"server", "halt", "-s"}, "", "", 0},
               {{"server", "state", "-d"}, "@state-stopped.txt", "", 0}},
     .sim_args = {"--clock", "20260106120000", "--sched-delay", "0"}},
    {.name = "StateMaskOnTheWire",
     .steps = {{{"server", "state", "-j", "-g"}, "@state-jg.txt", "", 0}},
     .sim_args = kClock,
     .request = {"adm-srvstate", "@wire-state.xml"}},

    // debug: read, set through the daemon table, and the errors.
    {"DebugReadAndSet",
     {{{"server", "debug", "fax"}, "0\n", "", 0},
      {{"server", "debug", "FAX", "on"}, "", "", 0},
      {{"server", "debug", "fax"}, "1\n", "", 1},
      {{"server", "debug", "-s", "fax"}, "", "", 1},
      {{"server", "debug", "-n", "node2", "fax", "7"}, "", "", 0},
      {{"server", "debug", "-n", "node2", "Fax"}, "7\n", "", 1},
      {{"server", "debug", "smp"}, "2\n", "", 1},
      {{"server", "debug", "net", "4"}, "", "", 0},
      {{"server", "debug", "cmd"}, "4\n", "", 1},
      {{"server", "debug", "all", "off"}, "", "", 0},
      {{"server", "debug", "smp"}, "0\n", "", 0},
      {.args = {"server", "debug", "cmd"}, .out = "0\n", .restart = true},
      {{"server", "debug", "-n", "node2", "fax"}, "7\n", "", 1}}},
    {.name = "DebugSetCodeOnTheWire",
     .steps = {{{"server", "debug", "FAX", "on"}, "", "", 0}},
     .request = {"adm-srvdebug", "@wire-debug.xml"}},
    {"DebugErrors",
     {{{"server", "debug", "bogus"}, "", "tqxadmin: invalid daemon name bogus\n", 1},
      {{"server", "debug", "fax", "1", "2"}, "", "tqxadmin: invalid number of args\n", 1},
      {{"server", "debug"}, "", "tqxadmin: invalid number of args\n", 1},
      {{"server", "debug", "-x", "fax"}, "", "tqxadmin: invalid option -- x\n", 1},
      {{"server", "debug", "fax", "loud"}, "", "tqxadmin: Invalid debug level\n", 1}}},

    // dir: the tree, the files in the order asked for, the sort on the wire.
    {"DirTree",
     {{{"server", "dir", "-r", "-d", "spool"}, "@dir-tree.txt", "", 0},
      {{"server", "dir", "-d", "-r", "spool"}, "@dir-tree-vt100.txt", "", 0, "", {"TERM=vt100"}},
      {{"server", "dir", "-d", "spool/archive"}, "archive\n", "", 0},
      {{"server", "dir", "-r", "-d", "-f", "spool/archive"}, "@dir-tree-files.txt", "", 0}}},
    {"DirFilesSorted",
     {{{"server", "dir", "-f", "spool/logs"}, "  {TELQOR}/spool/logs\n  admin.log\n  fax.log\n  sched.log\n  zemsrv.log\n", "", 0},
      {{"server", "dir", "-f", "-s", "name", "-o", "desc", "spool/logs"},
       "  {TELQOR}/spool/logs\n  zemsrv.log\n  sched.log\n  fax.log\n  admin.log\n", "", 0},
      {{"server", "dir", "-f", "-s", "size", "{TELQOR}/spool/logs"},
       "  {TELQOR}/spool/logs\n  admin.log\n  fax.log\n  zemsrv.log\n  sched.log\n", "", 0},
      {{"server", "dir", "-f", "-s", "e", "-o", "d", "lib"}, "@dir-lib-by-ext.txt", "", 0}}},
    {.name = "DirSortOnTheWire",
     .steps = {{{"server", "dir", "-r", "-s", "size", "-o", "d", "spool/logs"}, "", "", 0}},
     .request = {"adm-srvdir", "@wire-dir.xml"}},
    {.name = "DirDefaultsOnTheWire",
     .steps = {{{"server", "dir", "-o", "d"}, "", "", 0}},
     .request = {"adm-srvdir", "@wire-dir-defaults.xml"}},
    {"DirErrors",
     {{{"server", "dir", "-s", "x"}, "", "tqxadmin: invalid sort key: x\n", 1},
      {{"server", "dir", "-s", "name", "-o", "up"}, "", "tqxadmin: invalid sort order up\n", 1},
      {{"server", "dir", "-d", "/etc"}, "", "tqxadmin: Directory /etc is not in the server's installation\n", 1},
      {{"server", "dir", "-d", "nosuch"}, "",
       "tqxadmin: Cannot open directory {TELQOR}/nosuch: No such file or directory\n", 1}}},

    // query: the server's UDP answer, plain and verbose.
    {"Query",
     {{{"server", "query", "-b", "127.0.0.1"}, "localhost\n", "", 0, "", kQuery},
      {{"server", "query", "-v", "-t", "1", "-b", "127.0.0.1"}, "@query-verbose.txt", "", 0, "", kQuery},
      {{"server", "query", "-a", "-v", "-t2", "-b", "127.0.0.1"}, "@query-verbose.txt", "", 0, "", kQuery},
      {{"server", "query", "-V"}, "tqxadmin: " + kVersion, "", 0}}},
    {.name = "QueryOfAStoppedServer",
     .steps = {{{"server", "halt", "-s"}, "", "", 0},
               {{"server", "query", "-v", "-b", "127.0.0.1"}, "@query-stopped.txt", "", 0, "", kQuery}},
     .sim_args = delay("0")},
    {"QueryWithoutAnswer",
     {{{"server", "query", "-v", "-b", "127.0.0.1"}, "", "", 0, "", {"ZEMQUERYPORT={PORT}"}}}},

    // port: usage, operands, every action, the stopped server and failures.
    {"PortUsage", {{{"port", "-help"}, "@port-usage.txt", "", 0}, {{"port", "-??"}, "@port-usage.txt", "", 0}}},
    {"PortOperands",
     {{{"port", "-v"}, "", "tqxadmin: No destination specified\n" + kPortHint, 1},
      {{"port", "-v", "a", "b"}, "", "tqxadmin: Too many destinations specified\n" + kPortHint, 1},
      {{"port", "tty1"}, "", "tqxadmin: No cmd specified\n" + kPortHint, 1},
      {{"port", "-x", "tty1"}, "", "tqxadmin: invalid option -- x\n" + kPortHint, 1}}},
    {"PortDevices",
     {{{"port", "-v", "/dev/TTYS0"}, "tty1\n", "", 0},
      {{"port", "-v", "/dev/ttyS9"}, "", "No modems attached to device /dev/ttyS9\n", 1}}},
    {"PortEnabled",
     {{{"port", "-a", "tty1"}, "Device tty1 is enabled\n", "", 0},
      {{"port", "-a", "tty3"}, "Device tty3 is disabled: modem replaced\n", "", 1},
      {{"disable", "tty2"}, "Device tty2 disabled immediately\n", "", 0},
      {{"port", "-a", "tty2"}, "Device tty2 is disabled: Not known why\n", "", 1},
      {{"port", "-a", "nosuch"}, "", "tqxadmin: Device nosuch does not exist\n", 1}}},
    {"PortInUse",
     {{{"port", "-d", "/dev/ttyS0"}, "Device /dev/ttyS0 in use by tty1\n", "", 1},
      {{"port", "-d", "/dev/ttyS3"}, "Device /dev/ttyS3 is available\n", "", 0},
      {{"port", "-s", "-d", "tty1"}, "Device tty1 is available\n", "", 0}}},
    {"PortStatus",
     {{{"port", "-s", "tty1"}, "tty1: idle\n", "", 0},
      {{"port", "-S", "tty3"}, "tty3: disabled\n", "", 1},
      {{"port", "-s", "fax"}, "tty1: idle\ntty2: idle\n", "", 0},
      {{"port", "-s", "spare"}, "tty3: disabled\next1: idle\n", "", 0},
      {{"disable", "ext1"}, "Device ext1 disabled immediately\n", "", 0},
      {{"port", "-s", "spare"}, "tty3: disabled\next1: disabled\n", "", 1},
      {{"port", "-s", "nosuch"}, "", "tqxadmin: Destination nosuch does not exist\n", 1}}},
    {.name = "PortWithTheServerStopped",
     .steps = {{{"server", "halt", "-s"}, "", "", 0},
               {{"port", "-d", "/dev/ttyS0"}, "Device /dev/ttyS0 is available\n", "", 0},
               {{"port", "-s", "tty1"}, "Scheduler not running\n", "", 1},
               {{"port", "-a", "tty1"}, "Device tty1 is enabled\n", "", 0}},
     .sim_args = delay("0")},
    // A request that fails is never an answer.
    {.name = "PortFailuresAreNotAnswers",
     .steps = {{{"port", "-d", "/dev/ttyS0"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"port", "-s", "tty1"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"port", "-v", "/dev/ttyS0"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1},
               {{"port", "-a", "tty1"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1}},
     .server = false},
    {.name = "PortListFailsAfterTheCheck",
     .steps = {{{"port", "-d", "/dev/ttyS3"}, "", "tqxadmin: Empty input stream\n", 1},
               {{"port", "-s", "tty1"}, "", "tqxadmin: Empty input stream\n", 1}},
     .faults = "ok\nclose\nok\nclose\n"},

    // version
    {.name = "Version",
     .steps = {{{"version"}, kVersion + "\n", "", 0},
               {{"version", "extra", "words"}, kVersion + "\n", "", 0},
               {{"version", "-help"}, "usage: tqxadmin version\n", "", 0},
               {{"version", "-version"}, "tqxadmin: " + kVersion, "", 0},
               {{"version", "-x"}, "", "tqxadmin: invalid option -- x\nType \"tqxadmin version -help\" for help\n", 1}},
     .server = false},
};

// Registers each case of kCases under the prefix "server" with the shared E2e fixture, naming each
// test through e2e_case_name.
INSTANTIATE_TEST_SUITE_P(server, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
