// The simulated server's users: what each operation does to the state, the
// state file and the user database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cm_fld.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/users.h"
#include "sim/sim_test_home.h"

namespace {

// A null argchr1 leaves the field unset, which the user operations answer with "No user
// specified".
TqxPtr request(const char* argchr1, TqxPtr obj = nullptr) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  if (argchr1 != nullptr) Tqx_Set_Char(req.get(), "argchr1", argchr1);
  if (obj) Tqx_Set_Obj(req.get(), "argvobj", std::move(obj));
  return req;
}

// Each field is set as text by name, so enum fields such as usertype or inherit are written as
// "inh-dynamic" and the like.
TqxPtr user(const char* id, std::initializer_list<std::pair<const char*, const char*>> fields = {}) {
  TqxPtr u(Tqx_Build_Obj("obj-user"));
  Tqx_Set_Char(u.get(), "clientid", id);
  for (const auto& [name, value] : fields) Tqx_Set(u.get(), name, value);
  return u;
}

// Builds a raw bag of directory changes (rtype 0 adds, 1 removes); callers wrap it in TqxPtr at
// once, and an empty list gives nullptr.
TqxObj* dirs(std::initializer_list<std::pair<const char*, int>> changes) {
  TqxObj* bag = nullptr;
  for (const auto& [name, type] : changes) {
    TqxObj* r = Tqx_Build_Obj("obj-resource");
    Tqx_Set_Char(r, "rname", name);
    Tqx_Set_Word(r, "rtype", type);
    bag = Tqx_Bappend(bag, Tqx_Bnew(r));
  }
  return bag;
}

std::string text(const TqxObj* obj, const char* field) {
  char buf[TQX_BUFSZ];
  // An unset field reads as null and comes back as "", so the checks cannot tell unset from empty.
  const char* v = Tqx_Get(obj, field, buf);
  return v != nullptr ? v : "";
}

class SimUsersTest : public SimHomeTest {
 protected:
  // The user as the user database holds it after the last save.
  TqxPtr stored(const char* id) {
    std::string err;
    // Reads the user database, not st_; a missing user comes back null with err empty.
    TqxPtr u = sim_users_get(home_, id, err);
    EXPECT_EQ("", err);
    return u;
  }
};

TEST_F(SimUsersTest, AddGetDeleteReachTheDatabase) {
  // updflds and passwd "!" must not survive: the stored user has no updflds and an empty password.
  TqxPtr dave = user("dave", {{"username", "Dave Doe"}, {"passwd", "!"}, {"updflds", "..."}});
  // sales is added, while gone is removed from an empty list, so only sales is stored.
  Tqx_Set_List(dave.get(), "directories", TqxPtr(dirs({{"sales", 0}, {"gone", 1}})));
  ASSERT_EQ(SIM_OK, run(ADM_USRADD, request(nullptr, std::move(dave))).result);

  // Looked up as DAVE, and adding "Dave" below clashes with dave, so user ids match regardless of
  // case.
  TqxPtr got = stored("DAVE");
  ASSERT_NE(nullptr, got);
  EXPECT_EQ("Dave Doe", text(got.get(), "username"));
  EXPECT_EQ("", text(got.get(), "updflds"));
  EXPECT_EQ("", text(got.get(), "passwd"));  // "!": no password
  EXPECT_EQ("sales", cm_fld_dir_list(Tqx_Get_List(got.get(), "directories")));

  SimReply r = run(ADM_USRADD, request(nullptr, user("Dave")));
  EXPECT_EQ("User Dave already exists", r.errmsg);
  EXPECT_EQ("No user specified", run(ADM_USRADD, request(nullptr, user(""))).errmsg);
  EXPECT_EQ("No user specified", run(ADM_USRADD, request(nullptr)).errmsg);

  r = run(ADM_USRGET, request("dave"));
  ASSERT_EQ(SIM_OK, r.result);
  EXPECT_EQ("Dave Doe", text(r.obj.get(), "username"));

  ASSERT_EQ(SIM_OK, run(ADM_USRDEL, request("dave")).result);
  // The delete reaches the user database too.
  EXPECT_EQ(nullptr, stored("dave"));
  EXPECT_EQ("User dave does not exist", run(ADM_USRDEL, request("dave")).errmsg);
  EXPECT_EQ("User dave does not exist", run(ADM_USRGET, request("dave")).errmsg);
  EXPECT_EQ("No user specified", run(ADM_USRGET, request(nullptr)).errmsg);
}

TEST_F(SimUsersTest, UpdateHonoursTheUpdateString) {
  // Unmarked but set fields take the request's values, so bob now has coverpage old and language
  // german.
  ASSERT_EQ(SIM_OK, run(ADM_USRUPD, request(nullptr, user("bob", {{"coverpage", "old"}, {"language", "german"}})))
                        .result);
  // Marked: cvr cleared by its empty value. Unmarked and unset: language and
  // the user name keep the stored values. Unmarked but set: frname changes;
  // "!" clears.
  std::string upd;
  cm_fld_init(upd);
  std::string err;
  // Marks only cvr in the update string, so its empty value clears the stored coverpage.
  ASSERT_EQ(0, cm_fld_usr_set_val(upd, "cvr", '1', err));
  TqxPtr change = user("bob", {{"frname", "Robert"}, {"didext", "!"}, {"updflds", upd.c_str()}});
  Tqx_Set_List(change.get(), "directories", TqxPtr(dirs({{"sales", 0}})));
  ASSERT_EQ(SIM_OK, run(ADM_USRUPD, request(nullptr, std::move(change))).result);
  TqxPtr bob = stored("bob");
  ASSERT_NE(nullptr, bob);
  EXPECT_EQ("", text(bob.get(), "coverpage"));
  EXPECT_EQ("german", text(bob.get(), "language"));
  EXPECT_EQ("Bob Baker", text(bob.get(), "username"));
  EXPECT_EQ("Robert", text(bob.get(), "frname"));
  EXPECT_EQ("", text(bob.get(), "didext"));
  EXPECT_EQ("usr-ind", text(bob.get(), "usertype"));
  EXPECT_EQ("", text(bob.get(), "updflds"));
  EXPECT_EQ("sales", cm_fld_dir_list(Tqx_Get_List(bob.get(), "directories")));

  // Directory changes apply to the stored list; none leaves it.
  TqxPtr more = user("bob");
  // Trace: stored [sales]; support is added to give [sales, support]; SALES removes sales despite
  // the case, giving [support]; web is added, giving [support, web].
  Tqx_Set_List(more.get(), "directories", TqxPtr(dirs({{"support", 0}, {"SALES", 1}, {"web", 0}})));
  ASSERT_EQ(SIM_OK, run(ADM_USRUPD, request(nullptr, std::move(more))).result);
  // An update without directories leaves the stored list as it is.
  ASSERT_EQ(SIM_OK, run(ADM_USRUPD, request(nullptr, user("bob"))).result);
  EXPECT_EQ("support,web", cm_fld_dir_list(Tqx_Get_List(stored("bob").get(), "directories")));

  EXPECT_EQ("User nosuch does not exist", run(ADM_USRUPD, request(nullptr, user("nosuch"))).errmsg);
}

TEST_F(SimUsersTest, ListDidAndMasterProfile) {
  SimReply r = run(ADM_USRLIST, request(nullptr));
  ASSERT_EQ(SIM_OK, r.result);
  EXPECT_EQ(5, Tqx_Bcount(r.obj.get()));

  r = run(ADM_USRDID, request("202"));
  ASSERT_EQ(SIM_OK, r.result);
  EXPECT_EQ("bob", text(r.obj.get(), "clientid"));
  EXPECT_EQ("No user has DID extension 999", run(ADM_USRDID, request("999")).errmsg);

  ASSERT_EQ(SIM_OK, run(ADM_USRCKM, nullptr).result);
  // The second check finds the master profile and changes nothing.
  ASSERT_EQ(SIM_OK, run(ADM_USRCKM, nullptr).result);
  TqxPtr master = stored("-master-");
  ASSERT_NE(nullptr, master);
  EXPECT_EQ(kInhDynamic, Tqx_Get_Enum(master.get(), "inherit"));

  // The system user is listed only when the flag asks for it; a name and a
  // count narrow the list.
  TqxPtr req = request(nullptr);
  Tqx_Set_Bool(req.get(), "argbool", 1);
  // The system user (the master profile) makes 6.
  EXPECT_EQ(6, Tqx_Bcount(run(ADM_USRLIST, req).obj.get()));
  Tqx_Set_Bool(req.get(), "argbool", 0);
  EXPECT_EQ(5, Tqx_Bcount(run(ADM_USRLIST, req).obj.get()));
  Tqx_Set_Word(req.get(), "argword", 2);
  EXPECT_EQ(2, Tqx_Bcount(run(ADM_USRLIST, req).obj.get()));
  // argword 2 still applies, but only carol matches CAROL, regardless of case.
  Tqx_Set_Char(req.get(), "argchr1", "CAROL");
  r = run(ADM_USRLIST, req);
  ASSERT_EQ(1, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ("carol", text(Tqx_Bnthid(r.obj.get(), 0), "clientid"));
}

TEST_F(SimUsersTest, ProfileMergesTheParentChain) {
  ASSERT_EQ(SIM_OK, run(ADM_USRCKM, nullptr).result);
  std::string inh;
  std::string err;
  ASSERT_EQ(0, cm_fld_inh_list_fill(inh, "cvr,ret,fnm,lng", err));
  // team takes its cover page from the master profile and gives its language.
  ASSERT_EQ(SIM_OK, run(ADM_USRADD, request(nullptr, user("team", {{"inherit", "inh-dynamic"},
                                                                   {"inhflds", inh.c_str()},
                                                                   {"language", "french"},
                                                                   {"frname", "Team"}})))
                        .result);
  // The chain runs tom to team, and team, having no parentid, to the master profile.
  ASSERT_EQ(SIM_OK, run(ADM_USRADD, request(nullptr, user("tom", {{"inherit", "inh-dynamic"},
                                                                  {"inhflds", inh.c_str()},
                                                                  {"parentid", "team"},
                                                                  {"parentdirs", "yes"},
                                                                  {"retry", "mine"}})))
                        .result);
  SimReply r = run(ADM_USRPROF, request("tom"));
  ASSERT_EQ(SIM_OK, r.result);
  const TqxObj* tom = r.obj.get();
  // coverpage comes from the master profile through team; language and frname come from team;
  // retry stays tom's own.
  EXPECT_EQ("default", text(tom, "coverpage"));
  EXPECT_EQ("french", text(tom, "language"));
  EXPECT_EQ("Team", text(tom, "frname"));
  EXPECT_EQ("mine", text(tom, "retry"));
  const std::string merged = text(tom, "mrgflds");
  // ret is absent because tom's own retry was kept.
  EXPECT_EQ("lng,cvr,fnm", cm_fld_inh_list(merged));
  // Set because tom has parentdirs yes.
  EXPECT_EQ('1', merged[CM_FLD_MRG_DIRS]);  // the profile gives its directories
  // The stored user is unchanged.
  EXPECT_EQ("", text(stored("tom").get(), "coverpage"));
  EXPECT_EQ("", text(stored("tom").get(), "mrgflds"));
  // Without an inherit mode nothing is merged.
  r = run(ADM_USRPROF, request("bob"));
  EXPECT_EQ("", text(r.obj.get(), "coverpage"));
  EXPECT_EQ("User nosuch does not exist", run(ADM_USRPROF, request("nosuch")).errmsg);
}

TEST_F(SimUsersTest, ProfileLoopsEnd) {
  std::string inh;
  cm_fld_inh_default(inh);
  // a and b name each other as parent; the merge still ends, because the depth limit stops the
  // recursion.
  ASSERT_EQ(SIM_OK, run(ADM_USRADD, request(nullptr, user("a", {{"inherit", "inh-dynamic"}, {"inhflds", inh.c_str()},
                                                                {"parentid", "b"}, {"tsi", "A"}})))
                        .result);
  ASSERT_EQ(SIM_OK, run(ADM_USRADD, request(nullptr, user("b", {{"inherit", "inh-dynamic"}, {"inhflds", inh.c_str()},
                                                                {"parentid", "a"}, {"tti", "B"}})))
                        .result);
  SimReply r = run(ADM_USRPROF, request("a"));
  ASSERT_EQ(SIM_OK, r.result);
  // a has no tti of its own, so B comes from its profile b.
  EXPECT_EQ("B", text(r.obj.get(), "tti"));
}

}  // namespace
