// The reads of the logs on the wire: the listings of the fax logs ask page by
// page with the read commands, a server log is read by offsets, and a log
// followed shows the lines appended between two reads until a read fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim_harness.h"

namespace {

// The texts of the elements named in each recorded request of a command
// type, joined by "/" per request: "pbc-last/0" for rcmd and seqno.
std::vector<std::string> asked(const SimHarness& sim, const std::string& cmdtype,
                               const std::vector<std::string>& elements) {
  std::vector<std::string> out;
  for (const std::string& req : sim.requests()) {
    if (req.find("<cmdtype>" + cmdtype + "</cmdtype>") == std::string::npos) continue;
    std::string line;
    for (const std::string& e : elements) {
      std::smatch m;
      const std::regex re("<" + e + ">([^<]*)</" + e + ">");
      line += (line.empty() ? "" : "/") + (std::regex_search(req, m, re) ? m[1].str() : std::string("-"));
    }
    out.push_back(line);
  }
  return out;
}

using Reads = std::vector<std::string>;

// The sample installation's administrator, who sees every request.
const std::vector<std::string> kAdmin = {"ZEMUSER=telqor"};

TEST(LogReads, OlogNewestFirstPageByPage) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"dbs", "olog-list"}, {}, kAdmin).status);
  EXPECT_EQ((Reads{"pbc-last/0/25", "pbc-prev/108/25", "pbc-prev/101/25"}),
            asked(sim, "adm-dbsoll", {"rcmd", "seqno", "num"}));
}

TEST(LogReads, OlogGroupsOldestFirstByGroupNumber) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"dbs", "olog-list", "-g", "-r"}, {}, kAdmin).status);
  EXPECT_EQ((Reads{"pbc-first/0/req-group", "pbc-next/141/req-group"}),
            asked(sim, "adm-dbsoll", {"rcmd", "seqno", "reqtype"}));
}

TEST(LogReads, IlogOldestFirstPageByPage) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"dbs", "ilog-list", "-r", "-a"}, {}, kAdmin).status);
  EXPECT_EQ((Reads{"pbc-first/0/true", "pbc-next/25/true", "pbc-next/28/true"}),
            asked(sim, "adm-dbsill", {"rcmd", "seqno", "all"}));
}

// Members are asked one by one until the server has no more.
TEST(LogReads, GroupMembersOneByOne) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  EXPECT_EQ(0, sim.run({"dbs", "olog-list", "-G", "g-135"}, {}, kAdmin).status);
  EXPECT_EQ((Reads{"135/req-group/1", "135/req-group/2", "135/req-group/3"}),
            asked(sim, "adm-dbsoex", {"seqno", "reqtype", "memno"}));
}

// A log of 30 lines (1755 bytes): 25 from offset 0, 5 from where they ended
// (byte 1462), and a read from the end that brings nothing.
TEST(LogReads, ServerLogByOffsets) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  const RunResult r = sim.run({"log", "sched.log"}, {}, kAdmin);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(30, std::count(r.out.begin(), r.out.end(), '\n'));
  EXPECT_EQ((Reads{"sched.log/0/25", "sched.log/1462/25", "sched.log/1755/25"}),
            asked(sim, "adm-logget", {"argchr1", "arglong", "argword"}));
}

bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// "-f 0" follows every second: the server starts it at the end of the log,
// lines appended meanwhile follow, and a read that fails ends it.
TEST(LogReads, FollowSeesAppendedLinesUntilAReadFails) {
  SimHarness sim;
  ASSERT_TRUE(sim.start({.record = true}));
  const std::filesystem::path log = sim.installation() / "spool" / "logs" / "admin.log";
  RunResult r;
  std::thread follower([&] { r = sim.run({"log", "-f", "0", "admin.log"}, {}, kAdmin); });
  const bool first = wait_for([&] { return !sim.responses().empty(); });
  std::ofstream(log, std::ios::app)
      << "2026/01/05 10:00:00 telqor: device tty3 enabled\n2026/01/05 10:00:05 telqor: class spare updated\n";
  // The read from the new end brings nothing: the follower then sleeps for a
  // second, and the server stops meanwhile, so that its next read fails.
  const std::string at_end = "<arglong>" + std::to_string(std::filesystem::file_size(log)) + "</arglong>";
  const bool seen = wait_for([&] {
    const std::vector<std::string> requests = sim.requests();
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&](const std::string& req) { return req.find(at_end) != std::string::npos; });
    return it != requests.end() && sim.responses().size() > static_cast<std::size_t>(it - requests.begin());
  });
  sim.stop();
  follower.join();
  ASSERT_TRUE(first && seen);
  EXPECT_EQ(
      "2026/01/05 09:05:10 telqor: device tty3 disabled: modem replaced\n"
      "2026/01/05 10:00:00 telqor: device tty3 enabled\n2026/01/05 10:00:05 telqor: class spare updated\n",
      r.out);
  EXPECT_EQ("tqxadmin: Server on 127.0.0.1 not running\n", r.err);
  EXPECT_EQ(1, r.status);
  const Reads reads = asked(sim, "adm-logget", {"arglong"});
  ASSERT_LE(2u, reads.size());
  EXPECT_EQ("-", reads[0]);  // the server chooses where following starts
}

}  // namespace
