/*
 * Tests the field access of object/access.cc on objects built by name. They check that typed
 * accessors refuse wrong types and text that does not fit, that text access converts per field
 * type, that long text loses its escaping carets, and that owned fields take over and give back
 * their objects. Checks after a failed set read the field back to show the old value stayed. Field
 * names match regardless of case, as the read of ADMINPORT shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "object/tqx.h"

namespace {

TEST(AccessTest, SetCharRefusesTextThatDoesNotFit) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));  // logname: 32 bytes
  ASSERT_EQ(0, Tqx_Set_Char(ctx.get(), "logname", "old"));
  // 32 characters need 33 bytes with the terminator, one more than logname holds.
  EXPECT_EQ(-1, Tqx_Set_Char(ctx.get(), "logname", std::string(32, 'x').c_str()));
  EXPECT_STREQ("old", Tqx_Get_Char(ctx.get(), "logname"));
  EXPECT_EQ(0, Tqx_Set_Char(ctx.get(), "logname", std::string(31, 'x').c_str()));
  EXPECT_EQ(std::string(31, 'x'), Tqx_Get_Char(ctx.get(), "logname"));
  // null stores an empty string, which reads back as null.
  EXPECT_EQ(0, Tqx_Set_Char(ctx.get(), "logname", nullptr));
  EXPECT_EQ(nullptr, Tqx_Get_Char(ctx.get(), "logname"));
}

TEST(AccessTest, TypedAccessWantsTheRightType) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  EXPECT_EQ(-1, Tqx_Set_Word(ctx.get(), "nosuch", 5));
  EXPECT_EQ(-1, Tqx_Set_Word(ctx.get(), "logname", 5));
  // adminport is a word field, so the text and long accessors refuse it.
  EXPECT_EQ(-1, Tqx_Set_Char(ctx.get(), "adminport", "5"));
  EXPECT_EQ(-1, Tqx_Set_Long(ctx.get(), "adminport", 5));
  ASSERT_EQ(0, Tqx_Set_Word(ctx.get(), "adminport", 2539));
  EXPECT_EQ(2539, Tqx_Get_Word(ctx.get(), "ADMINPORT"));
  EXPECT_EQ(-1, Tqx_Get_Long(ctx.get(), "adminport"));
  EXPECT_EQ(nullptr, Tqx_Get_Char(ctx.get(), "adminport"));
}

TEST(AccessTest, SetOfMissingFieldIsIgnored) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  // The generic text set ignores an unknown name and returns 0, where the typed setter reports -1;
  // a null object is refused.
  EXPECT_EQ(0, Tqx_Set(ctx.get(), "nosuch", "1"));
  EXPECT_EQ(-1, Tqx_Set_Word(ctx.get(), "nosuch", 1));
  EXPECT_EQ(-1, Tqx_Set(nullptr, "logname", "x"));
}

struct TextCase {
  const char* field;
  const char* value;
  int rc;
  const char* read;  // null: not set
};

TEST(AccessTest, SetAndGetAsText) {
  // "12abc" reading back as 12 shows that the word converter keeps a leading number, and "7" shows
  // that a bool field reads back a number other than 0 or 1 as it was given.
  const TextCase cases[] = {
      {"argbool", "yes", 0, "true"},     {"argbool", "YES", 0, "true"},
      {"argbool", "Off", 0, "false"},    {"argbool", "7", 0, "7"},
      {"argbool", "maybe", -1, nullptr}, {"argbool", "-1", 0, nullptr},
      {"argbool", "", 0, nullptr},       {"argword", "42", 0, "42"},
      {"argword", "12abc", 0, "12"},     {"argword", "-7", 0, "-7"},
      {"arglong", "100000", 0, "100000"}, {"argtime", "now", 0, "now"},
      {"argtime", "19700102000000", 0, "19700102000000"},
      {"argtime", "1970-13-01 00:00", -1, nullptr},
      {"argenum", "adm-srvstop", 0, "adm-srvstop"},
      {"argenum", "ADM SRVSTOP", 0, "adm-srvstop"},
      {"argenum", "no-such-name", 0, nullptr}, {"argenum", "-1", 0, nullptr},
      {"argchr1", "tty1", 0, "tty1"},    {"argchr1", "", 0, nullptr},
  };
  for (const TextCase& c : cases) {
    // Each case builds a fresh object, so no earlier value shows up in the read-back; a null read
    // means the field reads as unset.
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    char buf[TQX_BUFSZ];
    EXPECT_EQ(c.rc, Tqx_Set(req.get(), c.field, c.value)) << c.field << "=" << c.value;
    const char* got = Tqx_Get(req.get(), c.field, buf);
    if (c.read == nullptr) {
      EXPECT_EQ(nullptr, got) << c.field << "=" << c.value;
    } else {
      EXPECT_STREQ(c.read, got) << c.field << "=" << c.value;
    }
  }
}

TEST(AccessTest, LongTextLosesItsEscapingCarets) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));  // argchr1: 32 bytes
  // 40 characters, 31 once the carets are gone.
  std::string escaped = std::string(22, 'a') + "^^^b^c^d^e^f^g^h^i";
  // 22 letters plus 18 characters; "^^" leaves one caret and each of the eight "^x" pairs leaves
  // x, giving 22 + 1 + 8 = 31 characters, which fit in 32 bytes.
  ASSERT_EQ(40u, escaped.size());
  ASSERT_EQ(0, Tqx_Set(req.get(), "argchr1", escaped.c_str()));
  EXPECT_STREQ((std::string(22, 'a') + "^bcdefghi").c_str(), Tqx_Get_Char(req.get(), "argchr1"));
  // A short text keeps its carets.
  ASSERT_EQ(0, Tqx_Set(req.get(), "argchr1", "a^b"));
  EXPECT_STREQ("a^b", Tqx_Get_Char(req.get(), "argchr1"));
  // Still too long without carets, or beyond the working buffer: refused.
  EXPECT_EQ(-1, Tqx_Set(req.get(), "argchr1", std::string(40, 'z').c_str()));
  // 4000 characters exceed the 1024-byte working buffer before any un-escaping is tried.
  EXPECT_EQ(-1, Tqx_Set(req.get(), "argchr1", std::string(4000, '^').c_str()));
  EXPECT_STREQ("a^b", Tqx_Get_Char(req.get(), "argchr1"));
}

TEST(AccessTest, PointerFields) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  TqxObj* ini = Tqx_Build_Obj("obj-ini");
  // Tqx_Set_Ptr passes the object pointer through the generic setter, which stores it as given.
  ASSERT_EQ(0, Tqx_Set_Ptr(req.get(), "argvobj", ini));
  char buf[TQX_BUFSZ];
  EXPECT_EQ(reinterpret_cast<const char*>(ini), Tqx_Get(req.get(), "argvobj", buf));
  EXPECT_EQ(ini, Tqx_Get_List(req.get(), "argvobj"));
  EXPECT_EQ(-1, Tqx_Set_Ptr(req.get(), "argchr1", ini));
  // argvobj is a list or object field, so the data accessors refuse it.
  EXPECT_EQ(-1, Tqx_Set_Data(req.get(), "argvobj", ini));
  EXPECT_EQ(nullptr, Tqx_Get_Data(req.get(), "argvobj"));
}

// Ownership always passes to the setter: a replaced value is freed, a refused
// one too (the sanitizer build would report either leak), and Take hands
// the value back and leaves the field empty.
TEST(AccessTest, OwnedFieldsTakeOverAndGiveBack) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  ASSERT_EQ(0, Tqx_Set_Obj(req.get(), "argvobj", TqxPtr(Tqx_Build_Obj("obj-ini"))));
  TqxObj* second = Tqx_Build_Obj("obj-ini");
  ASSERT_EQ(0, Tqx_Set_Obj(req.get(), "argvobj", TqxPtr(second)));
  EXPECT_EQ(second, Tqx_Get_Obj(req.get(), "argvobj"));
  // The refused object is freed by its TqxPtr when the call returns.
  EXPECT_EQ(-1, Tqx_Set_Obj(req.get(), "argchr1", TqxPtr(Tqx_Build_Obj("obj-ini"))));
  TqxPtr back = Tqx_Take_Obj(req.get(), "argvobj");
  EXPECT_EQ(second, back.get());
  EXPECT_EQ(nullptr, Tqx_Get_Obj(req.get(), "argvobj"));
  // Taking from a text field returns an empty pointer.
  EXPECT_EQ(nullptr, Tqx_Take_Obj(req.get(), "argchr1"));
}

}  // namespace
