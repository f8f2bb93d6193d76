/*
 * Tests filter tags from text to match. Parsing cases check the name, operator code and value
 * stored for each text, and that refused texts leave the bag unchanged. Validation rejects unknown
 * tag names. Matching runs every case against two devices built by the shared test helper,
 * covering wildcards, numeric, boolean, enum and time fields and "$field" references. The last
 * test draws values from a List object and from local tags instead.
 */
#include "common/fldtag.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cm_ltag.h"
#include "common/flddsp_test_util.h"

using namespace flddsp_test;

namespace {

// Turns a missing field into "", so EXPECT_EQ never compares against a null pointer.
std::string text(const TqxObj* obj, const char* field) {
  const char* s = Tqx_Get_Char(obj, field);
  return s ? s : "";
}

TEST(FldTag, Parsing) {
  struct Case {
    const char* text;
    const char* name;  // null: ignored
    int32_t comp;
    const char* data;
  };
  // A null name marks a text that must be refused; starting from a null bag, the result stays
  // null. "dst=*1" fails on the operator run "=*", "dst fax" has no operator, and "= 1" has no
  // name.
  const Case cases[] = {
      {"dst = fax*", "dst", CM_CMP_EQ, "fax*"},
      {"  dst==fax1  ", "dst", CM_CMP_EQ, "fax1"},
      {"dst=fax1", "dst", CM_CMP_EQ, "fax1"},
      {"dst != x y ", "dst", CM_CMP_NE, "x y"},
      {"dst<>x", "dst", CM_CMP_NE, "x"},
      {"spd>10", "spd", CM_CMP_GT, "10"},
      {"spd < 10", "spd", CM_CMP_LT, "10"},
      {"spd >= 10", "spd", CM_CMP_GE, "10"},
      {"spd<=10", "spd", CM_CMP_LE, "10"},
      {"dst = ", "dst", CM_CMP_EQ, ""},
      {"dst=*1", nullptr, 0, nullptr},
      {"dst ~ 1", nullptr, 0, nullptr},
      {"= 1", nullptr, 0, nullptr},
      {"dst fax", nullptr, 0, nullptr},
      {"", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    TqxPtr bag(cm_tag_add_str(nullptr, c.text));
    if (c.name == nullptr) {
      EXPECT_EQ(nullptr, bag) << c.text;
      continue;
    }
    ASSERT_EQ(1, Tqx_Bcount(bag.get())) << c.text;
    const TqxObj* tag = Tqx_Bitem(bag.get());
    EXPECT_EQ(c.name, text(tag, "tagname"));
    EXPECT_EQ(c.comp, Tqx_Get_Enum(tag, "tagcomp"));
    EXPECT_EQ(c.data, text(tag, "tagdata"));
  }
  TqxPtr bag(cm_tag_add_str(nullptr, "dst=a"));
  EXPECT_EQ(bag.get(), cm_tag_add_str(bag.get(), "fim=b"));
  // Data of 300 characters is refused by obj-ctag, so the count stays at two.
  EXPECT_EQ(bag.get(), cm_tag_add(bag.get(), "dsc", std::string(300, 'x'), CM_CMP_EQ));
  EXPECT_EQ(2, Tqx_Bcount(bag.get()));
}

TEST(FldTag, Validate) {
  TqxPtr masterlist = master();
  // "pages" is not in the master list, so validation stops there.
  TqxPtr tags(cm_tag_add_str(cm_tag_add_str(nullptr, "dst=a"), "pages>=10"));
  std::string err;
  EXPECT_EQ(-1, cm_fld_tag_validate(tags.get(), masterlist.get(), err));
  EXPECT_EQ("tag pages not found in tag list\n", err);
  // Tag names are looked up ignoring case.
  TqxPtr good(cm_tag_add_str(nullptr, "DST=a"));
  EXPECT_EQ(0, cm_fld_tag_validate(good.get(), masterlist.get(), err));
}

TEST(FldTag, Matching) {
  TqxPtr masterlist = master();
  int32_t t = local_time(2026, 3, 7, 14, 5, 9);
  // fax12 has speed 9 and is enabled with an enabling time; modem has speed 10, is disabled and
  // has an esince of -1.
  TqxPtr fax12 = device("FAX12", "fax12", 9, 1, TYP_ENUM, t);
  TqxPtr modem = device("modem", "x", 10, 0, TYP_STR, -1);
  struct Case {
    const char* filter;
    int fax12;
    int modem;
  };
  // "dst=fax1" fails both because the pattern must cover all of "FAX12". "spd > 9" compares padded
  // numbers. "dsc = $dst" matches "fax12" against "FAX12". "lst = " holds because list fields
  // normalise to "" on both sides.
  const Case cases[] = {
      {"dst = fax*", 1, 0},
      {"dst=fax1", 0, 0},
      {"dst = fax1?", 1, 0},
      {"dst = *", 1, 1},
      {"dst = [fm]*", 1, 1},
      {"dst != fax*", 0, 1},
      {"spd >= 10", 0, 1},
      {"spd < 10", 1, 0},
      {"spd > 9", 0, 1},
      {"spd <= 9", 1, 0},
      {"ena = yes", 1, 0},
      {"ena = off", 0, 1},
      {"dvm = typ-enum", 1, 0},
      {"dvm > typ-ess", 0, 1},
      {"est = 20260307140509", 1, 0},
      {"est > 2026-03-07 14:05:08", 1, 0},
      {"est = -1", 0, 1},
      {"dsc = $dst", 1, 0},
      {"dst = $DSC", 1, 0},
      {"dst = $nosuch", 0, 0},
      {"lst = ", 1, 1},
      {"nosuch = 1", 0, 0},
  };
  for (const Case& c : cases) {
    TqxPtr tags(cm_tag_add_str(nullptr, c.filter));
    ASSERT_NE(nullptr, tags) << c.filter;
    EXPECT_EQ(c.fax12, cm_fld_tag_match_obj(fax12.get(), tags.get(), masterlist.get())) << c.filter;
    EXPECT_EQ(c.modem, cm_fld_tag_match_obj(modem.get(), tags.get(), masterlist.get())) << c.filter;
  }
  // A null bag has no tags, so every object matches.
  EXPECT_EQ(1, cm_fld_tag_match_obj(modem.get(), nullptr, masterlist.get()));
  TqxPtr both(cm_tag_add_str(cm_tag_add_str(nullptr, "dst = fax*"), "spd >= 10"));
  EXPECT_EQ(0, cm_fld_tag_match_obj(fax12.get(), both.get(), masterlist.get()));
  TqxPtr never(cm_tag_add(nullptr, "dst", "*", CM_CMP_SS));
  EXPECT_EQ(0, cm_fld_tag_match_obj(fax12.get(), never.get(), masterlist.get()));
}

TEST(FldTag, ListObjectsAndLocalTags) {
  TqxPtr masterlist = master();
  std::string err;
  // A display list of dst and spd, and a List object holding the values fax1 and 9.
  TqxPtr list = cm_fld_validate(masterlist.get(), "dst,spd", ',', false, err);
  TqxPtr values = cm_fld_str_to_obj("obj-list", "fax1,9", list.get(), ',', err);
  TqxPtr ge10(cm_tag_add_str(nullptr, "spd >= 10"));
  TqxPtr lt10(cm_tag_add_str(nullptr, "spd < 10"));
  TqxPtr fim(cm_tag_add_str(nullptr, "fim = *"));
  // cm_fld_tag_match_obj sends a List object down the List path, where 9 fails ">= 10".
  EXPECT_EQ(0, cm_fld_tag_match_obj(values.get(), ge10.get(), masterlist.get()));
  EXPECT_EQ(1, cm_fld_tag_match_list(values.get(), lt10.get(), masterlist.get()));
  // fim is not among the List object's fields, so it has no value.
  EXPECT_EQ(0, cm_fld_tag_match_list(values.get(), fim.get(), masterlist.get()));

  TqxPtr ltags(cm_ltag_add(nullptr, "spd", "12", false));
  EXPECT_EQ(1, cm_fld_tag_match_ltags(ltags.get(), ge10.get(), masterlist.get()));
  EXPECT_EQ(0, cm_fld_tag_match_ltags(ltags.get(), fim.get(), masterlist.get()));
}

}  // namespace
