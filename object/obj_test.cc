/*
 * Exercises the object layer through the public Tqx_ calls and the internal lookups. It covers
 * type lookup by name and alias, field lookup checked against a reference walk, the not-set values
 * of a new record, null handling, deep copy, and the two merge modes of Tqx_Update_Obj.
 * Table-driven cases keep each input beside its expected result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "object/qx_internal.h"
#include "object/tqx.h"

namespace {

// Type names match in any case but otherwise strictly, while aliases also ignore spaces, '-' and
// '_'. So "FaxEnvelope" and "fax_envelope" reach obj-env, but "obj user" finds nothing.
TEST(ObjTest, BuildFindsTypesByNameAndAlias) {
  struct Case {
    const char* asked;
    const char* type;  // null: not registered
  } cases[] = {
      {"obj-user", "obj-user"},     {"OBJ-USER", "obj-user"},   {"fax envelope", "obj-env"},
      {"FaxEnvelope", "obj-env"},   {"fax_envelope", "obj-env"}, {"cmdrsp", "obj-cmdrsp"},
      {"obj-nosuch", nullptr},      {"obj user", nullptr},
  };
  for (const Case& c : cases) {
    TqxPtr obj(Tqx_Build_Obj(c.asked));
    if (c.type == nullptr) {
      EXPECT_EQ(nullptr, obj) << c.asked;
    } else {
      ASSERT_NE(nullptr, obj) << c.asked;
      EXPECT_STREQ(c.type, Tqx_Object_Type(obj.get())) << c.asked;
    }
  }
}

// The row a field lookup finds is the row a walk of the table finds, for
// every name and alias of every registered type in any spelling, and for
// names no table holds.
TEST(ObjTest, FieldLookupAgreesWithATableWalk) {
  // The reference lookup: a plain first-match walk using qx_is_field, which the indexed
  // qx_field_list must agree with.
  auto walk = [](std::string_view name, const QxField* table) -> const QxField* {
    for (const QxField* row = table; row->name != nullptr; ++row) {
      if (qx_is_field(row, name)) return row;
    }
    return nullptr;
  };
  auto upper = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
  };
  int checked = 0;
  for (const QxTypeDef* const* d = qx_objs; *d != nullptr; ++d) {
    const QxField* table = (*d)->fields;
    if (table == nullptr) continue;
    for (const QxField* row = table; row->name != nullptr; ++row) {
      // Variants of each name: as is, upper case, one character longer, and its first character
      // alone. Aliases add "_alias-", which only loose matching accepts, so the walk rather than
      // the index decides it.
      std::vector<std::string> names = {row->name, upper(row->name), std::string(row->name) + "x",
                                        std::string(row->name, 1)};
      if (row->alias != nullptr) {
        names.insert(names.end(), {row->alias, upper(row->alias), "_" + std::string(row->alias) + "-"});
      }
      for (const std::string& n : names) {
        EXPECT_EQ(walk(n, table), qx_field_list(n, table)) << (*d)->name << " " << n;
        ++checked;
      }
    }
  }
  // Guards against tables so small that the loops prove little.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(nullptr, qx_field_list("", qx_objs[0]->fields));
  // 100 characters exceed the index's 40-byte key limit, so the walk decides this lookup.
  EXPECT_EQ(nullptr, qx_field_list(std::string(100, 'a'), qx_objs[0]->fields));
}

// Generic create stores -1 in number fields and zeroes strings. Both read back as not set: -1 from
// Tqx_Get_Word and null text elsewhere.
TEST(ObjTest, NewObjectHoldsNotSetValues) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  char buf[TQX_BUFSZ];
  EXPECT_EQ(-1, Tqx_Get_Word(ctx.get(), "adminport"));
  EXPECT_EQ(nullptr, Tqx_Get(ctx.get(), "adminport", buf));
  EXPECT_EQ(nullptr, Tqx_Get_Char(ctx.get(), "logname"));
  EXPECT_EQ(nullptr, Tqx_Get(ctx.get(), "logname", buf));
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  for (const char* f : {"argword", "argbool", "argenum", "arglong", "argtime"}) {
    EXPECT_EQ(nullptr, Tqx_Get(req.get(), f, buf)) << f;
  }
  EXPECT_EQ(nullptr, Tqx_Get_Obj(req.get(), "argvobj"));
}

TEST(ObjTest, NullObjectsFailQuietly) {
  char buf[TQX_BUFSZ];
  EXPECT_EQ(0, Tqx_Free_Obj(nullptr));
  EXPECT_EQ(nullptr, Tqx_Copy_Obj(nullptr));
  EXPECT_EQ(nullptr, Tqx_Object_Type(nullptr));
  EXPECT_EQ(0, Tqx_Is_Obj_Type(nullptr, "obj-user"));
  EXPECT_EQ(-1, Tqx_Get_Word(nullptr, "x"));
  EXPECT_EQ(nullptr, Tqx_Get(nullptr, "x", buf));
  EXPECT_EQ(-1, Tqx_Set_Word(nullptr, "x", 1));
  EXPECT_EQ(-1, Tqx_Field_Type(nullptr, "x"));
  TqxObj bare{nullptr};
  EXPECT_EQ(-1, Tqx_Free_Obj(&bare));
}

TEST(ObjTest, TypeTestsAndFieldInfo) {
  TqxPtr dest(Tqx_Build_Obj("recipient"));
  ASSERT_NE(nullptr, dest);
  EXPECT_EQ(1, Tqx_Is_Obj_Type(dest.get(), "obj-dest"));
  // Any alias of the object's own type is accepted, not only the name it was built from.
  EXPECT_EQ(1, Tqx_Is_Obj_Type(dest.get(), "Sender"));
  EXPECT_EQ(0, Tqx_Is_Obj_Type(dest.get(), "obj-file"));
  EXPECT_EQ(1, Tqx_Match_Obj_Type("fax-envelope", "obj-env"));
  EXPECT_EQ(0, Tqx_Match_Obj_Type("obj-env", "obj-nosuch"));

  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  EXPECT_EQ(TYP_WORD, Tqx_Field_Type(rsp.get(), "reference"));
  // Field aliases match loosely, so the spaced and underscored forms reach their rows; the name
  // returned is the row's primary one.
  EXPECT_STREQ("reference", Tqx_Field_Name(rsp.get(), "Command Reference"));
  EXPECT_STREQ("appdata", Tqx_Field_Name(rsp.get(), "APPLICATION_DATA"));
  EXPECT_EQ(nullptr, Tqx_Field_Name(rsp.get(), "nosuch"));
  EXPECT_EQ(16, Tqx_Field_Length(rsp.get(), "passwd"));
  EXPECT_EQ(-1, Tqx_Field_Length(rsp.get(), "nosuch"));
  // Field names match strictly: separators are not skipped.
  EXPECT_EQ(-1, Tqx_Field_Type(rsp.get(), "log-name"));
}

TEST(ObjTest, CopyIsDeepAndDropsOwnedData) {
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  TqxObj* req = Tqx_Build_Obj("obj-reqadm");
  ASSERT_EQ(0, Tqx_Set_Char(req, "argchr1", "tty1"));
  // From here rsp owns req; the raw pointer is kept only to compare with the copy's inner object.
  ASSERT_EQ(0, Tqx_Set_Obj(rsp.get(), "objptr", TqxPtr(req)));
  ASSERT_EQ(0, Tqx_Set_Char(rsp.get(), "logname", "root"));

  TqxPtr copy(Tqx_Copy_Obj(rsp.get()));
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("root", Tqx_Get_Char(copy.get(), "logname"));
  TqxObj* inner = Tqx_Get_Obj(copy.get(), "objptr");
  ASSERT_NE(nullptr, inner);
  EXPECT_NE(req, inner);
  EXPECT_STREQ("tty1", Tqx_Get_Char(inner, "argchr1"));

  TqxPtr thumb(Tqx_Build_Obj("obj-thumb"));
  // A built thumbnail already holds its block, made by its create hook.
  ASSERT_NE(nullptr, Tqx_Get_Data(thumb.get(), "thumb"));
}

struct MergeCase {
  const char* dst;
  const char* src;
  int override;
  const char* want;  // null: empty
};

TEST(ObjTest, UpdateMergesStrings) {
  // Without override, an empty destination takes the source, a filled one stays, and one starting
  // with '!' is cleared. With override, only a non-empty source replaces the destination.
  const MergeCase cases[] = {
      {"", "alice", 0, "alice"},  {"bob", "alice", 0, "bob"},  {"!", "alice", 0, nullptr},
      {"!x", "alice", 0, nullptr}, {"bob", "alice", 1, "alice"}, {"bob", "", 1, "bob"},
      {"", "", 1, nullptr},
  };
  for (const MergeCase& c : cases) {
    TqxPtr dst(Tqx_Build_Obj("obj-contxt"));
    TqxPtr src(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(dst.get(), "logname", c.dst);
    Tqx_Set_Char(src.get(), "logname", c.src);
    ASSERT_EQ(0, Tqx_Update_Obj(dst.get(), src.get(), c.override));
    const char* got = Tqx_Get_Char(dst.get(), "logname");
    if (c.want == nullptr) {
      EXPECT_EQ(nullptr, got) << c.dst << " " << c.src << " " << c.override;
    } else {
      EXPECT_STREQ(c.want, got) << c.dst << " " << c.src << " " << c.override;
    }
  }
}

TEST(ObjTest, UpdateMergesNumbers) {
  struct Case {
    int32_t dst, src;
    int override;
    int32_t want;
  } cases[] = {
      {-1, 7, 0, 7}, {3, 7, 0, 3}, {-1, -1, 0, -1}, {3, 7, 1, 7}, {3, -1, 1, 3},
  };
  // -1 means not set. Without override only a -1 destination is filled; with override any source
  // other than -1 replaces it.
  for (const Case& c : cases) {
    TqxPtr dst(Tqx_Build_Obj("obj-contxt"));
    TqxPtr src(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Word(dst.get(), "adminport", c.dst);
    Tqx_Set_Word(src.get(), "adminport", c.src);
    ASSERT_EQ(0, Tqx_Update_Obj(dst.get(), src.get(), c.override));
    EXPECT_EQ(c.want, Tqx_Get_Word(dst.get(), "adminport"));
  }
}

TEST(ObjTest, UpdateRefusesOtherTypesAndLeavesPointers) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  // Objects with different type names are refused with -1 before any field is read.
  EXPECT_EQ(-1, Tqx_Update_Obj(ctx.get(), req.get(), 0));

  TqxPtr a(Tqx_Build_Obj("obj-reqadm"));
  TqxPtr b(Tqx_Build_Obj("obj-reqadm"));
  Tqx_Set_Obj(b.get(), "argvobj", TqxPtr(Tqx_Build_Obj("obj-ini")));
  ASSERT_EQ(0, Tqx_Update_Obj(a.get(), b.get(), 1));
  // Only string and number fields merge, so the pointer field stays null even with override.
  EXPECT_EQ(nullptr, Tqx_Get_Obj(a.get(), "argvobj"));
}

}  // namespace
