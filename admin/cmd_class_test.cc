/*
 * Exercises the class option rows through adm_apply_option and the two objects built from
 * settings. The options part traces action changes, case in on/off values, the messages for bad
 * values, and 1 for an unknown letter. The objects part checks that unset text reads back null and
 * unset modes -1, that obj-class carries qname and dname, and that an overlong qname fails with
 * "qname too long".
 */
#include "admin/cmd_class.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int cls_apply_option(ClassSettings& cls, char c, const char* arg, std::string& err) {
  return adm_apply_option(cls_options.rows, cls, c, arg, err);
}

TEST(ClassOptions, ActionsAndModes) {
  ClassSettings cls;
  std::string err;
  EXPECT_EQ(0, cls_apply_option(cls, 'a', "tty1", err));
  EXPECT_EQ('a', cls.action);
  // -r after -a replaces both the action and the device.
  EXPECT_EQ(0, cls_apply_option(cls, 'r', "tty2", err));
  EXPECT_EQ('r', cls.action);
  EXPECT_STREQ("tty2", cls.device);
  EXPECT_EQ(0, cls_apply_option(cls, 'A', "OFF", err));
  EXPECT_EQ(0, cls.accept);
  EXPECT_EQ(0, cls_apply_option(cls, 'S', "on", err));
  EXPECT_EQ(1, cls.send);
  EXPECT_EQ(0, cls_apply_option(cls, 'd', nullptr, err));
  EXPECT_EQ(1, cls.dflt);

  // A failed value sets the message and returns -1; the earlier accept of 0 stays.
  EXPECT_EQ(-1, cls_apply_option(cls, 'A', "x", err));
  EXPECT_EQ("Invalid accept option x", err);
  EXPECT_EQ(-1, cls_apply_option(cls, 'S', "", err));
  EXPECT_EQ("Invalid send option ", err);
  // 'E' has no row, which gives 1 rather than -1.
  EXPECT_EQ(1, cls_apply_option(cls, 'E', "on", err));
}

TEST(ClassObjects, QstatAndMember) {
  ClassSettings cls;
  cls.name = "fax";
  cls.device = "tty1";
  cls.send = 0;
  std::string err;
  TqxPtr q = cls_build_qstat(cls, err);
  ASSERT_NE(nullptr, q);
  EXPECT_STREQ("fax", Tqx_Get_Char(q.get(), "qname"));
  EXPECT_EQ(nullptr, Tqx_Get_Char(q.get(), "qdesc"));
  EXPECT_EQ(-1, Tqx_Get_Bool(q.get(), "accepting"));
  EXPECT_EQ(0, Tqx_Get_Bool(q.get(), "sending"));
  EXPECT_EQ(-1, Tqx_Get_Bool(q.get(), "dfltdest"));

  TqxPtr m = cls_build_member(cls, err);
  ASSERT_NE(nullptr, m);
  EXPECT_TRUE(Tqx_Is_Obj_Type(m.get(), "obj-class"));
  EXPECT_STREQ("fax", Tqx_Get_Char(m.get(), "qname"));
  EXPECT_STREQ("tty1", Tqx_Get_Char(m.get(), "dname"));

  cls.name = "a-class-name-that-is-far-too-long-for-it";
  EXPECT_EQ(nullptr, cls_build_qstat(cls, err));
  EXPECT_EQ("qname too long", err);
}

}  // namespace
