// The simulated server's delegations between users.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/cm_codes.h"
#include "object/adm_codes.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

// An obj-reqadm whose argvobj is an obj-usralt with the fields given (null: unset).
TqxPtr usralt(const char* uname, const char* aname, int32_t authmask = -1, int32_t addmask = -1,
              int32_t delmask = -1) {
  // Each mask left at -1 counts as no bits in mask_of, so an unset authmask in a selection keeps
  // every delegation.
  TqxPtr d(Tqx_Build_Obj("obj-usralt"));
  Tqx_Set_Char(d.get(), "uname", uname);
  Tqx_Set_Char(d.get(), "aname", aname);
  Tqx_Set_Word(d.get(), "authmask", authmask);
  Tqx_Set_Word(d.get(), "addmask", addmask);
  Tqx_Set_Word(d.get(), "delmask", delmask);
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Obj(req.get(), "argvobj", std::move(d));
  return req;
}

class SimDelegateTest : public SimHomeTest {
 protected:
  // The list for the selection as "grantor>grantee:permissions ...".
  std::string list(const char* uname, const char* aname, int32_t mask = 0) {
    // mask defaults to 0, which every authmask holds, so only uname and aname narrow the list; a
    // failed reply returns its errmsg instead.
    SimReply r = run(ADM_DLGLST, usralt(uname, aname, mask));
    if (r.result != SIM_OK) return r.errmsg;
    std::string out;
    for (const TqxObj* d : TqxItems(r.obj.get())) {
      out += sim_text(d, "uname") + ">" + sim_text(d, "aname") + ":" + cm_authmask_int_to_str(Tqx_Get_Word(d, "authmask")) + " ";
    }
    return out;
  }
};

TEST_F(SimDelegateTest, ListsBothWaysAndByPermission) {
  // The sample holds three delegations. A grantor name matches in any case, aname selects by
  // grantee, and mask 8 keeps the two entries whose permissions include pb.
  EXPECT_EQ("alice>bob:fax:pb sales>alice:login:fax sales>carol:login:fax:pb:files:covers ", list(nullptr, nullptr));
  EXPECT_EQ("sales>alice:login:fax sales>carol:login:fax:pb:files:covers ", list("SALES", nullptr));
  EXPECT_EQ("sales>alice:login:fax ", list(nullptr, "alice"));
  EXPECT_EQ("alice>bob:fax:pb sales>carol:login:fax:pb:files:covers ", list(nullptr, nullptr, 8));
  // bob grants nothing, so its list is empty, while an unknown user fails the whole request.
  EXPECT_EQ("", list("bob", nullptr));
  EXPECT_EQ("User nosuch does not exist", list(nullptr, "nosuch"));
}

TEST_F(SimDelegateTest, AddUpdateDeleteAreKept) {
  // Names are stored as the users' clientid, so Bob becomes bob. Adding the same pair in another
  // case is a duplicate, self-delegation is refused, and the grantor is checked before the
  // grantee.
  ASSERT_EQ(SIM_OK, run(ADM_DLGADD, usralt("Bob", "carol", 2)).result);
  EXPECT_EQ("Delegation from bob to carol already exists", run(ADM_DLGADD, usralt("bob", "CAROL", 1)).errmsg);
  EXPECT_EQ("User bob cannot delegate to itself", run(ADM_DLGADD, usralt("bob", "bob")).errmsg);
  EXPECT_EQ("User nosuch does not exist", run(ADM_DLGADD, usralt("bob", "nosuch")).errmsg);
  EXPECT_EQ("No grantee specified", run(ADM_DLGADD, usralt("bob", nullptr)).errmsg);
  EXPECT_EQ("No grantor specified", run(ADM_DLGADD, usralt(nullptr, "bob")).errmsg);

  // Granted bits are added, then withdrawn ones removed.
  ASSERT_EQ(SIM_OK, run(ADM_DLGUPD, usralt("bob", "carol", -1, 1 | 8, 2)).result);
  // Delegations have a direction: one exists from bob to carol, but none from carol to bob.
  EXPECT_EQ("No delegation from carol to bob", run(ADM_DLGUPD, usralt("carol", "bob", -1, 1, 0)).errmsg);

  // What the file holds after a restart.
  std::string err;
  // A fresh state loaded from the home shows that the changes were written to disk.
  SimState again;
  ASSERT_EQ(0, sim_state_load(home_, again, err)) << err;
  st_ = std::move(again);
  // The update above gives (2 | 1 | 8) & ~2 = 9, which lists as login:pb.
  EXPECT_EQ("bob>carol:login:pb ", list("bob", nullptr));
  // After the delete the list is empty, and a second delete finds nothing.
  ASSERT_EQ(SIM_OK, run(ADM_DLGDEL, usralt("bob", "carol")).result);
  EXPECT_EQ("", list("bob", nullptr));
  EXPECT_EQ("No delegation from bob to carol", run(ADM_DLGDEL, usralt("bob", "carol")).errmsg);
}

}  // namespace
