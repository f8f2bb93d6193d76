/*
 * Tests the directory command's tag handling against a field list built here in the shape the
 * server sends. Settings are parsed and checked by dir_tag_add and dir_setting_add, stored into a
 * data source object by dir_apply, and rendered by dir_value_text. Each test builds its own field
 * list and objects, so none depends on another's state.
 */
#include "admin/cmd_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/flddsp.h"
#include "object/enum_values.h"
#include "util/kut_scramble.h"

namespace {

// One field list entry: the tag, the field it names, the type, and tglen, where 0 leaves tglen
// unset.
struct Field {
  const char* tag;
  const char* field;
  int32_t type;
  int32_t length;
};

// A field list as the server sends it, with a switch and a time beside the
// fields of a data source.
TqxPtr field_list() {
  const Field rows[] = {
      {"sid", "sourceid", TYP_STR, 32},   {"nam", "sourcename", TYP_STR, 256}, {"typ", "datatype", TYP_ENUM, 0},
      {"pwd", "password", TYP_STR, 256},  {"lpt", "ldapport", TYP_WORD, 0},    {"on", "enabled", TYP_BOOL, 0},
      {"at", "since", TYP_TIME, 0},       {"lst", "members", TYP_LIST, 0},
  };
  // Each entry is wrapped in a list node and appended in order. The finished list is handed to the
  // caller as a TqxPtr.
  TqxBagTail bag;
  for (const Field& r : rows) {
    TqxObj* e = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(e, "tgname", r.tag);
    Tqx_Set_Char(e, "tgfield", r.field);
    Tqx_Set_Char(e, "tgdesc", r.field);
    Tqx_Set_Enum(e, "tgtype", r.type);
    if (r.length > 0) Tqx_Set_Word(e, "tglen", r.length);
    bag.append(Tqx_Bnew(e));
  }
  return TqxPtr(bag.take());
}

TEST(DirTags, ParsedCheckedAndKept) {
  const struct {
    std::string text;
    int rc;
    std::string field_or_err;  // the field kept, or the message
    // Defaults to empty for the refused cases, where only the message is compared.
    std::string value = {};
  } cases[] = {
      {"  nam = Head office  ", 0, "sourcename", "Head office"},
      {"NAM", 0, "sourcename", ""},
      {"typ=SYNC", 0, "datatype", "SYNC"},
      {"lpt=abc", 0, "ldapport", "abc"},  // words are not checked
      {"on=yes", 0, "enabled", "yes"},
      {"on=7", 0, "enabled", "7"},
      {"at=2026/01/05 09:30:00", 0, "since", "2026/01/05 09:30:00"},
      {"pwd=!", 0, "password", "!"},
      {"pwd=", 0, "password", ""},
      {"", -1, "no tagname specified"},
      {"   ", -1, "no tagname specified"},
      {"=x", -1, "Invalid tag name "},
      {"xyz=1", -1, "Invalid tag name xyz"},
      {"on=maybe", -1, "Invalid value maybe for tag on"},
      {"typ=nosuchkind", -1, "Invalid value nosuchkind for tag typ"},
      {"at=25:00", -1, "Invalid value 25:00 for tag at"},
      {"sid=" + std::string(31, 'c'), 0, "sourceid", std::string(31, 'c')},
      {"sid=" + std::string(32, 'c'), -1, "sourceid too long"},
  };
  const TqxPtr fields = field_list();
  // Each case starts from an empty pending list, so a refusal must leave it empty and an
  // acceptance must add exactly one setting. The sid cases show the length rule: tglen 32 takes 31
  // characters but not 32.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<DirSetting> pending;
    std::string err;
    EXPECT_EQ(c.rc, dir_tag_add(fields.get(), c.text, pending, err));
    if (c.rc != 0) {
      EXPECT_EQ(c.field_or_err, err);
      EXPECT_TRUE(pending.empty());
      continue;
    }
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ(c.field_or_err, pending[0].field);
    EXPECT_EQ(c.value, pending[0].value);
  }
}

// Both the -t path (tag in any case, value trimmed) and the direct path scramble the value, and
// the stored form decrypts back to what was typed.
TEST(DirTags, PasswordsAreKeptScrambled) {
  const TqxPtr fields = field_list();
  std::vector<DirSetting> pending;
  std::string err;
  ASSERT_EQ(0, dir_tag_add(fields.get(), "PWD= s3cret ", pending, err)) << err;
  ASSERT_EQ(0, dir_setting_add(fields.get(), "pwd", "other", pending, err)) << err;
  EXPECT_EQ(Kut_encrypt_str("s3cret"), pending[0].value);
  EXPECT_NE("s3cret", pending[0].value);
  EXPECT_EQ("s3cret", Kut_decrypt_str(pending[0].value).value_or(""));
  EXPECT_EQ("other", Kut_decrypt_str(pending[1].value).value_or(""));
  // A password whose scrambled form does not fit is refused.
  EXPECT_EQ(-1, dir_setting_add(fields.get(), "pwd", std::string(190, 'p'), pending, err));
  EXPECT_EQ("password too long", err);
}

// A later setting of the same tag overwrites an earlier one. A field with no pending setting,
// dataserver here, keeps its value.
TEST(DirTags, AppliedInOrderByFieldType) {
  const TqxPtr fields = field_list();
  std::vector<DirSetting> pending;
  std::string err;
  for (const char* t : {"nam=First", "typ=db", "lpt=636", "nam=Second", "pwd=x"}) {
    ASSERT_EQ(0, dir_tag_add(fields.get(), t, pending, err)) << t;
  }
  TqxPtr src(Tqx_Build_Obj("obj-datasource"));
  Tqx_Set_Char(src.get(), "dataserver", "kept.example.com");
  ASSERT_EQ(0, dir_apply(src.get(), pending, err)) << err;
  EXPECT_STREQ("Second", Tqx_Get_Char(src.get(), "sourcename"));
  EXPECT_EQ(kDb, Tqx_Get_Enum(src.get(), "datatype"));
  EXPECT_EQ(636, Tqx_Get_Word(src.get(), "ldapport"));
  EXPECT_STREQ("kept.example.com", Tqx_Get_Char(src.get(), "dataserver"));
  EXPECT_EQ(Kut_encrypt_str("x"), Tqx_Get_Char(src.get(), "password"));

  // An empty value clears; a field the object lacks is passed over.
  pending.clear();
  ASSERT_EQ(0, dir_tag_add(fields.get(), "nam=", pending, err));
  ASSERT_EQ(0, dir_tag_add(fields.get(), "on=yes", pending, err));
  ASSERT_EQ(0, dir_apply(src.get(), pending, err)) << err;
  EXPECT_EQ(nullptr, Tqx_Get_Char(src.get(), "sourcename"));

  // A text is never stored as a pointer, nor cut to fit.
  TqxPtr user(Tqx_Build_Obj("obj-user"));
  // The pending type says text, but obj-user's own type for directories cannot be set from text,
  // so dir_apply refuses it.
  EXPECT_EQ(-1, dir_apply(user.get(), {{"dir", "directories", TYP_STR, "corp"}}, err));
  EXPECT_EQ("Cannot set directories", err);
  // This 40-character sourceid never went through dir_setting_add's length check, so the refusal
  // comes from Tqx_Set itself.
  EXPECT_EQ(-1, dir_apply(src.get(), {{"sid", "sourceid", TYP_STR, std::string(40, 's')}}, err));
  EXPECT_EQ("sourceid too long", err);
}

// unset is a fresh object with nothing set. dstat carries the switch because the data source
// object has no enabled field.
TEST(DirTags, DetailValuesByType) {
  const TqxPtr fields = field_list();
  TqxPtr src(Tqx_Build_Obj("obj-datasource"));
  Tqx_Set_Char(src.get(), "sourcename", "Head office");
  Tqx_Set_Enum(src.get(), "datatype", kSync);
  Tqx_Set_Word(src.get(), "ldapport", 389);
  TqxPtr unset(Tqx_Build_Obj("obj-datasource"));
  TqxPtr dstat(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Bool(dstat.get(), "enabled", 0);
  const struct {
    const TqxObj* obj;
    const char* tag;
    const char* text;
  } cases[] = {
      {src.get(), "nam", "Head office"}, {unset.get(), "nam", "<none>"}, {src.get(), "typ", "sync"},
      {unset.get(), "typ", "<unknown>"}, {src.get(), "lpt", "389"},       {unset.get(), "lpt", "-1"},
      {dstat.get(), "on", "no"},         {unset.get(), "on", "<unset>"},  {src.get(), "at", "<unknown>"},
      {src.get(), "lst", "<unknown>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.text, dir_value_text(c.obj, cm_fld_find(fields.get(), c.tag)));
  }
}

// Any value other than the three kinds, including -1 and kFmtNorm, is named "?".
TEST(DirKinds, NamesBothWays) {
  EXPECT_EQ(kLdap, dir_kind("LDAP"));
  EXPECT_EQ(kSync, dir_kind("sync"));
  EXPECT_EQ(kDb, dir_kind("Db"));
  EXPECT_EQ(-1, dir_kind("sql"));
  EXPECT_EQ(-1, dir_kind(""));
  EXPECT_STREQ("db", dir_kind_name(kDb));
  EXPECT_STREQ("?", dir_kind_name(-1));
  EXPECT_STREQ("?", dir_kind_name(kFmtNorm));
}

}  // namespace
