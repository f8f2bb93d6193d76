// The simulated server's cover pages: listed by owner, repaired in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/covers.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace fs = std::filesystem;

namespace {

// Builds an obj-reqadm with argchr1 set to name and argenum to kind; a null name makes cvr_fix
// answer "No cover page specified", as the last test checks.
TqxPtr request(const char* name, int32_t kind = -1) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Char(req.get(), "argchr1", name);
  Tqx_Set_Enum(req.get(), "argenum", kind);
  return req;
}

class SimCoverTest : public SimHomeTest {
 protected:
  // The list the caller gets, as "name:rtype ...".
  std::string covers(const char* caller) {
    st_.caller = caller;
    // rtype is 0 for the system's pages and 1 for the caller's own, as the expectations below
    // show; each item becomes name:rtype followed by a space.
    SimReply r = run(ADM_RESLST, request(nullptr, kLstCovers));
    std::string out;
    for (const TqxObj* c : TqxItems(r.obj.get())) out += sim_text(c, "rname") + ":" + std::to_string(Tqx_Get_Word(c, "rtype")) + " ";
    return out;
  }
  std::string fix(const char* caller, const char* name) {
    st_.caller = caller;
    // A reply of SIM_OK reads as "done" and any other as its errmsg, so each test compares one
    // string.
    SimReply r = run(ADM_CVRFIX, request(name));
    return r.result == SIM_OK ? "done" : r.errmsg;
  }
  fs::path system(const char* name) { return fs::path(sim_cover_dir(home_, "")) / (std::string(name) + ".cvr"); }
};

TEST_F(SimCoverTest, EachCallerSeesTheSystemsAndItsOwn) {
  // The administrator and an empty caller see just the four system pages, while alice and bob see
  // those and then their own.
  EXPECT_EQ("memo:0 oldstyle:0 standard:0 urgent:0 ", covers("telqor"));
  EXPECT_EQ("memo:0 oldstyle:0 standard:0 urgent:0 offer:1 personal:1 ", covers("alice"));
  EXPECT_EQ("memo:0 oldstyle:0 standard:0 urgent:0 notes:1 ", covers("bob"));
  EXPECT_EQ("memo:0 oldstyle:0 standard:0 urgent:0 ", covers(""));
}

TEST_F(SimCoverTest, RepairRewritesTheFile) {
  // Caller and page names match in any case, and a second repair leaves the write time unchanged,
  // so a sound file is not rewritten.
  EXPECT_EQ("done", fix("TELQOR", "MEMO"));
  EXPECT_EQ("Internal memo\nTo: @TO@\nFrom: @FROM@\n", slurp(system("memo")));
  const fs::file_time_type fixed = fs::last_write_time(system("memo"));
  EXPECT_EQ("done", fix("telqor", "memo"));
  EXPECT_EQ(fixed, fs::last_write_time(system("memo")));  // nothing left to mend

  const std::string damaged = slurp(system("oldstyle"));
  // A damaged page fails with the reason and keeps its bytes; an empty file made in the system
  // directory is found by cvr_fix and refused as empty.
  EXPECT_EQ("Cover page oldstyle is damaged: unterminated tag on line 2", fix("telqor", "oldstyle"));
  EXPECT_EQ(damaged, slurp(system("oldstyle")));
  std::ofstream(system("blank"));
  EXPECT_EQ("Cover page blank is empty", fix("telqor", "blank"));
}

TEST_F(SimCoverTest, UsersRepairOnlyTheirOwn) {
  // A non-administrator searches only its own pages and an administrator only the system's, so
  // alice cannot reach memo, and neither bob nor telqor reaches alice's offer.
  EXPECT_EQ("done", fix("alice", "offer"));
  EXPECT_EQ("Cover page memo does not exist", fix("alice", "memo"));
  EXPECT_EQ("Cover page offer does not exist", fix("bob", "offer"));
  EXPECT_EQ("Cover page offer does not exist", fix("telqor", "offer"));
  EXPECT_EQ("No cover page specified", fix("telqor", nullptr));
}

}  // namespace
