// The server log operations on real files of a temporary installation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/handlers.h"

namespace {

namespace fs = std::filesystem;

class LogHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st_.home = fs::temp_directory_path() / ("tqxsim-l-" + std::to_string(::getpid()));
    fs::remove_all(st_.home);
    fs::create_directories(cm_path_logs_dir(st_.home));
  }
  void TearDown() override { fs::remove_all(st_.home); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(cm_path_logs_dir(st_.home)) / name, std::ios::binary) << text;
  }

  // The lines of one read joined by "|", then "@" and the offset after them.
  std::string get(const char* name, int32_t offset, int32_t count = 25) {
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Char(req.get(), "argchr1", name);
    if (offset != -1) Tqx_Set_Long(req.get(), "arglong", offset);
    Tqx_Set_Word(req.get(), "argword", count);
    SimReply r = sim_dispatch(st_, ADM_LOGGET, req.get());
    if (r.result != SIM_OK) return "error: " + r.errmsg;
    std::string out;
    for (const TqxObj* line : TqxItems(Tqx_Get_List(r.obj.get(), "loglines"))) {
      out += (out.empty() ? "" : "|") + sim_text(line, "text");
    }
    return out + "@" + std::to_string(Tqx_Get_Long(r.obj.get(), "logsize"));
  }

  SimState st_;
};

TEST_F(LogHandlersTest, ReadsByOffset) {
  write("a.log", "one\ntwo\nthree\nfour");
  EXPECT_EQ("one|two@8", get("a.log", 0, 2));
  EXPECT_EQ("three|four@18", get("a.log", 8));  // the last line is sent without its end
  EXPECT_EQ("@18", get("a.log", 18));
  EXPECT_EQ("one|two|three|four@18", get("a.log", 40));  // a log cycled since: from its start
  EXPECT_EQ("error: Invalid offset -2", get("a.log", -2));
  EXPECT_EQ("error: Log file ../a.log does not exist", get("../a.log", 0));
  EXPECT_EQ("error: Log file b.log does not exist", get("b.log", 0));
  EXPECT_EQ("error: No log file specified", get("", 0));
}

// A line longer than a text field holds comes in pieces, each a line.
TEST_F(LogHandlersTest, LongLinesInPieces) {
  write("a.log", std::string(300, 'x') + "\nend\n");
  EXPECT_EQ(std::string(255, 'x') + "|" + std::string(45, 'x') + "|end@305", get("a.log", 0));
  EXPECT_EQ(std::string(255, 'x') + "@255", get("a.log", 0, 1));
}

// Following starts with the last ten lines.
TEST_F(LogHandlersTest, FollowingStartsNearTheEnd) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "l" + std::to_string(i) + "\n";
  write("a.log", text);
  EXPECT_EQ("l3|l4|l5|l6|l7|l8|l9|l10|l11|l12@" + std::to_string(text.size()), get("a.log", -1));
  write("b.log", "");
  EXPECT_EQ("@0", get("b.log", -1));
}

// Cycling keeps five old copies of each log, the newest numbered 0.
TEST_F(LogHandlersTest, CycleKeepsNumberedCopies) {
  for (int i = 0; i < 7; ++i) {
    write("a.log", "cycle " + std::to_string(i) + "\n");
    ASSERT_EQ(SIM_OK, sim_dispatch(st_, ADM_LOGCLR, nullptr).result);
  }
  const fs::path dir = cm_path_logs_dir(st_.home);
  EXPECT_EQ(0u, fs::file_size(dir / "a.log"));
  EXPECT_EQ("cycle 6@8", get("a-0.log", 0));
  EXPECT_EQ("cycle 1@8", get("a-5.log", 0));
  EXPECT_FALSE(fs::exists(dir / "a-6.log"));

  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Bool(req.get(), "argbool", 1);
  SimReply r = sim_dispatch(st_, ADM_LOGLST, req.get());
  ASSERT_EQ(SIM_OK, r.result);
  ASSERT_EQ(7, Tqx_Bcount(r.obj.get()));
  const TqxObj* first = Tqx_Bnthid(r.obj.get(), 0);
  EXPECT_EQ("a-0.log", sim_text(first, "rname"));
  EXPECT_EQ("log file (copy 0)", sim_text(first, "rdesc"));
  EXPECT_EQ(1, Tqx_Get_Word(first, "rtype"));
}

}  // namespace
