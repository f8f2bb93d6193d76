// The harness itself: recording, independent installations, restarts, and
// that no server outlives the harness or the case that started it.
#include <sys/wait.h>

#include <cerrno>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "e2e_case.h"
#include "sim_harness.h"

namespace {

// True when every child of the test process has ended and been waited for.
bool no_children_left() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(SimHarnessTest, RecordsEveryRequestAndResponse) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"default"}).status);
  EXPECT_EQ(0, sim.run({"default"}).status);
  EXPECT_EQ(2u, sim.requests().size());
  ASSERT_EQ(2u, sim.responses().size());
  EXPECT_NE(std::string::npos, sim.responses()[1].find("<qname>fax</qname>"));
}

// The record of a restarted server follows the one before it.
TEST(SimHarnessTest, RecordingGoesOnAcrossARestart) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"default", "tty3"}).status);
  ASSERT_TRUE(sim.restart());
  EXPECT_EQ("tty3\n", sim.run({"default"}).out);
  const std::vector<std::string> requests = sim.requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_NE(std::string::npos, requests[0].find("<cmdtype>adm-quesdf</cmdtype>"));
  EXPECT_NE(std::string::npos, requests[1].find("<cmdtype>adm-quegdf</cmdtype>"));
}

// Two installations served at once keep apart: each harness has its own
// port, files and state.
TEST(SimHarnessTest, InstallationsAreIndependent) {
  SimHarness a, b;
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_NE(a.port(), b.port());
  EXPECT_NE(a.root(), b.root());
  EXPECT_EQ(0, a.run({"default", "tty3"}).status);
  EXPECT_EQ("tty3\n", a.run({"default"}).out);
  EXPECT_EQ("fax\n", b.run({"default"}).out);
  EXPECT_EQ(0, a.stop());
  EXPECT_EQ(0, b.stop());
}

TEST(SimHarnessTest, ServerEndsWithTheHarness) {
  int port = 0;
  {
    SimHarness sim;
    ASSERT_TRUE(sim.start());
    port = sim.port();
  }
  EXPECT_TRUE(no_children_left());
  SimHarness other;
  const RunResult r = other.run({"-H", "127.0.0.1:" + std::to_string(port), "default"});
  EXPECT_EQ("tqxadmin: Server on 127.0.0.1 not running\n", r.err);
}

// A case whose expectations fail still stops its server.
TEST(SimHarnessTest, FailingCaseLeavesNoServer) {
  const E2eCase wrong = {"Wrong", {{{"default"}, "tty1\n"}}};
  EXPECT_NONFATAL_FAILURE(run_e2e_case(wrong, {}), "tty1");
  EXPECT_TRUE(no_children_left());
}

TEST(SimHarnessTest, ServerThatCannotStartFailsTheTest) {
  SimHarness sim;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(sim.start({.faults = "bogus\n"})), "unknown directive bogus");
  EXPECT_EQ(-1, sim.stop());
  EXPECT_TRUE(no_children_left());
}

TEST(SimHarnessTest, StopReportsTheServersExit) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  EXPECT_EQ(0, sim.stop());
  EXPECT_EQ(-1, sim.stop());
  EXPECT_TRUE(sim.start());
}

TEST(SimHarnessTest, EmptyInstallationServesNothing) {
  SimHarness sim(SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  EXPECT_TRUE(std::filesystem::is_directory(sim.installation() / "lib"));
  EXPECT_FALSE(std::filesystem::exists(sim.system_ini()));
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(sim.start()), "no installation to serve");
}

}  // namespace
