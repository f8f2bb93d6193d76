/*
 * Checks file merging, typed fetches with defaults, value setting and a name search across a
 * table's sections.
 */
#include "config/cfg_list.h"

#include <gtest/gtest.h>

#include "config/ini_test_util.h"

namespace {

TEST(CfgList, MergesFilesInTurn) {
  TempDir dir;
  write_file(dir.file("sys.ini"),
             "[COMMON]\nport=2539\nhost=sys\n[tqxadmin]\nhost=adm\n[tqxadmin:night]\nretries=5\n[other]\nx=1\n");
  write_file(dir.file("user.ini"), "[TELQOR]\nport=4000\n[tqxadmin:night]\nhost=mine\n");
  CfgList list;
  // The second load only overwrites port and host, which are already listed; the test expects
  // [TELQOR] to be merged as COMMON, giving port 4000.
  cfg_load(cfg_load(list, dir.file("sys.ini"), "tqxadmin", "night"), dir.file("user.ini"), "tqxadmin", "night");
  EXPECT_EQ("4000", cfg_fetch_str(list, "PORT", "-"));
  EXPECT_EQ("mine", cfg_fetch_str(list, "host", "-"));
  // The value mine overrides the default adm, which replaced COMMON's sys.
  EXPECT_EQ("adm", cfg_find_attr(list, "host")->deflt.value_or("-"));
  EXPECT_EQ(5, cfg_fetch_int(list, "retries", 0));
  EXPECT_EQ(nullptr, cfg_fetch_attr(list, "x"));
  EXPECT_EQ("retries", list.front().name);  // new entries go to the front
}

TEST(CfgList, TypedFetches) {
  CfgList list;
  // Each text takes one branch of cfg_fetch_bool: a first letter, on/off in any case, a leading
  // digit, or no match, which gives 7.
  const char* entries[][2] = {{"yes", "Yes"}, {"off", "OFF"}, {"two", "2"}, {"maybe", "maybe"},
                              {"t", "true"}, {"no", "no"}, {"size", "4k"}, {"neg", "-12x"}};
  for (auto& e : entries) cfg_set_attrval(list.emplace_back(CfgEnt{e[0], {}, {}}), e[1]);
  EXPECT_EQ(1, cfg_fetch_bool(list, "yes", 7));
  EXPECT_EQ(0, cfg_fetch_bool(list, "off", 7));
  EXPECT_EQ(2, cfg_fetch_bool(list, "two", 7));
  EXPECT_EQ(7, cfg_fetch_bool(list, "maybe", 7));
  EXPECT_EQ(1, cfg_fetch_bool(list, "t", 7));
  EXPECT_EQ(0, cfg_fetch_bool(list, "no", 7));
  EXPECT_EQ(7, cfg_fetch_bool(list, "absent", 7));
  EXPECT_EQ(4096, cfg_fetch_size(list, "size", 0));
  EXPECT_EQ(-12, cfg_fetch_long(list, "neg", 0));
  std::string buf = "old";
  EXPECT_EQ("old", cfg_fetch_buf(list, "absent", buf));
  // The raw text is copied, so the buffer holds 4k, not 4096.
  EXPECT_EQ("4k", cfg_fetch_buf(list, "size", buf));
}

TEST(CfgList, SetValues) {
  CfgEnt e{"k", {}, {}};
  // The leading ! is dropped, and 0 means there was no earlier value; clearing then returns 1.
  EXPECT_EQ(0, cfg_set_attrval(e, "!abc"));
  EXPECT_EQ("abc", e.value.value_or("-"));
  EXPECT_EQ(1, cfg_set_attrval(e, std::nullopt));
  EXPECT_FALSE(e.value.has_value());
  EXPECT_EQ(0, cfg_set_deflval(e, "d"));
  CfgList list{e};
  // K finds k without regard to case, and with no value the default d is fetched.
  EXPECT_EQ("d", *cfg_fetch_attr(list, "K"));
}

TEST(CfgList, FindAttrsOverSections) {
  CfgTbl tbl;
  cfg_add_entry(tbl, "tty1", "", "speed", "9600");
  cfg_add_entry(tbl, "tty2", "", "other", "x");
  cfg_add_entry(tbl, "tty3", "", "SPEED", "14400");
  CfgList found = cfg_find_attrs(tbl, "speed");
  ASSERT_EQ(2u, found.size());
  EXPECT_EQ("tty1", found.front().name);
  EXPECT_EQ("14400", found.back().value.value_or("-"));
}

}  // namespace
