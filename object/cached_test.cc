#include "object/tqx_cached.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cached accessors agree with the searching ones, field by field.
TEST(CachedFields, AgreeWithTheTypedAccessors) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  ASSERT_EQ(0, Tqx_Cached_Set_I32(ctx.get(), "adminport", TYP_WORD, 2539));
  EXPECT_EQ(2539, Tqx_Get_Word(ctx.get(), "adminport"));
  ASSERT_EQ(0, Tqx_Set_Long(ctx.get(), "sessionid", 77));
  EXPECT_EQ(77, Tqx_Cached_Get_I32(ctx.get(), "sessionid", TYP_LONG));
  ASSERT_EQ(0, Tqx_Cached_Set_Text(ctx.get(), "clientid", "alice"));
  EXPECT_STREQ("alice", Tqx_Get_Char(ctx.get(), "clientid"));
  ASSERT_EQ(0, Tqx_Set_Char(ctx.get(), "servhost", "127.0.0.1"));
  EXPECT_STREQ("127.0.0.1", Tqx_Cached_Get_Text(ctx.get(), "servhost"));

  // Not set, missing, or of another type than asked.
  EXPECT_EQ(-1, Tqx_Cached_Get_I32(ctx.get(), "outport", TYP_WORD));
  EXPECT_EQ(-1, Tqx_Cached_Get_I32(ctx.get(), "nosuchfield", TYP_WORD));
  EXPECT_EQ(-1, Tqx_Cached_Get_I32(ctx.get(), "adminport", TYP_LONG));
  EXPECT_EQ(-1, Tqx_Cached_Set_I32(ctx.get(), "clientid", TYP_WORD, 5));
  EXPECT_EQ(nullptr, Tqx_Cached_Get_Text(ctx.get(), "adminport"));
  EXPECT_EQ(nullptr, Tqx_Cached_Get_Text(nullptr, "clientid"));

  // Empty text reads as null; text too long for the field is refused.
  ASSERT_EQ(0, Tqx_Cached_Set_Text(ctx.get(), "clientid", nullptr));
  EXPECT_EQ(nullptr, Tqx_Cached_Get_Text(ctx.get(), "clientid"));
  const std::string longer(Tqx_Field_Length(ctx.get(), "clientid"), 'x');
  EXPECT_EQ(-1, Tqx_Cached_Set_Text(ctx.get(), "clientid", longer.c_str()));
  EXPECT_EQ(nullptr, Tqx_Get_Char(ctx.get(), "clientid"));
}

// A field name shared by two types finds each type's own row.
TEST(CachedFields, RowsAreKeptPerType) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  TqxPtr env(Tqx_Build_Obj("obj-cmdrsp"));
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(0, Tqx_Cached_Set_Text(ctx.get(), "clientid", "ctx"));
    ASSERT_EQ(0, Tqx_Cached_Set_Text(env.get(), "clientid", "env"));
    EXPECT_STREQ("ctx", Tqx_Get_Char(ctx.get(), "clientid"));
    EXPECT_STREQ("env", Tqx_Get_Char(env.get(), "clientid"));
  }
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  ASSERT_EQ(0, Tqx_Cached_Set_Obj(env.get(), "objptr", req.get()));
  EXPECT_EQ(req.release(), Tqx_Get_Obj(env.get(), "objptr"));
  EXPECT_EQ(-1, Tqx_Cached_Set_Obj(env.get(), "clientid", nullptr));
}

}  // namespace
