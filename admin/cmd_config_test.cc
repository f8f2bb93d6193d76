/*
 * Exercises the config command's option table, name and value limits, listing and switch text
 * without a server, by calling adm_apply_option, ini_build_obj, ini_set_value, ini_listing and
 * ini_switch_text directly. ini_build_obj and ini_set_value are checked on built obj-ini objects,
 * and ini_listing on lists chained by the entries helper. Expected texts are the exact messages
 * and listings the command prints.
 */
#include "admin/cmd_config.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "util/kut_scramble.h"

namespace {

std::string text(const TqxObj* obj, const char* field) {
  // A null field reads as empty, so results compare as strings.
  const char* v = Tqx_Get_Char(obj, field);
  return v ? v : "";
}

TEST(ConfigOptions, LastActionWinsAndSetsWhetherAValueIsNeeded) {
  IniSettings ini;
  ini.action = 'l';  // as list-config presets it
  ini.need_value = false;
  std::string err;
  // Options are applied one at a time, as the parser would; -e and -u between the actions show
  // that non-action options leave action alone.
  for (char c : {'a', 'e', 'u', 'x'}) ASSERT_EQ(0, adm_apply_option(ini_options.rows, ini, c, nullptr, err));
  EXPECT_EQ('x', ini.action);
  EXPECT_FALSE(ini.need_value);
  EXPECT_TRUE(ini.scramble);
  EXPECT_STREQ("local", ini.type);
  // -R after -n keeps need_value true, because -R sets only action.
  for (char c : {'n', 'c', 'R'}) ASSERT_EQ(0, adm_apply_option(ini_options.rows, ini, c, nullptr, err));
  EXPECT_EQ('R', ini.action);
  EXPECT_TRUE(ini.need_value);
  EXPECT_STREQ("client", ini.type);
  EXPECT_EQ(0, adm_apply_option(ini_options.rows, ini, 'i', "2", err));
  EXPECT_STREQ("2", ini.instance);
  EXPECT_EQ(0, adm_apply_option(ini_options.rows, ini, 'E', nullptr, err));
  EXPECT_TRUE(ini.unscramble);
  // An unknown option gives 1.
  EXPECT_EQ(1, adm_apply_option(ini_options.rows, ini, 'z', nullptr, err));
}

// Names that fit the object, and for a change to a local file an INI name;
// reading a local file keeps the INI file's own cutting.
TEST(ConfigObject, NamesAreRefusedRatherThanCut) {
  // Lengths on either side of 23 and 31, the INI name limit and the field limit the messages name.
  const std::string n23(23, 'n'), n24(24, 'n'), n31(31, 'n'), n32(32, 'n');
  struct Case {
    int action;
    const char* type;
    const char* object;
    const char* instance;
    const char* entry;
    const char* err;  // "" when the object is built
  } cases[] = {
      {'a', "server", n31.c_str(), n31.c_str(), n31.c_str(), ""},
      {'a', "server", n32.c_str(), "", "e", "Object name too long (at most 31 characters)"},
      {'l', "local", "s", n32.c_str(), "e", "Instance name too long (at most 31 characters)"},
      {'l', "LOCAL", "s", "", n24.c_str(), ""},
      {'a', "local", n23.c_str(), n23.c_str(), n23.c_str(), ""},
      {'a', "local", n24.c_str(), "", "e", "Object name too long (at most 23 characters)"},
      {'n', "client", "s", n24.c_str(), "e", "Instance name too long (at most 23 characters)"},
      {'x', "Client", "s", "", n24.c_str(), "Entry name too long (at most 23 characters)"},
  };
  // The "l" "LOCAL" case shows a 24-character entry accepted when only reading a local file; the
  // "Client" delete shows the type matched ignoring case.
  for (const Case& c : cases) {
    // The trace names action and type, so a failing case can be told apart.
    SCOPED_TRACE(std::string(1, static_cast<char>(c.action)) + " " + c.type);
    IniSettings ini;
    ini.action = c.action;
    ini.type = c.type;
    ini.object = c.object;
    ini.instance = c.instance;
    ini.entry = c.entry;
    std::string err;
    TqxPtr obj = ini_build_obj(ini, err);
    EXPECT_EQ(c.err, err);
    // An empty expected message means the object must be built.
    if (*c.err != '\0') {
      EXPECT_EQ(nullptr, obj);
      continue;
    }
    ASSERT_NE(nullptr, obj);
    EXPECT_EQ(c.object, text(obj.get(), "objname"));
    EXPECT_EQ(c.instance, text(obj.get(), "instname"));
    EXPECT_EQ(c.entry, text(obj.get(), "cfgname"));
    EXPECT_EQ(c.type, text(obj.get(), "cfgtype"));
    // ini_build_obj sets no value, so cfgdata is empty.
    EXPECT_EQ("", text(obj.get(), "cfgdata"));
  }
}

TEST(ConfigObject, ValuesThatDoNotFitAreRefused) {
  IniSettings ini;
  ini.object = "Fax";
  ini.entry = "Retries";
  std::string err;
  TqxPtr obj = ini_build_obj(ini, err);
  ASSERT_NE(nullptr, obj) << err;

  // 255 characters fit exactly; 256 are refused and the 255 stored before remain.
  EXPECT_TRUE(ini_set_value(obj.get(), std::string(255, 'v'), false, err));
  EXPECT_EQ(std::string(255, 'v'), text(obj.get(), "cfgdata"));
  EXPECT_FALSE(ini_set_value(obj.get(), std::string(256, 'w'), false, err));
  EXPECT_EQ("Value too long (at most 255 characters)", err);
  EXPECT_EQ(std::string(255, 'v'), text(obj.get(), "cfgdata"));

  // 189 characters scramble to 252, 190 to 256.
  const std::string secret(189, 's');
  EXPECT_TRUE(ini_set_value(obj.get(), secret, true, err));
  // value_or("?") makes a failed decryption fail the comparison instead of ending the test.
  EXPECT_EQ(secret, Kut_decrypt_str(text(obj.get(), "cfgdata")).value_or("?"));
  EXPECT_FALSE(ini_set_value(obj.get(), secret + "s", true, err));
  // The limit is given in characters before scrambling: 255 / 4 * 3 is 189.
  EXPECT_EQ("Value to encrypt too long (at most 189 characters)", err);
}

// Builds a list of obj-ini entries, each row being object, instance, entry name and value; the
// first node is kept as the head that TqxPtr holds, and each node is inserted after the one
// before.
TqxPtr entries(std::initializer_list<std::array<const char*, 4>> rows) {
  TqxObj* bag = nullptr;
  TqxObj* last = nullptr;
  for (const auto& r : rows) {
    TqxObj* ini = Tqx_Build_Obj("obj-ini");
    Tqx_Set_Char(ini, "objname", r[0]);
    Tqx_Set_Char(ini, "instname", r[1]);
    Tqx_Set_Char(ini, "cfgname", r[2]);
    Tqx_Set_Char(ini, "cfgdata", r[3]);
    TqxObj* node = Tqx_Bnew(ini);
    if (bag == nullptr) bag = node;
    Tqx_Binsert(last, node);
    last = node;
  }
  return TqxPtr(bag);
}

TEST(ConfigListing, WholeFileOrOneObject) {
  TqxPtr list = entries({{"COMMON", "", "Language", "english"},
                         {"Fax", "", "Retries", "3"},
                         {"Fax", "", "Header", ""},
                         {"Fax", "2", "Retries", "5"},
                         {"fax", "", "Late", "1"}});
  // "fax" differs in case from "Fax", so it gets its own section line; "Fax" with instance 2 gets
  // "[Fax:2]".
  EXPECT_EQ("[COMMON]\nLanguage = english\n[Fax]\nRetries = 3\nHeader = \n[Fax:2]\nRetries = 5\n[fax]\nLate = 1\n",
            ini_listing(list.get(), nullptr, nullptr));
  // The filter ignores case, matching "Fax" and "fax" with the empty instance, but not instance 2.
  EXPECT_EQ("Retries = 3\nHeader = \nLate = 1\n", ini_listing(list.get(), "FAX", nullptr));
  EXPECT_EQ("Retries = 5\n", ini_listing(list.get(), "Fax", "2"));
  // No matching entry, or no list at all, gives an empty listing.
  EXPECT_EQ("", ini_listing(list.get(), "Fax", "9"));
  EXPECT_EQ("", ini_listing(nullptr, nullptr, nullptr));
}

TEST(ConfigListing, Switches) {
  for (const char* one : {"1", "yes", "TRUE", "On", "01"}) EXPECT_STREQ("1", ini_switch_text(one)) << one;
  for (const char* zero : {"0", "2", "no", "off", "maybe", "y"}) EXPECT_STREQ("0", ini_switch_text(zero)) << zero;
}

}  // namespace
