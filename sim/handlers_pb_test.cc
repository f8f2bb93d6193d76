/*
 * Tests the phone-book handler by sending each action as an obj-pbcom inside an obj-reqadm
 * request, dispatched as ADM_PBCOM against the fixture's state. The fixture keeps an owner, a mode
 * and three cursors across calls. After each reply that carries an object, its cursor values are
 * copied back and sent with the next command, so first, next and prev reads walk the book the way
 * a client session would. Tests check result codes and error texts. Some reload the state saved
 * under home_ to confirm that writes were kept and that reads left the state file alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

// The sample phone book of alice: persons doe, acme, mill and kim (in the
// order they were added), groups sales (doe, acme) and vendors (kim).
class PbHandlersTest : public SimHomeTest {
 protected:
  void SetUp() override {
    SimHomeTest::SetUp();
    // The open test sends no clientid and expects carl's book back, so the caller chosen here is
    // what an ownerless command falls back to.
    st_.caller = "carl";
  }

  // Sends one phone-book command for owner in mode with the cursors of the
  // last answer.
  SimReply pb(int32_t pbcmd, std::initializer_list<std::pair<const char*, const char*>> fields = {},
              TqxPtr rec = nullptr) {
    // Every helper call builds a fresh command and request, so no fields leak from one call into
    // the next.
    TqxPtr com(Tqx_Build_Obj("obj-pbcom"));
    Tqx_Set_Enum(com.get(), "pbcmd", pbcmd);
    // owner_ may be null (the open test sets it so) and is passed on unchanged.
    Tqx_Set_Char(com.get(), "clientid", owner_);
    Tqx_Set_Enum(com.get(), "pbmode", mode_);
    // All three cursors go out with every command, even with one that reads only persons, so each
    // read resumes where the last answer left off.
    for (const char* cursor : {"curper", "curgrp", "curmem"}) Tqx_Set_Long(com.get(), cursor, cursors_[cursor]);
    // Extra fields are set after the defaults and override them; the open test passes pbmode
    // "pbm-write" this way while mode_ stays read.
    for (const auto& [name, value] : fields) Tqx_Set(com.get(), name, value);
    if (rec) Tqx_Set_Obj(com.get(), "objptr", std::move(rec));
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set_Obj(req.get(), "argvobj", std::move(com));
    SimReply r = sim_dispatch(st_, ADM_PBCOM, req.get());
    // A reply without an object leaves the cursors as they were, so a failed call does not reset
    // the position.
    for (auto& [cursor, value] : cursors_) {
      if (r.obj) value = Tqx_Get_Long(r.obj.get(), cursor);
    }
    return r;
  }

  // The aliases read with first, then next until nothing comes back.
  std::string read_all(int32_t getcmd, const char* sort, const char* field) {
    std::string seen;
    // The first pass asks for pbc-first and every later pass asks for pbc-next, relying on the
    // cursors that pb carries forward.
    for (const char* rcmd = "pbc-first";; rcmd = "pbc-next") {
      SimReply r = pb(getcmd, {{"pbsort", sort}, {"rcmd", rcmd}});
      EXPECT_EQ(SIM_OK, r.result) << r.errmsg;
      const TqxObj* rec = Tqx_Get_Obj(r.obj.get(), "objptr");
      // A reply without an objptr marks the end; an empty book gives "" on the first pass.
      if (rec == nullptr) return seen;
      // Values are joined with commas, so alice's groups give "sales,vendors".
      seen += (seen.empty() ? "" : ",") + sim_text(rec, field);
    }
  }

  static TqxPtr person(const char* alias, const char* name) {
    TqxPtr p(Tqx_Build_Obj("obj-person"));
    Tqx_Set_Char(p.get(), "palias", alias);
    Tqx_Set_Char(p.get(), "name", name);
    return p;
  }
  static TqxPtr member(const char* group, const char* alias) {
    TqxPtr m(Tqx_Build_Obj("obj-member"));
    Tqx_Set_Char(m.get(), "galias", group);
    Tqx_Set_Char(m.get(), "palias", alias);
    return m;
  }

  // The count comes back in pbmax of the reply object.
  int32_t count(int32_t cntcmd, std::initializer_list<std::pair<const char*, const char*>> fields = {}) {
    SimReply r = pb(cntcmd, fields);
    EXPECT_EQ(SIM_OK, r.result) << r.errmsg;
    return Tqx_Get_Word(r.obj.get(), "pbmax");
  }

  const char* owner_ = "alice";
  int32_t mode_ = kPbmRead;
  // All cursors start at 0, meaning no position yet.
  std::map<std::string, int32_t> cursors_ = {{"curper", 0}, {"curgrp", 0}, {"curmem", 0}};
};

TEST_F(PbHandlersTest, OpenHandsOutTheOwnersBookWithItsFieldLists) {
  owner_ = nullptr;
  SimReply r = pb(PBC_OPEN, {{"pbmode", "pbm-write"}});
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  const TqxObj* book = Tqx_Get_Obj(r.obj.get(), "objptr");
  ASSERT_TRUE(Tqx_Is_Obj_Type(book, "obj-pb"));
  EXPECT_EQ("carl", sim_text(book, "clientid"));
  EXPECT_EQ(kPbmWrite, Tqx_Get_Enum(book, "pbmode"));
  EXPECT_EQ(0, Tqx_Get_Long(book, "curper"));
  // The book carries field descriptions for persons, groups and members; each entry names a field
  // with its type and length.
  EXPECT_EQ(36, Tqx_Bcount(Tqx_Get_List(book, "perflds")));
  const TqxObj* first = Tqx_Bitem(Tqx_Get_List(book, "grpflds"));
  EXPECT_EQ("galias", sim_text(first, "tgname"));
  EXPECT_EQ(TYP_STR, Tqx_Get_Enum(first, "tgtype"));
  EXPECT_EQ(16, Tqx_Get_Word(first, "tglen"));
  EXPECT_EQ(2, Tqx_Bcount(Tqx_Get_List(book, "memflds")));

  owner_ = "nobody";
  EXPECT_EQ("User nobody does not exist", pb(PBC_OPEN).errmsg);
  owner_ = "alice";
  EXPECT_EQ("Invalid phone-book mode", pb(PBC_OPEN, {{"pbmode", "pbs-alias"}}).errmsg);
  // Naming a book other than the owner's own, here "shared", is refused.
  EXPECT_EQ("Phone book shared does not exist", pb(PBC_OPEN, {{"pbname", "shared"}}).errmsg);
  EXPECT_EQ(SIM_OK, pb(PBC_CLOSE).result);
}

TEST_F(PbHandlersTest, ReadsInEachOrder) {
  struct Case {
    const char* sort;
    const char* aliases;
  };
  const Case cases[] = {
      {"pbs-unsorted", "doe,acme,mill,kim"}, {"pbs-alias", "acme,doe,kim,mill"},
      {"pbs-lname", "kim,acme,doe,mill"},    {"pbs-fname", "mill,doe,kim,acme"},
      {"pbs-company", "acme,mill,kim,doe"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.aliases, read_all(PBC_PERGET, c.sort, "palias")) << c.sort;
  EXPECT_EQ("sales,vendors", read_all(PBC_GRPGET, "pbs-alias", "galias"));
  // A member read yields one record per membership, so sales appears twice for doe and acme, and
  // vendors once for kim.
  EXPECT_EQ("sales,sales,vendors", read_all(PBC_MEMGET, "pbs-alias", "galias"));
  owner_ = "bob";
  EXPECT_EQ("mom", read_all(PBC_PERGET, "pbs-alias", "palias"));
  // bob has no groups, so the first read already returns no record.
  EXPECT_EQ("", read_all(PBC_GRPGET, "pbs-alias", "galias"));
}

TEST_F(PbHandlersTest, ReadsByAliasMoveTheCursor) {
  // The key "DOE" finds doe's last name despite the different case.
  SimReply r = pb(PBC_PERGET, {{"pbsort", "pbs-lname"}, {"rcmd", "pbc-equal"}, {"pbkey", "DOE"}});
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  EXPECT_EQ("John Doe", sim_text(Tqx_Get_Obj(r.obj.get(), "objptr"), "name"));
  // 3 is doe's place in last-name order kim,acme,doe,mill, counting from 1; the next and prev
  // reads below step from there.
  EXPECT_EQ(3, cursors_["curper"]);
  r = pb(PBC_PERGET, {{"pbsort", "pbs-lname"}, {"rcmd", "pbc-next"}});
  EXPECT_EQ("mill", sim_text(Tqx_Get_Obj(r.obj.get(), "objptr"), "palias"));
  r = pb(PBC_PERGET, {{"pbsort", "pbs-lname"}, {"rcmd", "pbc-prev"}});
  EXPECT_EQ("doe", sim_text(Tqx_Get_Obj(r.obj.get(), "objptr"), "palias"));
  // In alias order acme,doe,kim,mill the first alias not below "e" is kim.
  r = pb(PBC_PERGET, {{"pbsort", "pbs-alias"}, {"rcmd", "pbc-gteq"}, {"pbkey", "e"}});
  EXPECT_EQ("kim", sim_text(Tqx_Get_Obj(r.obj.get(), "objptr"), "palias"));
  r = pb(PBC_GRPGET, {{"rcmd", "pbc-last"}});
  EXPECT_EQ("vendors", sim_text(Tqx_Get_Obj(r.obj.get(), "objptr"), "galias"));

  EXPECT_EQ("Person smith does not exist",
            pb(PBC_PERGET, {{"pbsort", "pbs-alias"}, {"rcmd", "pbc-equal"}, {"pbkey", "smith"}}).errmsg);
  // Member reads reject pbc-equal, and the reply names the command.
  EXPECT_EQ("Invalid read command pbc-equal", pb(PBC_MEMGET, {{"rcmd", "pbc-equal"}}).errmsg);
  // Without a pbsort field the sort order is -1, which a person read rejects.
  EXPECT_EQ("Invalid sort order -1", pb(PBC_PERGET, {{"rcmd", "pbc-first"}}).errmsg);
}

TEST_F(PbHandlersTest, Counts) {
  EXPECT_EQ(4, count(PBC_CNTPER, {{"pbsort", "pbs-alias"}}));
  // Only the sum of the two range counts is asserted: a last-name range from key "m" to "Miller",
  // and an alias range from "kim" to "kz".
  EXPECT_EQ(2, count(PBC_CNTPER, {{"pbsort", "pbs-lname"}, {"pbkey", "m"}, {"pbend", "Miller"}}) +
                   count(PBC_CNTPER, {{"pbsort", "pbs-alias"}, {"pbbeg", "kim"}, {"pbend", "kz"}}));
  EXPECT_EQ(2, count(PBC_CNTGRP));
  owner_ = "bob";
  EXPECT_EQ(1, count(PBC_CNTPER, {{"pbsort", "pbs-alias"}}));
  EXPECT_EQ(0, count(PBC_CNTGRP));
}

TEST_F(PbHandlersTest, ChangesNeedWriteModeAndAreKept) {
  EXPECT_EQ("Phone book of alice not open for writing", pb(PBC_PERADD, {}, person("new", "New")).errmsg);
  mode_ = kPbmWrite;
  ASSERT_EQ(SIM_OK, pb(PBC_PERADD, {}, person("new", "New One")).result);
  // The duplicate check ignores case ("new" is already stored), and the message echoes the alias
  // as sent.
  EXPECT_EQ("Person NEW already exists", pb(PBC_PERADD, {}, person("NEW", "x")).errmsg);
  EXPECT_EQ("No person alias specified", pb(PBC_PERADD, {}, person("", "x")).errmsg);
  EXPECT_EQ("No person given", pb(PBC_PERADD).errmsg);

  // An update lays the fields it carries over the stored record.
  TqxPtr change(Tqx_Build_Obj("obj-person"));
  // The update carries only the alias and a fax, which shows that unsent fields such as name
  // survive.
  Tqx_Set_Char(change.get(), "palias", "doe");
  Tqx_Set_Char(change.get(), "fax", "+1 555 0000");
  ASSERT_EQ(SIM_OK, pb(PBC_PERUPD, {}, std::move(change)).result);
  EXPECT_EQ("Person ghost does not exist", pb(PBC_PERUPD, {}, person("ghost", "x")).errmsg);

  // Deleting a person or a group drops its memberships.
  ASSERT_EQ(SIM_OK, pb(PBC_PERDEL, {{"pbkey", "acme"}}).result);
  ASSERT_EQ(SIM_OK, pb(PBC_GRPDEL, {{"pbkey", "vendors"}}).result);
  EXPECT_EQ("Group vendors does not exist", pb(PBC_GRPDEL, {{"pbkey", "vendors"}}).errmsg);

  SimState saved;
  std::string err;
  // The state is reloaded from disk, so these checks see only what was saved.
  ASSERT_EQ(0, sim_state_load(home_, saved, err)) << err;
  std::vector<std::string> persons, members;
  for (const TqxPtr& p : saved.persons) persons.push_back(sim_text(p.get(), "palias"));
  for (const TqxPtr& m : saved.members) members.push_back(sim_text(m.get(), "palias"));
  // Persons of all owners share one stored list: alice's without acme, then bob's mom, then the
  // newly added person at the end.
  EXPECT_EQ((std::vector<std::string>{"doe", "mill", "kim", "mom", "new"}), persons);
  EXPECT_EQ(std::vector<std::string>{"doe"}, members);
  const TqxObj* doe = saved.persons[0].get();
  EXPECT_EQ("+1 555 0000", sim_text(doe, "fax"));
  EXPECT_EQ("John Doe", sim_text(doe, "name"));
  // A person added through alice's book is stamped with her clientid.
  EXPECT_EQ("alice", sim_text(saved.persons[4].get(), "clientid"));
}

// One command code serves every action, but only the actions that write are
// saved: reading a phone book leaves the state file alone (a save writes the
// file anew from memory, which holds no comments).
TEST_F(PbHandlersTest, ReadsAreNotSavedWritesAre) {
  const std::string path = sim_state_path(home_);
  const std::string mark = "<!-- not saved since -->";
  // The mark is an XML comment appended to the state file. Because a save writes the file anew
  // from memory, a save removes the mark.
  std::ofstream(path, std::ios::app) << mark << "\n";
  auto saved_since = [&] { return slurp(path).find(mark) == std::string::npos; };
  ASSERT_EQ(SIM_OK, pb(PBC_OPEN).result);
  EXPECT_EQ(4, count(PBC_CNTPER, {{"pbsort", "pbs-alias"}}));
  EXPECT_EQ("acme,doe,kim,mill", read_all(PBC_PERGET, "pbs-alias", "palias"));
  EXPECT_EQ("sales,vendors", read_all(PBC_GRPGET, "pbs-alias", "galias"));
  EXPECT_EQ("sales,sales,vendors", read_all(PBC_MEMGET, "pbs-alias", "galias"));
  ASSERT_EQ(SIM_OK, pb(PBC_CLOSE).result);
  // The mark survives every read and the close.
  EXPECT_FALSE(saved_since());

  mode_ = kPbmWrite;
  ASSERT_EQ(SIM_OK, pb(PBC_PERADD, {}, person("new", "New One")).result);
  EXPECT_TRUE(saved_since());
  const SimOp* op = sim_find_op(ADM_PBCOM);
  ASSERT_NE(nullptr, op);
  // Without arguments the op reports itself as a read, so the save seen above depends on the
  // action the command carries.
  EXPECT_EQ(SimEffect::reads, sim_effect(*op, nullptr));
}

TEST_F(PbHandlersTest, Members) {
  mode_ = kPbmWrite;
  ASSERT_EQ(SIM_OK, pb(PBC_MEMADD, {}, member("vendors", "mill")).result);
  // The membership check ignores the group's case, and the message echoes VENDORS as sent.
  EXPECT_EQ("Person mill is already a member of group VENDORS", pb(PBC_MEMADD, {}, member("VENDORS", "mill")).errmsg);
  EXPECT_EQ("Group nope does not exist", pb(PBC_MEMADD, {}, member("nope", "mill")).errmsg);
  EXPECT_EQ("Person nope does not exist", pb(PBC_MEMADD, {}, member("sales", "nope")).errmsg);
  EXPECT_EQ("No group alias specified", pb(PBC_MEMADD, {}, member("", "doe")).errmsg);
  ASSERT_EQ(SIM_OK, pb(PBC_MEMDEL, {}, member("sales", "doe")).result);
  EXPECT_EQ("Person doe is not a member of group sales", pb(PBC_MEMDEL, {}, member("sales", "doe")).errmsg);
  // What remains is acme in sales, plus kim and mill in vendors.
  EXPECT_EQ("acme,kim,mill", read_all(PBC_MEMGET, "pbs-alias", "palias"));
}

}  // namespace
