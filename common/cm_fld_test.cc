/*
 * Tests of the field control functions of cm_fld.h, run on Tqx objects. The helpers build users
 * and bags of resources and read any field back as text, with "<unset>" for a field without value,
 * so each expectation is a plain string comparison. Flag strings are checked as sets of positions
 * per character, which covers all 255 positions of a string in one comparison. Each test covers
 * one area: the table, the defaults, setting and listing flags, reading values, merging a profile,
 * updating from a stored user, cleaning, and the master profile.
 */
#include "common/cm_fld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "object/enum_values.h"

namespace {

// The positions of s holding c.
std::set<int> positions(const std::string& s, char c) {
  // Indices count from 0, so they equal table positions directly; position 0 never appears for a
  // valid flag string.
  std::set<int> out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) out.insert(static_cast<int>(i));
  }
  return out;
}

// Only rows with pos > 0 are included; these are the positions that the defaults and list fill
// write, while fixed rows leave no trace in a flag string.
std::set<int> controlled_positions() {
  std::set<int> out;
  for (const CmFldRow& row : cm_fld_tbl) {
    if (row.pos > 0) out.insert(row.pos);
  }
  return out;
}

// Tqx_Get writes into the stack buffer; a null result becomes "<unset>" so that absent fields can
// be compared like values.
std::string text(const TqxObj* obj, const char* field) {
  char buf[TQX_BUFSZ];
  const char* v = Tqx_Get(obj, field, buf);
  return v != nullptr ? v : "<unset>";
}

// The caller owns the object through the returned TqxPtr.
TqxPtr user(const char* id) {
  TqxPtr u(Tqx_Build_Obj("obj-user"));
  Tqx_Set_Char(u.get(), "clientid", id);
  return u;
}

// A null name leaves rname unset, which is where cm_fld_dir_list stops. An empty list returns
// null; callers wrap the bag in a TqxPtr.
TqxObj* dirs(std::initializer_list<const char*> names) {
  TqxObj* bag = nullptr;
  for (const char* name : names) {
    TqxObj* r = Tqx_Build_Obj("obj-resource");
    if (name != nullptr) Tqx_Set_Char(r, "rname", name);
    bag = Tqx_Bappend(bag, Tqx_Bnew(r));
  }
  return bag;
}

TEST(CmFld, TableNamesUserFieldsWithDistinctTagsAndPositions) {
  TqxPtr u(Tqx_Build_Obj("obj-user"));
  std::set<std::string> tags;
  std::set<int> pos;
  int controlled = 0;
  for (const CmFldRow& row : cm_fld_tbl) {
    // Every row, controlled or fixed, must name a field that obj-user really has; tags must be
    // unique across all rows.
    EXPECT_NE(-1, Tqx_Field_Type(u.get(), row.field)) << row.field;
    EXPECT_TRUE(tags.insert(row.tag).second) << row.tag;
    if (row.pos > 0) {
      ++controlled;
      EXPECT_LT(row.pos, static_cast<int>(CM_FLD_LEN));
      // CM_FLD_MRG_DIRS is kept free because mrgflds uses it for the directory list, which has no
      // row.
      EXPECT_NE(static_cast<int>(CM_FLD_MRG_DIRS), row.pos);
      EXPECT_TRUE(pos.insert(row.pos).second) << row.tag;
    }
  }
  // 91 of the 100 rows are controlled, so 9 rows use fixed inherit and edit values.
  EXPECT_EQ(91, controlled);
  EXPECT_EQ(100u, cm_fld_tbl.size());
  // Lookups ignore case: "TQX" finds the tag of rcvfax, and "AuthMask" finds amk. "directories"
  // has no row and yields null.
  EXPECT_STREQ("rcvfax", cm_fld_field("TQX"));
  EXPECT_STREQ("amk", cm_fld_tag("AuthMask"));
  EXPECT_EQ(nullptr, cm_fld_field("xyz"));
  EXPECT_EQ(nullptr, cm_fld_tag("directories"));
}

TEST(CmFld, InitAndDefaults) {
  std::string s;
  cm_fld_init(s);
  EXPECT_EQ(std::string(255, '.'), s);

  // The inherit default marks every controlled position "1", except 33 (frname), which is "0".
  cm_fld_inh_default(s);
  ASSERT_EQ(255u, s.size());
  std::set<int> ones = controlled_positions();
  ones.erase(33);  // frname keeps its own value
  EXPECT_EQ(ones, positions(s, '1'));
  EXPECT_EQ(std::set<int>{33}, positions(s, '0'));

  // The edit default overwrites every position, so only the uncontrolled ones remain ".".
  cm_fld_usr_default(s);
  EXPECT_EQ(controlled_positions(), positions(s, '1'));
  EXPECT_EQ(255u - controlled_positions().size(), positions(s, '.').size());
}

// The set functions' results, one row per case.
struct SetCase {
  // edit selects the edit set function over the inherit one; len is the length of the dot-filled
  // buffer; rc and msg give the expected result and error text.
  bool edit;
  std::size_t len;
  const char* tag;
  char value;
  int rc;
  const char* msg;
  int pos;  // the position set on success
};

TEST(CmFld, SetValChecksLengthValueTagAndControl) {
  const SetCase cases[] = {
      {false, 255, "lng", '1', 0, "", 1},
      {false, 255, "LNG", '0', 0, "", 1},
      {true, 255, "pri", '2', 0, "", 52},
      {true, 255, "prd", '0', 0, "", 161},
      {false, 255, "cli", '1', -1, "tag cli not under inherit control", 0},
      {true, 255, "pwd", '1', -1, "tag pwd not under edit control", 0},
      {false, 255, "lng", '2', -1, "invalid inherit value 50 for tag lng", 0},
      {true, 255, "lng", 'x', -1, "invalid edit value 120 for tag lng", 0},
      {false, 255, "xyz", '1', -1, "invalid tag xyz for inherit", 0},
      {true, 255, "*pri", '1', -1, "invalid tag *pri for edit", 0},
      {false, 254, "lng", '1', -1, "invalid inherit fields length", 0},
      {true, 256, "lng", '1', -1, "invalid edit fields length", 0},
      {true, 0, "lng", '1', -1, "invalid edit fields length", 0},
  };
  // Tag case is ignored ("LNG"), and a leading "*" is rejected here because only list fill accepts
  // it. A bad value is reported by character code ('2' is 50, 'x' is 120). Lengths 254, 256 and 0
  // all fail the length check.
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.value);
    // Starting from all "." means that, after a success, exactly one position can hold the value.
    std::string buf(c.len, '.');
    const std::string before = buf;
    std::string err;
    const int rc = c.edit ? cm_fld_usr_set_val(buf, c.tag, c.value, err)
                          : cm_fld_inh_set_val(buf, c.tag, c.value, err);
    EXPECT_EQ(c.rc, rc);
    EXPECT_EQ(c.msg, err);
    if (rc == 0) {
      EXPECT_EQ(std::set<int>{c.pos}, positions(buf, c.value));
    } else {
      // A failure must leave the buffer exactly as it was.
      EXPECT_EQ(before, buf);
    }
  }
}

TEST(CmFld, ListFillAndListComeBackInTableOrder) {
  std::string s;
  std::string err;
  // s starts empty; list fill builds the full 255-character string itself. lng is at 1 and cvr at
  // 31; every other controlled position becomes "0".
  ASSERT_EQ(0, cm_fld_inh_list_fill(s, "lng,cvr", err));
  EXPECT_EQ((std::set<int>{1, 31}), positions(s, '1'));
  std::set<int> zeros = controlled_positions();
  zeros.erase(1);
  zeros.erase(31);
  EXPECT_EQ(zeros, positions(s, '0'));
  EXPECT_EQ(255u - controlled_positions().size(), positions(s, '.').size());
  EXPECT_EQ("lng,cvr", cm_fld_inh_list(s));

  // Output follows table order whatever the input order ("tsi,lng" comes back as "lng,tsi").
  // Blanks and empty names are dropped, "*" round-trips as value 2, and an empty list sets every
  // controlled position to "0".
  struct {
    const char* in;
    const char* out;
  } const edit[] = {
      {"*pri,tsi", "*pri,tsi"}, {"tsi,lng", "lng,tsi"}, {" tsi , *pid,,", "*pid,tsi"}, {"", ""}};
  for (const auto& c : edit) {
    ASSERT_EQ(0, cm_fld_usr_list_fill(s, c.in, err)) << c.in;
    EXPECT_EQ(c.out, cm_fld_usr_list(s)) << c.in;
  }
  // The inherit form lists only "1".
  EXPECT_EQ("", cm_fld_inh_list(s));
  // pri holds "2" and tsi holds "1", so the inherit listing shows only tsi.
  ASSERT_EQ(0, cm_fld_usr_list_fill(s, "*pri,tsi", err));
  EXPECT_EQ("tsi", cm_fld_inh_list(s));
}

TEST(CmFld, ListFillStopsAtTheFirstBadTagAndKeepsTheString) {
  // "keep" is 4 characters; it stays untouched because the fill fails before writing, even though
  // lng ahead of the bad tag was valid.
  std::string s = "keep";
  std::string err;
  EXPECT_EQ(-1, cm_fld_inh_list_fill(s, "lng,*cvr,xyz", err));
  EXPECT_EQ("invalid tag *cvr for inherit", err);
  EXPECT_EQ("keep", s);
  // cli is a fixed row, so listing it for edit fails.
  EXPECT_EQ(-1, cm_fld_usr_list_fill(s, "lng,cli", err));
  EXPECT_EQ("tag cli not under edit control", err);
}

TEST(CmFld, ListAndValuesOfShortOrAbsentStrings) {
  // With 40 characters, only tags at positions below 40 can be listed; 21 of them come back, in
  // table order.
  std::string s(40, '1');
  EXPECT_EQ("pid,lng,lcl,tmz,dtf,tmf,osl,cdd,ddl,ued,ifd,ufd,cvr,ucv,fnm,fco,ffn,fvn,fa1,fa2,fa3",
            cm_fld_inh_list(s));
  // A null buffer is accepted and yields an empty list.
  EXPECT_EQ("", cm_fld_inh_list(nullptr));
  EXPECT_EQ("", cm_fld_usr_list(""));

  EXPECT_EQ('1', cm_fld_inh_val_tag(s, "lng"));
  EXPECT_EQ(-1, cm_fld_inh_val_tag(s, "tg1"));  // position 43 beyond the end
  EXPECT_EQ(-1, cm_fld_inh_val_tag(nullptr, "lng"));
  EXPECT_EQ(-1, cm_fld_usr_val_tag(s, "xyz"));
  EXPECT_EQ(-1, cm_fld_usr_val_fld(s, "nosuch"));
  std::string zeros(255, '0');
  // Fixed rows return their fixed value whatever the buffer holds: the empty string, a single
  // character, or 255 zeros.
  for (const char* buf : {"", "1", zeros.c_str()}) {
    EXPECT_EQ('1', cm_fld_usr_val_tag(buf, "pwd"));
    EXPECT_EQ('1', cm_fld_usr_val_fld(buf, "didext"));
    EXPECT_EQ('0', cm_fld_usr_val_tag(buf, "cli"));
    EXPECT_EQ('0', cm_fld_inh_val_fld(buf, "username"));
  }
  // coverpage is controlled, so its value comes from the buffer: "0".
  EXPECT_EQ('0', cm_fld_usr_val_fld(zeros, "coverpage"));
}

TEST(CmFld, MergeWithoutCopyFillsOnlyTheUsersGaps) {
  TqxPtr prof = user("prof");
  Tqx_Set_Char(prof.get(), "coverpage", "fancy");
  Tqx_Set_Char(prof.get(), "language", "german");
  Tqx_Set_Char(prof.get(), "frname", "Profile Name");
  Tqx_Set_Bool(prof.get(), "archive", 1);
  Tqx_Set_Bool(prof.get(), "makeprof", 1);
  // The profile owns the new directory bag through the TqxPtr handed to Tqx_Set_List.
  Tqx_Set_List(prof.get(), "directories", TqxPtr(dirs({"crm", "erp"})));

  TqxPtr u = user("bob");
  std::string inh;
  cm_fld_inh_default(inh);
  Tqx_Set_Char(u.get(), "inhflds", inh.c_str());
  Tqx_Set_Char(u.get(), "language", "french");
  Tqx_Set_Bool(u.get(), "parentdirs", 1);
  Tqx_Set_List(u.get(), "directories", TqxPtr(dirs({"old"})));

  // Without an inherit mode nothing happens.
  cm_fld_inh_fill(u.get(), prof.get(), false);
  EXPECT_EQ("<unset>", text(u.get(), "coverpage"));

  // Once the mode is dynamic, the merge runs: coverpage and archive fill gaps in the user,
  // language keeps the user's value, and frname stays empty because the default has "0" at 33.
  Tqx_Set_Enum(u.get(), "inherit", kInhDynamic);
  cm_fld_inh_fill(u.get(), prof.get(), false);
  EXPECT_EQ("fancy", text(u.get(), "coverpage"));
  EXPECT_EQ("true", text(u.get(), "archive"));
  EXPECT_EQ("french", text(u.get(), "language"));     // own value kept
  EXPECT_EQ("<unset>", text(u.get(), "frname"));      // not inherited
  EXPECT_EQ("true", text(u.get(), "isprofile"));      // the profile makes profiles
  // parentdirs replaces the user's single "old" directory with a copy of the profile's list.
  EXPECT_EQ("crm,erp", cm_fld_dir_list(Tqx_Get_List(u.get(), "directories")));
  const std::string merged = text(u.get(), "mrgflds");
  // mrgflds marks 31 (cvr), 72 (arc) and 162 for the directories. Listing it shows only cvr and
  // arc, because 162 has no row. The kept language is not marked.
  EXPECT_EQ((std::set<int>{31, 72, 162}), positions(merged, '1'));
  EXPECT_EQ("cvr,arc", cm_fld_inh_list(merged));
  EXPECT_EQ('1', cm_fld_inh_val_tag(merged, "cvr"));

  // An inherit string of 254 characters stops the merge.
  TqxPtr v = user("eve");
  Tqx_Set_Enum(v.get(), "inherit", kInhStatic);
  // substr(1) leaves 254 characters, so the merge does nothing at all, not even marking mrgflds or
  // isprofile.
  Tqx_Set_Char(v.get(), "inhflds", inh.substr(1).c_str());
  cm_fld_inh_fill(v.get(), prof.get(), false);
  EXPECT_EQ("<unset>", text(v.get(), "coverpage"));
  EXPECT_EQ("<unset>", text(v.get(), "mrgflds"));
  EXPECT_EQ("<unset>", text(v.get(), "isprofile"));
}

TEST(CmFld, MergeWithCopyTakesTheProfilesFlagsAndOverridesWhenStatic) {
  TqxPtr prof = user("prof");
  std::string inh;
  std::string err;
  // The profile inherits only cvr, lng and ifd; these flags reach the user through the copy.
  ASSERT_EQ(0, cm_fld_inh_list_fill(inh, "cvr,lng,ifd", err));
  std::string usr;
  cm_fld_usr_default(usr);
  Tqx_Set_Char(prof.get(), "inhflds", inh.c_str());
  Tqx_Set_Char(prof.get(), "usrflds", usr.c_str());
  Tqx_Set_Bool(prof.get(), "makeprof", 0);
  Tqx_Set_Char(prof.get(), "coverpage", "fancy");
  Tqx_Set_Char(prof.get(), "language", "german");

  // Each mode gets a fresh user, so no result of the static pass leaks into the dynamic one.
  for (int32_t mode : {kInhStatic, kInhDynamic}) {
    SCOPED_TRACE(mode);
    Tqx_Set_Enum(prof.get(), "inherit", mode);
    TqxPtr u = user("bob");
    Tqx_Set_Char(u.get(), "coverpage", "plain");
    Tqx_Set_Bool(u.get(), "isprofile", 1);
    cm_fld_inh_fill(u.get(), prof.get(), true);
    EXPECT_EQ(inh, text(u.get(), "inhflds"));
    EXPECT_EQ(usr, text(u.get(), "usrflds"));
    // The user's isprofile follows the profile's makeprof (false), overriding the user's own true.
    EXPECT_EQ("false", text(u.get(), "isprofile"));
    EXPECT_EQ(mode, Tqx_Get_Enum(u.get(), "inherit"));
    // Static mode with copy overrides the user's coverpage and fills language; ifd has no profile
    // value, so it is not marked. Dynamic mode with copy changes no field, and mrgflds lists
    // nothing.
    if (mode == kInhStatic) {
      EXPECT_EQ("fancy", text(u.get(), "coverpage"));
      EXPECT_EQ("german", text(u.get(), "language"));
      EXPECT_EQ("lng,cvr", cm_fld_inh_list(text(u.get(), "mrgflds")));
    } else {
      EXPECT_EQ("plain", text(u.get(), "coverpage"));
      EXPECT_EQ("<unset>", text(u.get(), "language"));
      EXPECT_EQ("", cm_fld_inh_list(text(u.get(), "mrgflds")));
    }
  }
}

TEST(CmFld, UpdateKeepsMarkedFieldsAndFillsTheRest) {
  TqxPtr stored = user("bob");
  Tqx_Set_Char(stored.get(), "username", "Bob Stored");
  Tqx_Set_Char(stored.get(), "coverpage", "fancy");
  Tqx_Set_Char(stored.get(), "email", "bob@example.org");
  Tqx_Set_Char(stored.get(), "queue", "fax1");
  Tqx_Set_Bool(stored.get(), "archive", 1);
  Tqx_Set_Word(stored.get(), "didlen", 4);

  TqxPtr req = user("bob");
  Tqx_Set_Char(req.get(), "email", "!");     // cleared
  Tqx_Set_Char(req.get(), "coverpage", "!"); // marked: kept as sent
  Tqx_Set_Char(req.get(), "tsi", "+1 555");  // own value

  // Without an update string the generic update fills every gap.
  TqxPtr plain(Tqx_Copy_Obj(req.get()));
  cm_fld_update(plain.get(), stored.get());
  EXPECT_EQ("Bob Stored", text(plain.get(), "username"));
  EXPECT_EQ("<unset>", text(plain.get(), "email"));
  EXPECT_EQ("<unset>", text(plain.get(), "coverpage"));
  EXPECT_EQ("true", text(plain.get(), "archive"));

  // updflds is written with the edit set function on a dot string, marking cvr, arc and que.
  std::string upd;
  cm_fld_init(upd);
  std::string err;
  ASSERT_EQ(0, cm_fld_usr_set_val(upd, "cvr", '1', err));
  ASSERT_EQ(0, cm_fld_usr_set_val(upd, "arc", '1', err));
  ASSERT_EQ(0, cm_fld_usr_set_val(upd, "que", '1', err));
  Tqx_Set_Char(req.get(), "updflds", upd.c_str());
  // The same object comes back. Marked fields keep exactly what was sent ("!" for coverpage, unset
  // for archive and queue). The unmarked email "!" is cleared, username is taken from the stored
  // user, tsi keeps its own value, and the unset number didlen takes 4.
  EXPECT_EQ(req.get(), cm_fld_update(req.get(), stored.get()));
  EXPECT_EQ("Bob Stored", text(req.get(), "username"));
  EXPECT_EQ("<unset>", text(req.get(), "email"));
  EXPECT_EQ("!", text(req.get(), "coverpage"));
  EXPECT_EQ("<unset>", text(req.get(), "archive"));
  EXPECT_EQ("<unset>", text(req.get(), "queue"));
  EXPECT_EQ("+1 555", text(req.get(), "tsi"));
  EXPECT_EQ("4", text(req.get(), "didlen"));

  // Objects of another type are left alone.
  TqxPtr res(Tqx_Build_Obj("obj-resource"));
  TqxPtr other = user("x");
  // A source of another type makes cm_fld_update return dst untouched.
  EXPECT_EQ(other.get(), cm_fld_update(other.get(), res.get()));
  EXPECT_EQ("<unset>", text(other.get(), "username"));
}

TEST(CmFld, CleanClearsLockedFieldsAndProfileTestSeesValues) {
  TqxPtr u = user("bob");
  EXPECT_EQ(0, cm_fld_usr_profile(u.get()));
  std::string usr;
  std::string err;
  // cvr gets "1", tsi gets "2", and every other controlled field gets "0".
  ASSERT_EQ(0, cm_fld_usr_list_fill(usr, "cvr,*tsi", err));
  Tqx_Set_Char(u.get(), "usrflds", usr.c_str());
  Tqx_Set_Char(u.get(), "inhflds", usr.c_str());
  EXPECT_EQ(0, cm_fld_usr_profile(u.get()));  // the flag strings do not count
  Tqx_Set_Char(u.get(), "coverpage", "fancy");
  Tqx_Set_Char(u.get(), "tsi", "+1 555");
  Tqx_Set_Bool(u.get(), "archive", 0);
  Tqx_Set_Char(u.get(), "username", "Bob");
  EXPECT_EQ(1, cm_fld_usr_profile(u.get()));

  // Only "1" counts as editable, so tsi ("2") and archive ("0") are cleared, even though archive
  // held false. username survives because it is a fixed row, and the flag strings are excluded.
  cm_fld_usr_clean(u.get());
  EXPECT_EQ("fancy", text(u.get(), "coverpage"));
  EXPECT_EQ("<unset>", text(u.get(), "tsi"));
  EXPECT_EQ("<unset>", text(u.get(), "archive"));
  EXPECT_EQ("Bob", text(u.get(), "username"));
  EXPECT_EQ(usr, text(u.get(), "usrflds"));
  EXPECT_EQ(usr, text(u.get(), "inhflds"));

  // Without a valid edit string nothing is cleared.
  Tqx_Set_Char(u.get(), "usrflds", usr.substr(1).c_str());
  Tqx_Set_Bool(u.get(), "archive", 1);
  cm_fld_usr_clean(u.get());
  EXPECT_EQ("true", text(u.get(), "archive"));
}

TEST(CmFld, DirListStopsAtAnEntryWithoutName) {
  // The third entry has no rname, so "late" is never reached.
  TqxPtr bag(dirs({"crm", "erp", nullptr, "late"}));
  EXPECT_EQ("crm,erp", cm_fld_dir_list(bag.get()));
  EXPECT_EQ("", cm_fld_dir_list(nullptr));
}

TEST(CmFld, MasterProfileDefaults) {
  // Every listed field is compared as text, including both default flag strings. email and lastlgn
  // must remain unset.
  TqxPtr m = cm_fld_master_default();
  ASSERT_TRUE(m);
  std::string inh;
  std::string usr;
  cm_fld_inh_default(inh);
  cm_fld_usr_default(usr);
  struct {
    const char* field;
    std::string value;
  } const expect[] = {
      {"clientid", "-master-"}, {"username", "master profile"}, {"usertype", "usr-system"},
      {"usrmode", "usr-reg"}, {"oslogin", "false"}, {"calcdid", "false"}, {"didlen", "4"},
      {"makeprof", "false"}, {"isprofile", "true"}, {"inherit", "inh-dynamic"},
      {"inhflds", inh}, {"usredit", "true"}, {"usrflds", usr}, {"coverpage", "default"},
      {"usecvr", "true"}, {"orui", "false"}, {"maxpri", "u"}, {"priority", "m"},
      {"notify", "nty-fail"}, {"retry", "default"}, {"sendres", "fine"}, {"defpgl", "letter"},
      {"deflnd", "false"}, {"usepgh", "false"}, {"lcr", "true"}, {"acb", "true"},
      {"alb", "true"}, {"archive", "true"}, {"sndfax", "nty-none"}, {"sndfmt", "fmt-norm"},
      {"sndprtnty", "nty-none"}, {"sndprtfax", "nty-none"}, {"sndarch", "false"},
      {"sndsubtp", "${sub}"}, {"rcvnty", "false"}, {"rcvfax", "false"}, {"rcvfmt", "fmt-norm"},
      {"rcvprt", "false"}, {"rcvarch", "false"}, {"rtenty", "false"}, {"rtefax", "false"},
      {"rtefmt", "fmt-norm"}, {"rteprt", "false"}, {"autodel", "false"},
      {"clronsend", "false"}, {"dispstat", "true"}, {"webinstall", "true"}, {"authmask", "0"},
      {"parentdirs", "true"}, {"email", "<unset>"}, {"lastlgn", "<unset>"},
  };
  for (const auto& e : expect) EXPECT_EQ(e.value, text(m.get(), e.field)) << e.field;
}

}  // namespace
