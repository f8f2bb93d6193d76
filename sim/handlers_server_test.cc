// The server operations of the simulated server, run on a sample
// installation of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/cm_jobst.h"
#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/dirlist.h"
#include "sim/discovery.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"
#include "util/kut_env.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test works on a fresh copy of the sample installation provided by SimHomeTest, through st_,
// run and args.
class ServerOpsTest : public SimHomeTest {
 protected:
  void SetUp() override {
    SimHomeTest::SetUp();
    // With no delay, start and stop take effect at once unless a test sets its own delay.
    st_.sched.delay = 0ms;
  }
  void TearDown() override {
    // Clears the fixed clock that tests set with sim_set_clock so it does not carry into the next
    // test.
    sim_set_clock(-1);
    SimHomeTest::TearDown();
  }

  // 1 while the scheduler counts as running, 0 otherwise.
  int32_t check() { return Tqx_Get_Bool(run(ADM_SRVCHECK).obj.get(), "argbool"); }
  // index is the daemon's table position, passed as text. The node defaults to the server's own,
  // and any failed read is reported as a test failure.
  int32_t level(const char* index, const char* node = "") {
    SimReply r = run(ADM_SRVGDB, args({{"argword", index}, {"argchr1", node}}));
    EXPECT_EQ(SIM_OK, r.result) << r.errmsg;
    return Tqx_Get_Bool(r.obj.get(), "argbool");
  }
  // Collects the file names of one directory block in the order the listing returned them.
  std::vector<std::string> names(const TqxObj* dblk) {
    std::vector<std::string> out;
    for (const TqxObj* f : TqxItems(Tqx_Get_List(dblk, "fblks"))) out.push_back(Tqx_Get_Char(f, "filename"));
    return out;
  }
};

// Start and stop take the scheduler's delay: the check says running while
// the server stops, and not running while it starts.
TEST_F(ServerOpsTest, StartAndStopTakeTheDelay) {
  // A 300 ms delay; the 400 ms sleeps below are enough to let each change complete.
  st_.sched.delay = 300ms;
  sim_set_clock(1767614400);
  EXPECT_EQ(1, check());
  ASSERT_EQ(SIM_OK, run(ADM_SRVSTOP, args({{"argchr2", "maintenance"}, {"argword", "60"}})).result);
  // While a stop is pending the server still counts as running.
  EXPECT_EQ(1, check());
  // A second stop and a start are both refused while the first stop is in progress.
  EXPECT_EQ("Server is stopping", run(ADM_SRVSTOP, args({})).errmsg);
  EXPECT_EQ("Server is stopping", run(ADM_SRVSTART, args({})).errmsg);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(0, check());
  // Once stopped, startup reads -1.
  EXPECT_EQ(-1, Tqx_Get_Time(run(ADM_SRVINFO).obj.get(), "startup"));
  EXPECT_EQ("Server is stopped", run(ADM_SRVSTOP, args({})).errmsg);

  // The text "true" reaches srv_start as argbool 1, so the server starts in debug mode.
  ASSERT_EQ(SIM_OK, run(ADM_SRVSTART, args({{"argbool", "true"}})).result);
  EXPECT_EQ(0, check());
  // The state reads 1 while starting and 3 once the delay has passed.
  EXPECT_EQ(1, Tqx_Get_Word(run(ADM_SRVINFO).obj.get(), "state"));
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(1, check());
  SimReply info = run(ADM_SRVINFO);
  EXPECT_EQ(3, Tqx_Get_Word(info.obj.get(), "state"));
  EXPECT_EQ(1767614400, Tqx_Get_Time(info.obj.get(), "startup"));
  // The sample installation holds 5 devices and 7 destinations.
  EXPECT_STREQ("simulated server: 5 devices, 7 destinations, debug mode", Tqx_Get_Char(info.obj.get(), "runinfo"));

  const std::string log = slurp(fs::path(cm_path_logs_dir(home_)) / "zemsrv.log");
  // Log lines carry the fixed clock's time, so their text can be matched exactly.
  EXPECT_NE(std::string::npos, log.find("01/05 12.00.00.000: server stopping within 60 seconds: maintenance\n")) << log;
  EXPECT_NE(std::string::npos, log.find("01/05 12.00.00.000: server starting in debug mode\n")) << log;
}

// Debug levels are kept per daemon and node, in the state file; the set code
// is a mask of daemons and the read code a daemon's position.
TEST_F(ServerOpsTest, DebugLevels) {
  EXPECT_EQ(0, level("6"));
  // Position 7 is the mail sender, which the sample's state already sets to level 2.
  EXPECT_EQ(2, level("7"));  // the sample's mail sender
  // Mask 64 names only the fax scheduler, at position 6.
  ASSERT_EQ(SIM_OK, run(ADM_SRVDEBUG, args({{"argword", "64"}, {"argbool", "5"}})).result);
  ASSERT_EQ(SIM_OK, run(ADM_SRVDEBUG, args({{"argword", "64"}, {"argchr1", "node2"}, {"argbool", "3"}})).result);
  EXPECT_EQ(5, level("6"));
  // The node lookup ignores case: "NODE2" finds the level set for "node2".
  EXPECT_EQ(3, level("6", "NODE2"));
  EXPECT_EQ(0, level("5"));
  SimState saved;
  std::string err;
  ASSERT_EQ(0, sim_state_load(home_, saved, err)) << err;
  // Three entries persist: the sample's mail sender, the local fax level and the fax level for
  // node2.
  EXPECT_EQ(3u, saved.debug.size());

  // The mask of "net" (112) names the login server, command server and fax
  // scheduler.
  ASSERT_EQ(SIM_OK, run(ADM_SRVDEBUG, args({{"argword", "112"}, {"argbool", "1"}})).result);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 2}),
            (std::vector<int32_t>{level("0"), level("1"), level("2"), level("3"), level("4"), level("5"), level("6"),
                                  level("7")}));
  // 33023 is 255 + 32768, every daemon except fim. Level 0 removes each local entry, while the
  // node2 entry has a different node and survives.
  ASSERT_EQ(SIM_OK, run(ADM_SRVDEBUG, args({{"argword", "33023"}, {"argbool", "0"}})).result);
  for (const char* i : {"0", "1", "2", "3", "4", "5", "6", "7"}) EXPECT_EQ(0, level(i)) << i;
  EXPECT_EQ(3, level("6", "node2"));

  // With no level argument, the request is refused as an invalid level.
  EXPECT_EQ("Invalid debug level", run(ADM_SRVDEBUG, args({{"argword", "64"}})).errmsg);
  // 256 matches no daemon bit.
  EXPECT_EQ("Invalid daemon mask 256", run(ADM_SRVDEBUG, args({{"argword", "256"}, {"argbool", "1"}})).errmsg);
  // 8 is past the eight readable positions.
  EXPECT_EQ("Invalid daemon 8", run(ADM_SRVGDB, args({{"argword", "8"}})).errmsg);
}

// The jobs of a state (the queued requests of the outbound log) go into a
// job status file in the spool, which the next request replaces; groups
// travel in the state itself.
TEST_F(ServerOpsTest, StateSections) {
  sim_set_clock(1767614400);
  // A mask of 0 returns only the header fields; every section below is absent.
  SimReply r = run(ADM_SRVSTATE, args({}));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  const TqxObj* state = r.obj.get();
  EXPECT_EQ(3, Tqx_Get_Word(state, "state"));
  EXPECT_EQ(1767614400, Tqx_Get_Time(state, "schedtime"));
  for (const char* f : {"devlist", "queuelist", "grplist"}) EXPECT_EQ(nullptr, Tqx_Get_List(state, f)) << f;
  EXPECT_EQ(nullptr, Tqx_Get_Char(state, "frqfile"));
  EXPECT_EQ(nullptr, Tqx_Get_Char(state, "defq"));

  // 31 sets all five section bits.
  r = run(ADM_SRVSTATE, args({{"argword", "31"}}));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  state = r.obj.get();
  EXPECT_STREQ("fax", Tqx_Get_Char(state, "defq"));
  EXPECT_EQ(5, Tqx_Bcount(Tqx_Get_List(state, "devlist")));
  EXPECT_EQ(7, Tqx_Bcount(Tqx_Get_List(state, "queuelist")));
  EXPECT_EQ(2, Tqx_Bcount(Tqx_Get_List(state, "grplist")));
  const std::string first = Tqx_Get_Char(state, "frqfile");
  EXPECT_EQ(fs::path(cm_path_temp_dir(home_)), fs::path(first).parent_path());
  int count = 0;
  // The sample's outbound log holds ten queued jobs.
  std::vector<CmJob> jobs = cm_fil_to_jobs(first, 1767614400, count);
  ASSERT_EQ(10, count);
  EXPECT_EQ(128, jobs[0].seqno);
  EXPECT_EQ(135, jobs[3].gseqno);
  EXPECT_EQ(138, jobs[9].seqno);

  // The queues bit alone also brings the device list and a new job file, and the previous file is
  // removed.
  r = run(ADM_SRVSTATE, args({{"argword", "2"}}));
  EXPECT_NE(nullptr, Tqx_Get_List(r.obj.get(), "devlist"));
  EXPECT_NE(nullptr, Tqx_Get_Char(r.obj.get(), "frqfile"));
  EXPECT_FALSE(fs::exists(first));
}

TEST_F(ServerOpsTest, DirectoryListing) {
  const fs::path temp = cm_path_temp_dir(home_);
  // tqxsim-request is a scratch directory that recursive listings leave out; kept is an ordinary
  // directory and is listed.
  fs::create_directories(temp / "tqxsim-request");
  fs::create_directories(temp / "kept");
  // A link out of the installation, used to check that links are neither followed nor accepted as
  // a listing root.
  fs::create_symlink("/etc", fs::path(home_) / "spool" / "etc-link");
  sim_set_clock(1767614400);

  // A directory of the test's own: three files of distinct sizes and a
  // subdirectory.
  const fs::path own = fs::path(home_) / "spool" / "in" / "listing";
  fs::create_directories(own / "sub" / "deeper");
  for (const auto& [name, size] : {std::pair{"a.log", 3}, {"bb.log", 30}, {"c.log", 300}}) {
    std::ofstream(own / name) << std::string(size, 'x');
  }

  std::string err;
  // Sorted by size, largest first, with the subdirectory ahead of the three files.
  TqxPtr node = sim_dir_list(home_, "spool/in/listing", SIM_DIR_BY_SIZE | SIM_DIR_DESCENDING, false, sim_now(), err);
  ASSERT_TRUE(node) << err;
  const TqxObj* dblks = Tqx_Get_List(node.get(), "dblks");
  ASSERT_EQ(1, Tqx_Bcount(dblks));
  EXPECT_EQ((std::vector<std::string>{"sub", "c.log", "bb.log", "a.log"}), names(Tqx_Bitem(dblks)));
  // The reply names the directory by its full path, and logtime is the clock value that was passed
  // in.
  EXPECT_EQ(own.string(), Tqx_Get_Char(node.get(), "pathname"));
  EXPECT_EQ(1, Tqx_Get_Word(node.get(), "numdirs"));
  EXPECT_EQ(3, Tqx_Get_Word(node.get(), "numfiles"));
  EXPECT_EQ(1767614400, Tqx_Get_Time(node.get(), "logtime"));
  // An absolute path inside the installation, with a trailing slash, is accepted. Sorting by name
  // puts "sub" after the files here.
  node = sim_dir_list(home_, own.string() + "/", SIM_DIR_BY_NAME, false, 0, err);
  ASSERT_TRUE(node) << err;
  EXPECT_EQ((std::vector<std::string>{"a.log", "bb.log", "c.log", "sub"}),
            names(Tqx_Bitem(Tqx_Get_List(node.get(), "dblks"))));

  // Recursive: every directory in pre-order at its depth; links are not
  // followed and the server's scratch directories are left out.
  auto tree_of = [&](const std::string& dir) {
    std::vector<std::string> tree;
    node = sim_dir_list(home_, dir, SIM_DIR_BY_NAME, true, 0, err);
    EXPECT_TRUE(node) << err;
    for (const TqxObj* d : TqxItems(Tqx_Get_List(node.get(), "dblks"))) {
      tree.push_back(std::to_string(Tqx_Get_Word(d, "depth")) + " " +
                     fs::path(Tqx_Get_Char(d, "pathname")).lexically_relative(home_).string());
    }
    return tree;
  };
  // Each directory appears in pre-order with its depth below the requested root.
  EXPECT_EQ((std::vector<std::string>{"0 spool/in/listing", "1 spool/in/listing/sub", "2 spool/in/listing/sub/deeper"}),
            tree_of("spool/in/listing"));
  const std::vector<std::string> tree = tree_of("spool");
  auto has = [&tree](const std::string& entry) { return std::find(tree.begin(), tree.end(), entry) != tree.end(); };
  EXPECT_TRUE(has("0 spool"));
  EXPECT_TRUE(has("2 spool/temp/kept"));
  EXPECT_FALSE(has("2 spool/temp/tqxsim-request"));
  EXPECT_FALSE(has("1 spool/etc-link"));
  const TqxObj* spool = Tqx_Bitem(Tqx_Get_List(node.get(), "dblks"));
  for (const TqxObj* f : TqxItems(Tqx_Get_List(spool, "fblks"))) {
    if (std::string(Tqx_Get_Char(f, "filename")) != "etc-link") continue;
    // The link is listed as a file entry of type 8 and carries its target in linkname.
    EXPECT_EQ(8, Tqx_Get_Word(f, "ftype"));
    EXPECT_STREQ("/etc", Tqx_Get_Char(f, "linkname"));
  }

  const struct {
    std::string path;
    int32_t sort;
    std::string message;
  } refused[] = {
      {"/etc", 0, "Directory /etc is not in the server's installation"},
      {"../..", 0, "Directory " + home_ + "/../.. is not in the server's installation"},
      {"spool/etc-link", 0, "Directory " + home_ + "/spool/etc-link is not in the server's installation"},
      {"nosuch", 0, "Cannot open directory " + home_ + "/nosuch: No such file or directory"},
      {"spool/logs/fax.log", 0, home_ + "/spool/logs/fax.log is not a directory"},
      {"spool", 8, "Invalid sort key 8"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(sim_dir_list(home_, c.path, c.sort, false, 0, err)) << c.path;
    EXPECT_EQ(c.message, err);
  }
}

TEST_F(ServerOpsTest, PortsDaemonsAndDiscovery) {
  SimReply r = run(ADM_SRVPRT);
  std::vector<std::string> ports;
  for (const TqxObj* p : TqxItems(r.obj.get())) {
    ports.push_back(std::string(Tqx_Get_Char(p, "rname")) + "=" + Tqx_Get_Char(p, "rdesc"));
  }
  // The sample's three devices occupy the first three serial ports, and the fourth is free.
  EXPECT_EQ((std::vector<std::string>{"/dev/ttyS0=in use by tty1", "/dev/ttyS1=in use by tty2",
                                      "/dev/ttyS2=in use by tty3", "/dev/ttyS3=free"}),
            ports);

  const std::string host = Kut_get_hostname();
  // When stopped, the answer keeps the host and leading fields but empties the trailing four.
  EXPECT_EQ(host + ":6.1.0:447:10:8:2:1", sim_discovery_answer(st_));
  ASSERT_EQ(SIM_OK, run(ADM_SRVSTOP, args({})).result);
  EXPECT_EQ(host + ":6.1.0:447::::", sim_discovery_answer(st_));
  r = run(ADM_SRVLIST);
  // One entry per daemon, ten in all.
  ASSERT_EQ(10, Tqx_Bcount(r.obj.get()));
  EXPECT_STREQ("fax scheduler, stopped", Tqx_Get_Char(Tqx_Bitem(Tqx_Bnth(r.obj.get(), 6)), "tagvalue"));
  EXPECT_STREQ("mail sender, stopped, debug level 2", Tqx_Get_Char(Tqx_Bitem(Tqx_Bnth(r.obj.get(), 7)), "tagvalue"));
  // The admin server still reports running after the stop.
  EXPECT_STREQ("admin server, running", Tqx_Get_Char(Tqx_Bitem(Tqx_Bnth(r.obj.get(), 8)), "tagvalue"));
}

}  // namespace
