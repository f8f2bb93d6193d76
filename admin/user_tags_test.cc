/*
 * Tests the user-tag helpers against a field list built from the obj-user object. It covers
 * parsing "name=value" text into a UserTags bag, converting or refusing values per tag, writing
 * the tags into a user object along with the update string, and rendering a user as a tag listing
 * or a one-line summary. A fixture builds the field list and a UserTags over it for each test;
 * cases that need an empty bag construct another UserTags over the same list. The helpers recorded
 * and value_of read stored values back as plain strings. The time tests switch TZ to UTC and
 * restore it at the end.
 */
#include "admin/user_tags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/cm_fld.h"
#include "object/enum_values.h"

namespace {

// A user field list as the server describes its "user" table: tag, field,
// description; the type and length come from obj-user.
TqxPtr user_fields() {
  // Each row becomes one obj-dbfld entry. The last row pairs a tag name longer than the others
  // with the tsi field, so the listing tests can check how names are padded and cut.
  const struct {
    const char* tag;
    const char* field;
    const char* desc;
  } rows[] = {
      {"cli", "clientid", "user id"},       {"pwd", "passwd", "password"},
      {"usr", "username", "user name"},     {"utp", "usertype", "user type"},
      {"did", "didext", "DID extension"},   {"lng", "language", "language"},
      {"ddl", "didlen", "DID length"},      {"ifd", "inhflds", "inherited fields"},
      {"ufd", "usrflds", "user-editable fields"}, {"cvr", "coverpage", "cover page"},
      {"lnd", "deflnd", "landscape"},       {"amk", "authmask", "authorisation mask"},
      {"prd", "parentdirs", "parent directories"}, {"lln", "lastlgn", "last login"},
      {"longtagname", "tsi", "TSI"},
  };
  // sample is consulted only for each field's type and length, so entries take whatever obj-user
  // declares. It is freed on return, while the bag is handed to the caller.
  TqxPtr sample(Tqx_Build_Obj("obj-user"));
  // bag starts null and keeps each Tqx_Bappend result, and entries follow the order of rows, which
  // the display tests rely on.
  TqxObj* bag = nullptr;
  for (const auto& r : rows) {
    TqxObj* e = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(e, "tgname", r.tag);
    Tqx_Set_Char(e, "tgfield", r.field);
    Tqx_Set_Char(e, "tgdesc", r.desc);
    Tqx_Set_Enum(e, "tgtype", Tqx_Field_Type(sample.get(), r.field));
    Tqx_Set_Word(e, "tglen", Tqx_Field_Length(sample.get(), r.field));
    bag = Tqx_Bappend(bag, Tqx_Bnew(e));
  }
  return TqxPtr(bag);
}

// The std::string is built before buf goes out of scope, which matters when the result points into
// buf. A null result becomes "" so that comparisons need no null checks.
std::string value_of(const TqxObj* user, const char* field) {
  char buf[TQX_BUFSZ];
  const char* v = Tqx_Get(user, field, buf);
  return v != nullptr ? v : "";
}

// The tags recorded, as "name=value" joined by ";".
std::string recorded(const UserTags& t) {
  // For tags usr=A and then lng=b this yields "usr=A;lng=b", and an empty bag gives "". A tag
  // without a value shows as "name=", as in the "USR" case.
  std::string out;
  for (const TqxObj* tag : TqxItems(t.tags.get())) {
    if (!out.empty()) out += ';';
    out += std::string(Tqx_Get_Char(tag, "tagname")) + "=" + value_of(tag, "tagvalue");
  }
  return out;
}

class UserTagsTest : public ::testing::Test {
 protected:
  // fields_ is declared before tags_, so it is built first and tags_ can take its pointer.
  TqxPtr fields_ = user_fields();
  UserTags tags_{fields_.get()};
  std::string err_;
};

// Blanks around the name and the value are trimmed, only the first '=' splits, a missing '='
// records an empty value, and an upper-case name is accepted and kept as written.
TEST_F(UserTagsTest, AddStrSplitsNameAndValue) {
  const struct {
    const char* text;
    int rc;
    const char* tags;  // recorded after the call, or the message
  } cases[] = {
      {"  usr = Alice Archer  ", 0, "usr=Alice Archer"},
      {"USR", 0, "USR="},
      {"did=", 0, "did="},
      {"lng=a=b", 0, "lng=a=b"},
      {"", -1, "no tagname specified"},
      {" \t ", -1, "no tagname specified"},
      {"xyz=1", -1, "Invalid tag name xyz"},
      {"=x", -1, "Invalid tag name "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own UserTags, so recorded shows only that call's tags.
    UserTags t(fields_.get());
    std::string err;
    EXPECT_EQ(c.rc, tag_addstr(t, c.text, err));
    // On success the recorded tags are compared and on failure the error text, so the third column
    // holds one or the other.
    EXPECT_EQ(c.tags, c.rc == 0 ? recorded(t) : err);
  }
}

TEST_F(UserTagsTest, UpdateStringMarksOnlyTagsWithAPosition) {
  for (const char* text : {"usr=A", "did=1", "pwd=!", "utp=usr-dept", "cli=x", "lln=now"}) {
    ASSERT_EQ(0, tag_addstr(tags_, text, err_)) << text << ": " << err_;
  }
  // Tags with no position in the update string leave it exactly as cm_fld_init made it.
  std::string dots;
  cm_fld_init(dots);
  EXPECT_EQ(dots, tags_.updflds);
  ASSERT_EQ(0, tag_addstr(tags_, "lng=german", err_));
  ASSERT_EQ(0, tag_addstr(tags_, "cvr", err_));
  // lng and cvr do have positions, and adding cvr with no value still sets its position to '1'.
  EXPECT_EQ('1', cm_fld_usr_val_tag(tags_.updflds, "lng"));
  EXPECT_EQ('1', cm_fld_usr_val_tag(tags_.updflds, "cvr"));
  EXPECT_EQ("lng,cvr", cm_fld_usr_list(tags_.updflds));
}

TEST_F(UserTagsTest, ConversionsByTag) {
  // The double hash with the built-in salt; "!" stays as it is.
  std::string hash;
  // Skipped when hashing fails, since the expected pwd value depends on it. An empty password is
  // stored as given, like "!".
  if (!tag_hash_password("x", hash, err_)) GTEST_SKIP() << err_;
  ASSERT_EQ(0, tag_add(tags_, "pwd", "pw1", err_));
  ASSERT_EQ(0, tag_add(tags_, "pwd", "!", err_));
  ASSERT_EQ(0, tag_add(tags_, "pwd", "", err_));
  EXPECT_EQ("pwd=cdUqxvvOEoM;pwd=!;pwd=", recorded(tags_));

  UserTags t(fields_.get());
  ASSERT_EQ(0, tag_add(t, "ifd", "lng,cvr", err_));
  ASSERT_EQ(0, tag_add(t, "ufd", "tsi,*pri", err_));
  ASSERT_EQ(0, tag_add(t, "amk", "login:fax:!fax", err_));
  ASSERT_EQ(0, tag_add(t, "amk", "11", err_));
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  ASSERT_EQ(0, tag_upd_user(t, user.get(), err_));
  EXPECT_EQ("lng,cvr", cm_fld_inh_list(Tqx_Get_Char(user.get(), "inhflds")));
  // usrflds is stored at its full width of 255 characters rather than as a list of names;
  // cm_fld_usr_list turns it back into names.
  EXPECT_EQ(255u, std::string(Tqx_Get_Char(user.get(), "usrflds")).size());
  EXPECT_EQ("*pri,tsi", cm_fld_usr_list(Tqx_Get_Char(user.get(), "usrflds")));
  EXPECT_EQ(11, Tqx_Get_Word(user.get(), "authmask"));  // the last tag wins
  // Index 2 is the third tag, the first amk after ifd and ufd, which shows that the value was
  // converted when added.
  const TqxObj* first_amk = Tqx_Bitem(Tqx_Bnth(t.tags.get(), 2));
  EXPECT_STREQ("1", Tqx_Get_Char(first_amk, "tagvalue"));  // login, fax cleared again
}

TEST_F(UserTagsTest, RefusedValuesNameTheReason) {
  const struct {
    const char* name;
    std::string value;
    const char* msg;
  } cases[] = {
      {"lnd", "maybe", "Invalid value maybe for tag lnd"},
      {"utp", "usr-nosuch", "Invalid value usr-nosuch for tag utp"},
      {"lln", "yesterday", "Invalid value yesterday for tag lln"},
      {"amk", "login:nosuch", "Invalid value login:nosuch for tag amk"},
      {"ifd", "lng,xyz", "invalid tag xyz for inherit"},
      {"ufd", "usr", "tag usr not under edit control"},
      {"usr", std::string(64, 'n'), "username too long"},
      {"cli", std::string(32, 'c'), "clientid too long"},
  };
  // err_ is overwritten by each failure, so every message is checked right after its own call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(-1, tag_add(tags_, c.name, c.value, err_));
    EXPECT_EQ(c.msg, err_);
  }
  // No refused call stores anything, so the bag is still empty.
  EXPECT_EQ(nullptr, tags_.tags);
  // Values that suit: switch words and digits, enumeration names, times.
  for (const char* text : {"lnd=YES", "lnd=0", "utp=usr-dept", "lln=now", "usr=" "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}) {
    EXPECT_EQ(0, tag_addstr(tags_, text, err_)) << text << ": " << err_;
  }
}

TEST_F(UserTagsTest, UpdateUserStoresTagsInOrderAndTheUpdateString) {
  // usr is set twice and the user gets the later value. "cvr=" clears the existing cover page, and
  // ddl=4 is stored as a word.
  for (const char* text : {"usr=First", "lng=german", "usr=Second", "cvr=", "ddl=4"}) {
    ASSERT_EQ(0, tag_addstr(tags_, text, err_));
  }
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  Tqx_Set_Char(user.get(), "coverpage", "old");
  ASSERT_EQ(0, tag_upd_user(tags_, user.get(), err_));
  EXPECT_EQ("Second", value_of(user.get(), "username"));
  EXPECT_EQ("german", value_of(user.get(), "language"));
  EXPECT_EQ("", value_of(user.get(), "coverpage"));
  EXPECT_EQ(4, Tqx_Get_Word(user.get(), "didlen"));
  // The update string is copied into the user's updflds field as well.
  EXPECT_EQ(tags_.updflds, value_of(user.get(), "updflds"));
  EXPECT_EQ("lng,ddl,cvr", cm_fld_usr_list(tags_.updflds));
}

TEST_F(UserTagsTest, ShowUserByDisplayFieldsWithMarkers) {
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  TqxObj* u = user.get();
  Tqx_Set_Char(u, "clientid", "bob");
  Tqx_Set_Enum(u, "usertype", kUsrDept);
  Tqx_Set_Word(u, "authmask", 3);
  Tqx_Set_Bool(u, "deflnd", 0);
  Tqx_Set_Char(u, "coverpage", "fancy");
  std::string inh;
  std::string err;
  ASSERT_EQ(0, cm_fld_inh_list_fill(inh, "cvr,lng", err));
  Tqx_Set_Char(u, "inhflds", inh.c_str());
  std::string merged;
  cm_fld_init(merged);
  // Setting position 31 in mrgflds is what puts the '*' marker on the cvr line below.
  merged[31] = '1';  // coverpage came from the profile
  Tqx_Set_Char(u, "mrgflds", merged.c_str());
  Tqx_Set_Bool(u, "parentdirs", 1);

  TqxObj* dir = Tqx_Build_Obj("obj-dbfld");
  Tqx_Set_Char(dir, "tgname", "dir");
  Tqx_Set_Char(dir, "tgfield", "directories");
  Tqx_Set_Char(dir, "tgdesc", "available directories");
  Tqx_Set_Enum(dir, "tgtype", TYP_LIST);
  // fields_ gives up the bag before the append and takes back the returned head, so it stays the
  // single owner. tags_.fields must then be pointed at the new head as well.
  TqxObj* fields = Tqx_Bappend(fields_.release(), Tqx_Bnew(dir));
  fields_.reset(fields);
  tags_.fields = fields;

  EXPECT_EQ(
      "cli  user id                      : bob\n"
      "pwd  password                     : <none>\n"
      "usr  user name                    : <none>\n"
      "utp  user type                    : usr-dept\n"
      "did  DID extension                : <none>\n"
      "lng  language                     : <none>\n"
      "ddl  DID length                   : -1\n"
      "ifd  inherited fields             : lng,cvr\n"
      "ufd  user-editable fields         : <none>\n"
      "cvr* cover page                   : fancy\n"
      "lnd  landscape                    : no\n"
      "amk  authorisation mask           : login:fax\n"
      "prd  parent directories           : yes\n"
      "lln  last login                   : never\n"
      "longtagname  TSI                          : <none>\n"
      "dir* available directories        : <none>\n",
      tag_show_user(tags_, fields, u));

  // The system user's directories are never marked.
  Tqx_Set_Enum(u, "usertype", kUsrSystem);
  // Two resources named sales and support form the list value, which is shown joined by commas.
  // one holds just the dir entry, so only that line is printed.
  TqxObj* d = Tqx_Build_Obj("obj-resource");
  Tqx_Set_Char(d, "rname", "sales");
  TqxObj* dirs = Tqx_Bnew(d);
  d = Tqx_Build_Obj("obj-resource");
  Tqx_Set_Char(d, "rname", "support");
  Tqx_Set_List(u, "directories", TqxPtr(Tqx_Bappend(dirs, Tqx_Bnew(d))));
  TqxPtr one(Tqx_Bnew(Tqx_Copy_Obj(dir)));
  EXPECT_EQ("dir  available directories        : sales,support\n", tag_show_user(tags_, one.get(), u));

  // With tags given, their values only, one per line; nothing for an empty one.
  ASSERT_EQ(0, tag_addstr(tags_, "ifd", err));
  ASSERT_EQ(0, tag_addstr(tags_, "usr", err));
  ASSERT_EQ(0, tag_addstr(tags_, "cli", err));
  EXPECT_EQ("lng,cvr\nbob\n", tag_show_user(tags_, fields, u));
}

TEST(UserList, HeaderColumnsAndTimes) {
  // TZ is saved and set to UTC so the expected times hold on any host. At the end it is restored,
  // or removed if it was unset.
  const char* tz = std::getenv("TZ");
  const std::string saved = tz != nullptr ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();

  TqxPtr user(Tqx_Build_Obj("obj-user"));
  TqxObj* u = user.get();
  Tqx_Set_Char(u, "clientid", "a-very-long-user");
  Tqx_Set_Char(u, "username", "A name that is longer than twenty-four");
  Tqx_Set_Char(u, "didext", "12345678901");
  Tqx_Set_Enum(u, "usertype", kUsrSystem);
  Tqx_Set_Time(u, "lastlgn", 1767605400);  // 2026-01-05 09:30 UTC
  // Passing true adds the header. Each value is cut to its column: user id 12, name 24, DID 10,
  // type 4.
  EXPECT_EQ(
      "User-ID       Name                      DID-ext     Type  Last-login\n"
      "------------  ------------------------  ----------  ----  --------------\n"
      "a-very-long-  A name that is longer th  1234567890  sys   26/01/05 09:30\n",
      tag_list_user(u, true));

  const struct {
    int32_t type;
    const char* word;
  } types[] = {{kUsrInd, "ind "}, {kUsrDept, "dept"}, {3332, "grp "}, {-1, "?   "}, {kUsrReg, "?   "}};
  // A last login of -1 shows "never", and a null username leaves the name column blank.
  Tqx_Set_Time(u, "lastlgn", -1);
  Tqx_Set_Char(u, "username", nullptr);
  for (const auto& t : types) {
    Tqx_Set_Enum(u, "usertype", t.type);
    EXPECT_EQ(std::string("a-very-long-                            1234567890  ") + t.word + "  never\n",
              tag_list_user(u, false));
  }
  EXPECT_EQ("99/12/31 23:59", tag_user_time(946684799));

  if (tz != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(UserList, TagListPadsAndCutsNames) {
  TqxPtr fields = user_fields();
  // tag_list cuts names to four characters, so longtagname appears as "long", whereas
  // tag_show_user printed it whole.
  const std::string out = tag_list(fields.get());
  EXPECT_EQ(0u, out.find("list of valid tags\n\nname  description\n----  -----------\ncli   user id\npwd   password\n"));
  EXPECT_NE(std::string::npos, out.find("\nlong  TSI\n"));
}

}  // namespace
