// The whole path: the real tqxadmin against the real tqxsim over loopback TCP,
// output compared exactly. An expected text "@name" is the golden file
// golden/sim/name.
#include "e2e_case.h"

namespace {

const E2eCase kCases[] = {
    // The -V option prints the version text without a newline.
    {"Version", {{{"-V"}, "tqxadmin: version 6.1.0 build 447", "", 0}}},
    {"WhoNamesTheServer", {{{"-W"}, "{LOGNAME}@127.0.0.1:{PORT}\n", "", 0}}},
    // After a restart the server may listen elsewhere; the commands follow it.
    {"WhoFollowsARestart",
     {{{"-W"}, "{LOGNAME}@127.0.0.1:{PORT}\n", "", 0},
      {.args = {"-W"}, .out = "{LOGNAME}@127.0.0.1:{PORT}\n", .restart = true},
      {{"default"}, "fax\n", "", 0}}},
    {"List", {{{"list"}, "@list.txt", "", 0}}},
    {"StateLastsBetweenRequests",
     {{{"disable", "tty1"}, "Device tty1 disabled immediately\n", "", 0},
      {{"list", "-d"}, "@list-tty1-disabled.txt", "", 0}}},
    {.name = "ServerNotRunning",
     .steps = {{{"-H", "127.0.0.1:{PORT}", "list"}, "", "tqxadmin: Server on 127.0.0.1 not running\n", 1}},
     .server = false},

    // The server answers header lines before its document: they are skipped.
    {"HeaderLinesBeforeTheDocument", {{{"default"}, "fax\n", "", 0}}, "headers\n"},
    // The server reads the request and closes without a word.
    {"ServerClosesWithoutAnswer", {{{"default"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},
    {"ServerClosesOnce",
     {{{"default"}, "", "tqxadmin: Empty input stream\n", 1}, {{"default"}, "fax\n", "", 0}}, "close\n"},

    // The request on the wire, byte for byte as the server received it.
    {.name = "RecordedRequest", .steps = {{{"default"}, "fax\n"}}, .request = {"adm-quegdf", "@wire-default.xml"}},
};

INSTANTIATE_TEST_SUITE_P(sim, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
