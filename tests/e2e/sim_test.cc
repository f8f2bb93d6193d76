// The whole path: the real tqxadmin against the real tqxsim over loopback TCP,
// output compared exactly. Each row runs its steps against a fresh sample
// installation; an expected text "@name" is the golden file golden/sim/name,
// and {PORT}, {LOGNAME}, {ROOT} and {TELQOR} stand for the run's values.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "sim_harness.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(TQX_E2E_GOLDEN) / "sim";

const SimCase kSimCases[] = {
    // The -V option prints the version text without a newline.
    {"Version", {{{"-V"}, "tqxadmin: version 6.1.0 build 447", "", 0}}},
    {"WhoNamesTheServer", {{{"-W"}, "{LOGNAME}@127.0.0.1:{PORT}\n", "", 0}}},
    {"List", {{{"list"}, "@list.txt", "", 0}}},
    {"StateLastsBetweenRequests",
     {{{"disable", "tty1"}, "Device tty1 disabled immediately\n", "", 0},
      {{"list", "-d"}, "@list-tty1-disabled.txt", "", 0}}},

    // The server answers header lines before its document: they are skipped.
    {"HeaderLinesBeforeTheDocument", {{{"default"}, "fax\n", "", 0}}, "headers\n"},
    // The server reads the request and closes without a word.
    {"ServerClosesWithoutAnswer", {{{"default"}, "", "tqxadmin: Empty input stream\n", 1}}, "close\n"},
    {"ServerClosesOnce",
     {{{"default"}, "", "tqxadmin: Empty input stream\n", 1}, {{"default"}, "fax\n", "", 0}}, "close\n"},
};

TEST(SimTest, Cases) {
  for (const SimCase& c : kSimCases) expect_sim_case(c, kGolden);
}

TEST(SimTest, ServerNotRunning) {
  SimHarness sim;
  ASSERT_TRUE(sim.use_dead_port());
  const RunResult r = sim.run({"list"});
  EXPECT_EQ("", r.out);
  EXPECT_EQ("tqxadmin: Server on 127.0.0.1 not running\n", r.err);
  EXPECT_EQ(1, r.status);
}

// The request on the wire, byte for byte as the server received it.
TEST(SimTest, RecordedRequest) {
  expect_sim_request({"default"}, "adm-quegdf", "@wire-default.xml", kGolden);
  EXPECT_NE(std::string::npos, sim_request({"disable", "-g", "30", "tty1"}, "adm-devdis").find("<argword>30</argword>"));
}

TEST(SimTest, RecordsEveryRequestAndResponse) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"default"}).status);
  EXPECT_EQ(0, sim.run({"default"}).status);
  EXPECT_EQ(2u, sim.requests().size());
  ASSERT_EQ(2u, sim.responses().size());
  EXPECT_NE(std::string::npos, sim.responses()[1].find("<qname>fax</qname>"));
}

// Two installations served at once keep apart: each harness has its own
// port, files and state.
TEST(SimTest, InstallationsAreIndependent) {
  SimHarness a, b;
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_NE(a.port(), b.port());
  EXPECT_EQ(0, a.run({"default", "tty3"}).status);
  EXPECT_EQ("tty3\n", a.run({"default"}).out);
  EXPECT_EQ("fax\n", b.run({"default"}).out);
  EXPECT_EQ(0, a.stop());
  EXPECT_EQ(0, b.stop());
}

TEST(SimTest, ServerEndsWithTheHarness) {
  int port = 0;
  {
    SimHarness sim;
    ASSERT_TRUE(sim.start());
    port = sim.port();
  }
  SimHarness other;
  const RunResult r = other.run({"-H", "127.0.0.1:" + std::to_string(port), "default"});
  EXPECT_EQ("tqxadmin: Server on 127.0.0.1 not running\n", r.err);
}

TEST(SimTest, ServerThatCannotStartFailsTheTest) {
  SimHarness sim;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(sim.start({.faults = "bogus\n"})), "unknown directive bogus");
  EXPECT_EQ(-1, sim.stop());
}

TEST(SimTest, StopReportsTheServersExit) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  EXPECT_EQ(0, sim.stop());
  EXPECT_EQ(-1, sim.stop());
  EXPECT_TRUE(sim.start());
}

}  // namespace
