/*
 * Checks the delegate command's object builder and option rows. For each action it checks which of
 * uname, aname, authmask, addmask and delmask the built obj-usralt carries. It also checks how -t
 * and the action options fill the settings, and which overlong names make building fail.
 */
#include "admin/cmd_delegate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads any field as text into a stack buffer; "-" marks a field the object does not carry.
std::string text(const TqxObj* obj, const char* field) {
  char buf[TQX_BUFSZ];
  const char* v = Tqx_Get(obj, field, buf);
  return v != nullptr ? v : "-";
}

// What each action sends: the fields of the obj-usralt it builds.
TEST(Delegate, ObjectOfEachAction) {
  const struct {
    int action;
    const char* grantor;
    const char* uname;
    const char* aname;
    const char* authmask;
    const char* addmask;
    const char* delmask;
  } cases[] = {
      {'a', "alice", "alice", "bob", "2", "-", "-"},
      {'u', "alice", "alice", "bob", "-", "2", "8"},
      {'x', "alice", "alice", "bob", "-", "-", "-"},
      {'l', "alice", "alice", "-", "2", "-", "-"},
      {'l', nullptr, "-", "-", "2", "-", "-"},
      {'L', "bob", "-", "bob", "2", "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.action)) + " " + (c.grantor ? c.grantor : "(none)"));
    DlgSettings dlg;
    std::string err;
    // Every case applies the same -t and the grantee bob, so the differences between the expected
    // columns come from the action and the grantor alone.
    ASSERT_EQ(0, adm_apply_option(dlg_options.rows, dlg, 't', "fax:!pb", err));
    dlg.action = c.action;
    dlg.grantee = "bob";
    TqxPtr obj = dlg_build(dlg, c.grantor, err);
    ASSERT_NE(nullptr, obj) << err;
    EXPECT_EQ(c.uname, text(obj.get(), "uname"));
    EXPECT_EQ(c.aname, text(obj.get(), "aname"));
    EXPECT_EQ(c.authmask, text(obj.get(), "authmask"));
    EXPECT_EQ(c.addmask, text(obj.get(), "addmask"));
    EXPECT_EQ(c.delmask, text(obj.get(), "delmask"));
  }
}

TEST(Delegate, OptionsAndLimits) {
  DlgSettings dlg;
  std::string err;
  EXPECT_EQ(0, adm_apply_option(dlg_options.rows, dlg, 'a', "bob", err));
  EXPECT_EQ(0, adm_apply_option(dlg_options.rows, dlg, 'L', nullptr, err));
  EXPECT_EQ('L', dlg.action);  // the last action wins
  EXPECT_EQ(0, adm_apply_option(dlg_options.rows, dlg, 't', "7", err));
  EXPECT_EQ(7, dlg.allow);
  EXPECT_EQ(-1, adm_apply_option(dlg_options.rows, dlg, 't', "login:admin", err));
  EXPECT_EQ("invalid type login:admin", err);

  dlg.action = 'a';
  // A 32-character grantor is expected not to fit uname; the grantee is then checked on its own,
  // with an accepted grantor.
  EXPECT_EQ(nullptr, dlg_build(dlg, std::string(32, 'g').c_str(), err));
  EXPECT_EQ("uname too long", err);
  dlg.grantee = "an-overlong-grantee-name-of-32-ch";
  EXPECT_EQ(nullptr, dlg_build(dlg, "alice", err));
  EXPECT_EQ("aname too long", err);
}

}  // namespace
