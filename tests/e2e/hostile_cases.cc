// The client against a hostile server: answers that never end, drip, nest
// without end, expand, carry terminal controls or have the wrong shape; a
// server that never answers and one that cannot be reached. Each ends in a
// clear error within its time bound, with the peak memory of the client
// bounded and nothing left in its receive directory.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

struct HostileCase {
  const char* name;
  std::string faults;
  std::vector<std::string> args;  // after -H 127.0.0.1:PORT; {PORT65536} is the port plus 65536
  std::string err;                // a pattern for the whole standard error
  int status;
  double min_seconds;
  double max_seconds;
  int signal = 0;
  int signal_after_ms = 0;
};

const std::string kTimedOut = "tqxadmin: Select on socket [0-9]+ timed out\n";
const std::string kAt = "tqxadmin: line [0-9]+: col [0-9]+: ";

const HostileCase kCases[] = {
    {"EndlessList", "endless\n", {"-Z", "MaxResponse=16m", "default"},
     kAt + "document exceeds the memory limit of 16777216 bytes\n", 1, 0, 30},
    {"DripWithTimeout", "drip 0.2\n", {"-Z", "Timeout=2", "default"}, kTimedOut, 1, 1.8, 8},
    {"DripWithoutTimeout", "drip 0.2\n", {"-Z", "MaxExchange=2", "default"}, kTimedOut, 1, 1.8, 8},
    {"SilentServer", "delay 60\n", {"-Z", "Timeout=2", "default"}, kTimedOut, 1, 1.8, 8},
    {"EndlessFile", "endless-file\n", {"-Z", "MaxRecvFiles=4m", "default"},
     "tqxadmin: temp file was not closed : line [0-9]+: col [0-9]+: received files exceed the limit of 4194304 bytes\n",
     1, 0, 30},
    {"EndlessFileTimeout", "endless-file\n", {"-Z", "Timeout=2", "default"},
     "tqxadmin: temp file was not closed : Select on socket [0-9]+ timed out\n", 1, 1.8, 8},
    {"DeepNesting", "deep\n", {"default"}, kAt + "element deep nested too deeply\n", 1, 0, 10},
    {"EntityExpansion", "entities\n", {"default"}, kAt + "entity declarations are not accepted\n", 1, 0, 10},
    {"ControlCharactersInErrmsg", "ctlmsg\n", {"default"},
     "tqxadmin: Disk full\\?All is well\\?2J\\?31mred\\?\\?end\n", 1, 0, 10},
    {"HugeAnswerToDefault", "huge 200000\n", {"default"}, "tqxadmin: Unexpected response from server: obj-list\n", 1,
     0, 10},
    {"PortCutTo16Bits", "", {"-H", "127.0.0.1:{PORT65536}", "default"},
     "tqxadmin: Invalid port \"[0-9]+\" in \"127.0.0.1:[0-9]+\": a port is a number from 1 to 65535\n", 1, 0, 10},
    {"InterruptedWhileReceiving", "endless-file\n", {"default"}, "", 128 + SIGINT, 0.5, 8, SIGINT, 1000},
    {"TerminatedWhileReceiving", "endless-file\n", {"default"}, "", 128 + SIGTERM, 0.5, 8, SIGTERM, 1000},
};

// Peak memory allowed to any of the runs: the limits above and the
// sanitizers' own overhead, far below what the hostile answers would make
// the client hold without its bounds.
constexpr long kMaxRssKb = 300 * 1024;

// What the client left under its temporary directory: received files and
// receive directories, which must all be gone.
std::vector<std::string> left_behind(const fs::path& temp) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(temp, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    out.push_back(it->path().string());
  }
  return out;
}

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, EndsInAClearErrorWithinItsBounds) {
  const HostileCase& c = GetParam();
  SimHarness sim;
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(sim.start({.faults = c.faults}));
  std::vector<std::string> args = c.args;
  for (std::string& a : args) a = replace_all(a, "{PORT65536}", std::to_string(sim.port() + 65536));
  RunSpec spec = sim.spec(args);
  spec.signal = c.signal;
  spec.signal_after_ms = c.signal_after_ms;
  const RunResult r = run_program(spec);
  EXPECT_EQ("", r.out);
  EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
  EXPECT_EQ(c.status, r.status);
  EXPECT_GE(r.seconds, c.min_seconds);
  EXPECT_LE(r.seconds, c.max_seconds);
  EXPECT_LT(r.max_rss_kb, kMaxRssKb);
  EXPECT_EQ(std::vector<std::string>{}, left_behind(sim.root() / "temp"));
  std::printf("%s: status %d, %.2f s, peak %ld KiB\n", c.name, r.status, r.seconds, r.max_rss_kb);
  // The server is none the worse for it.
  const RunResult next = sim.run({"default"});
  EXPECT_EQ("fax\n", next.out);
  EXPECT_EQ(0, sim.stop());
}

std::string case_name(const ::testing::TestParamInfo<HostileCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(hostile, Hostile, ::testing::ValuesIn(kCases), case_name);

// A listing whose response breaks off prints nothing of it: the entries
// that arrived before the break are held back, and the command fails with
// the reader's message.
TEST(HostileListing, ABrokenOffListPrintsNothing) {
  const struct {
    std::string faults;
    std::vector<std::string> args;
  } cases[] = {
      {"ok\ntruncate\n", {"device", "-l"}},
      {"ok\ntruncate\n", {"device", "-l", "-F", "json"}},
      {"ok\ngarbage\n", {"device", "-l", "-F", "csv"}},
      {"truncate\n", {"list"}},
      {"ok\ntruncate\n", {"list"}},
      {"ok\ntruncate\n", {"user", "-l"}},
      {"ok\ntruncate\n", {"user", "-l", "-F", "xml", "-f", "cli,usr"}},
      {"ok\ntruncate\n", {"list-user", "-F", "json"}},
  };
  for (const auto& c : cases) {
    SimHarness sim;
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(sim.start({.faults = c.faults}));
    const RunResult r = sim.run(c.args);
    EXPECT_EQ("", r.out) << c.faults << c.args[0];
    EXPECT_TRUE(std::regex_match(r.err, std::regex("tqxadmin: (line [0-9]+: col [0-9]+: .*|Empty input stream)\n")))
        << r.err;
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(0, sim.stop());
  }
}

// A connection that is never completed (the server's queue is full and it
// drops the client's SYN, as a host that does not answer would): the client
// gives up at its time-out instead of waiting minutes for the kernel.
TEST(HostileConnect, AConnectionThatNeverCompletes) {
  SimHarness sim(SimInstallation::kEmpty);
  ASSERT_TRUE(sim.ok());
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  ASSERT_EQ(0, ::listen(listener, 0));
  ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len));
  const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(0, ::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  const std::string host = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  const RunResult r = sim.run({"-H", host, "-Z", "Timeout=2", "default"});
  ::close(filler);
  ::close(listener);
  EXPECT_EQ("tqxadmin: Connect error to host 127.0.0.1: Connection timed out\n", r.err);
  EXPECT_EQ(1, r.status);
  EXPECT_GE(r.seconds, 1.8);
  EXPECT_LE(r.seconds, 8);
}

}  // namespace
