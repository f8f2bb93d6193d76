// The simulated server's address directories and their field list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

// argchr1 is set only when given, and the object, when given, is moved into argvobj.
TqxPtr request(const char* argchr1, TqxPtr obj = nullptr) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  if (argchr1 != nullptr) Tqx_Set_Char(req.get(), "argchr1", argchr1);
  if (obj) Tqx_Set_Obj(req.get(), "argvobj", std::move(obj));
  return req;
}

TqxPtr source(const char* id, int32_t kind, const char* password = nullptr) {
  TqxPtr d(Tqx_Build_Obj("obj-datasource"));
  Tqx_Set_Char(d.get(), "sourceid", id);
  Tqx_Set_Enum(d.get(), "datatype", kind);
  Tqx_Set_Char(d.get(), "password", password);
  return d;
}

// run, st_ and home_ come from SimHomeTest.
class SimDirTest : public SimHomeTest {
 protected:
  // The data sources as the state file holds them.
  SimObjs saved() {
    // Loads the state file afresh from home_, so the tests check what was kept on disk, not the
    // live state.
    SimState st;
    std::string err;
    EXPECT_EQ(0, sim_state_load(home_, st, err)) << err;
    return std::move(st.datasources);
  }
};

TEST_F(SimDirTest, SampleHasOneOfEachKind) {
  SimReply r = run(ADM_DIRLST, nullptr);
  ASSERT_EQ(SIM_OK, r.result);
  std::string ids;
  for (const TqxObj* d : TqxItems(r.obj.get())) ids += sim_text(d, "sourceid") + ":" + Tqx_Enum_To_Str(Tqx_Get_Enum(d, "datatype")) + " ";
  EXPECT_EQ("corp:ldap crm:db branch:sync ", ids);
  // The lookup ignores case: "CORP" finds "corp".
  r = run(ADM_DIRGET, request("CORP"));
  EXPECT_EQ(389, Tqx_Get_Word(r.obj.get(), "ldapport"));
  EXPECT_EQ("Directory nosuch does not exist", run(ADM_DIRGET, request("nosuch")).errmsg);
}

TEST_F(SimDirTest, AddUpdateDeleteAreKept) {
  ASSERT_EQ(SIM_OK, run(ADM_DIRADD, request(nullptr, source("hq", kSync, "scrambled"))).result);
  // "HQ" is refused because "hq" exists, so duplicate ids are compared without case.
  EXPECT_EQ("Directory HQ already exists", run(ADM_DIRADD, request(nullptr, source("HQ", kLdap))).errmsg);
  EXPECT_EQ("Invalid directory type for x", run(ADM_DIRADD, request(nullptr, source("x", kFmtNorm))).errmsg);
  EXPECT_EQ("No directory specified", run(ADM_DIRADD, request(nullptr, source("", kLdap))).errmsg);
  EXPECT_EQ("No directory given", run(ADM_DIRADD, request(nullptr)).errmsg);
  // Four sources means the three sample ones plus hq, which is appended and so sits at index 3.
  ASSERT_EQ(4u, saved().size());
  EXPECT_EQ("scrambled", sim_text(saved()[3].get(), "password"));

  // The update replaces the whole data source; the password "!" means none.
  TqxPtr changed = source("hq", kDb, "!");
  Tqx_Set_Char(changed.get(), "sourcename", "Head office");
  ASSERT_EQ(SIM_OK, run(ADM_DIRUPD, request(nullptr, std::move(changed))).result);
  const SimObjs after = saved();
  EXPECT_EQ(kDb, Tqx_Get_Enum(after[3].get(), "datatype"));
  EXPECT_EQ("Head office", sim_text(after[3].get(), "sourcename"));
  // The password "!" sent in the update is kept as no password at all.
  EXPECT_EQ(nullptr, Tqx_Get_Char(after[3].get(), "password"));
  EXPECT_EQ("Directory nosuch does not exist", run(ADM_DIRUPD, request(nullptr, source("nosuch", kDb))).errmsg);

  ASSERT_EQ(SIM_OK, run(ADM_DIRDEL, request("hq")).result);
  EXPECT_EQ(3u, saved().size());
  EXPECT_EQ("Directory hq does not exist", run(ADM_DIRDEL, request("hq")).errmsg);
}

TEST_F(SimDirTest, DirectoryInUseIsKept) {
  TqxObj* alice = sim_find(st_, &SimState::users, "alice");
  TqxPtr entry(Tqx_Build_Obj("obj-resource"));
  Tqx_Set_Char(entry.get(), "rname", "crm");
  // Listing crm among alice's directories makes the delete refuse it.
  Tqx_Set_List(alice, "directories", TqxPtr(Tqx_Bnew(entry.release())));
  EXPECT_EQ("Directory crm is available to user alice", run(ADM_DIRDEL, request("crm")).errmsg);
}

// The field list names every field of a data source once, typed as the object.
TEST_F(SimDirTest, FieldListDescribesDataSources) {
  SimReply r = run(ADM_DBSFLD, request("datasource"));
  ASSERT_EQ(SIM_OK, r.result);
  // Each of the 28 field descriptions must have a unique tgname, and its tgtype must match the
  // type of that field in an obj-datasource.
  EXPECT_EQ(28, Tqx_Bcount(r.obj.get()));
  std::set<std::string> tags;
  TqxPtr sample(Tqx_Build_Obj("obj-datasource"));
  for (const TqxObj* f : TqxItems(r.obj.get())) {
    EXPECT_TRUE(tags.insert(sim_text(f, "tgname")).second) << sim_text(f, "tgname");
    EXPECT_EQ(Tqx_Field_Type(sample.get(), sim_text(f, "tgfield")), Tqx_Get_Enum(f, "tgtype"));
  }
  EXPECT_EQ(1u, tags.count("pwd"));
}

}  // namespace
