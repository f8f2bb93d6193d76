/*
 * Drives the code tables through their public functions only. The tests cover default rows,
 * case-blind keyword matching, fall-back results for unknown, empty and null input, priority range
 * boundaries, duplicate result keywords, per-language short dates, and permission mask parsing and
 * printing. The final test walks every table row against each language from res_languages, so
 * adding a row without resource texts fails here. Expected descriptions such as "medium" or
 * "dringend" come from the resource tables, so they change when those texts change.
 */
#include "common/cm_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "common/res_msg.h"

namespace {

// A string field that is not set, as the object getters return it.
const char* const kUnset = nullptr;

// Each expected keyword is the row flagged as default in its table.
TEST(CmCodes, Defaults) {
  EXPECT_EQ("soft", cm_flow_default());
  EXPECT_EQ("call", cm_spkr_default());
  EXPECT_EQ("m", cm_prior_default());
  EXPECT_EQ("letter", cm_pglen_default());
  EXPECT_EQ("fine", cm_reso_default());
  EXPECT_EQ("english", cm_lang_default());
}

// Mixed-case keywords must match; words absent from a table give 0.
TEST(CmCodes, KeywordsCompareWithoutCase) {
  EXPECT_EQ(1, cm_flow_ok("HARD"));
  EXPECT_EQ(0, cm_flow_ok("firm"));
  EXPECT_EQ(1, cm_spkr_ok("Off"));
  EXPECT_EQ(1, cm_prior_ok("U"));
  EXPECT_EQ(0, cm_prior_ok("x"));
  EXPECT_EQ(1, cm_pglen_ok("A4"));
  EXPECT_EQ(1, cm_reso_ok("std"));
  EXPECT_EQ(1, cm_lang_ok("PigLatin"));
  EXPECT_EQ(0, cm_lang_ok("swahili"));
}

// Every call runs while the array is built, and the index streamed on failure names the case. The
// kUnset cases show a null field behaves like an empty one: prior 40, resolution 3, language 9901,
// flow -1.
TEST(CmCodes, ValueLookups) {
  struct Case { int32_t got; int32_t want; };
  const Case cases[] = {
      {cm_flow_n2v("soft"), 1},     {cm_flow_n2v("hard"), 0},     {cm_flow_n2v("x"), -1},
      {cm_spkr_n2v("on"), 2},       {cm_spkr_n2v("off"), 0},      {cm_spkr_n2v(""), -1},
      {cm_pglen_size("legal"), 1400}, {cm_pglen_size("a4"), 1169}, {cm_pglen_size("a5"), -1},
      {cm_prior_fr_str("h"), 60},   {cm_prior_fr_str(""), 40},    {cm_prior_fr_str("zz"), 40},
      {cm_reso_fr_str("std"), 2},   {cm_reso_fr_str(""), 3},      {cm_reso_fr_str("draft"), -1},
      {cm_lang_id("german"), 9904}, {cm_lang_id("British"), 9907}, {cm_lang_id(""), 9901},
      {cm_lang_id("klingon"), 9901}, {cm_lang_id(kUnset), 9901}, {cm_prior_fr_str(kUnset), 40},
      {cm_reso_fr_str(kUnset), 3},   {cm_flow_n2v(kUnset), -1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].want, cases[i].got) << i;
  EXPECT_EQ("on", cm_spkr_v2n(2));
  EXPECT_EQ("hard", cm_flow_v2n(0));
  EXPECT_EQ("?", cm_flow_v2n(7));
  EXPECT_EQ("std", cm_reso_to_str(2));
  EXPECT_EQ("?", cm_reso_to_str(1));
}

// Levels sit on both sides of each band edge (20, 40, 60, 80); 81 exceeds every row and gives "?".
TEST(CmCodes, Priorities) {
  struct Case { int32_t level; const char* keyword; };
  const Case cases[] = {{1, "l"}, {20, "l"}, {21, "m"}, {35, "m"}, {40, "m"},
                        {41, "h"}, {60, "h"}, {61, "u"}, {80, "u"}, {81, "?"}};
  for (const Case& c : cases) EXPECT_EQ(c.keyword, cm_prior_to_str(c.level)) << c.level;
  // Descriptions need an exact level, so 35 prints as "m" above yet has no description.
  EXPECT_EQ("medium", cm_prior_desc("english", 40));
  EXPECT_EQ("?", cm_prior_desc("english", 35));
  EXPECT_EQ("dringend", cm_prior_desc("german", 80));
  EXPECT_EQ("standard", cm_reso_desc("english", 2));
  EXPECT_EQ("?", cm_reso_desc("english", 9));
}

// "cancel" finds the first CANCEL row (2), while value 3 still prints as "CANCEL". Unpadded "BUSY"
// misses, and padded lowercase "busy  " finds 4.
TEST(CmCodes, Results) {
  EXPECT_EQ(2, cm_aresult_fr_str("cancel"));
  EXPECT_EQ("CANCEL", cm_aresult_to_str(3));
  EXPECT_EQ(-1, cm_aresult_fr_str("BUSY"));
  EXPECT_EQ(4, cm_aresult_fr_str("busy  "));
  // A null keyword gives 0, while an empty string is searched and gives -1.
  EXPECT_EQ(0, cm_aresult_fr_str(nullptr));
  EXPECT_EQ(-1, cm_aresult_fr_str(""));
  EXPECT_EQ("      ", cm_aresult_to_str(0));
  EXPECT_EQ("?", cm_aresult_to_str(13));
  EXPECT_EQ("", cm_aresult_to_desc("english", 0));
  EXPECT_EQ("?", cm_aresult_to_desc("english", 13));
  EXPECT_EQ("Cancelled - sending", cm_aresult_to_desc("english", 3));
  EXPECT_EQ("Device in use", cm_aresult_to_desc("english", 28));
  // The duplicate EXPIRE rows: the keyword finds 1002, and 1012 prints and describes the same way.
  EXPECT_EQ(1002, cm_rresult_fr_str("expire"));
  EXPECT_EQ("EXPIRE", cm_rresult_to_str(1012));
  EXPECT_EQ("Expired", cm_rresult_to_desc("english", 1012));
  EXPECT_EQ("RETRY ", cm_rresult_to_str(1001));
  EXPECT_EQ("load-balanced", cm_rresult_to_desc("english", 1020));
  EXPECT_EQ(0, cm_rresult_fr_str(nullptr));
}

// tm_isdst -1 lets mktime decide daylight saving, and cm_lang_tmstr converts back with
// localtime_r, so the expected texts hold in any time zone.
std::time_t local_time(int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Ids 9902 and 0 have no case of their own and take the default MM/DD form.
TEST(CmCodes, ShortDateAndTime) {
  const std::time_t t = local_time(3, 5, 14, 7);
  struct Case { int32_t id; const char* text; };
  const Case cases[] = {{9901, "03/05 14:07"}, {9902, "03/05 14:07"}, {0, "03/05 14:07"},
                        {9903, "05/03 14:07"}, {9905, "05/03 14:07"}, {9906, "05/03 14:07"},
                        {9907, "05/03 14:07"}, {9904, "05.03 14:07"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, cm_lang_tmstr(c.id, t)) << c.id;
  EXPECT_EQ("<unknown>", cm_lang_tmstr(9901, -1));
  // t 0 means now, so only the length of "MM/DD hh:mm" (11) can be checked.
  EXPECT_EQ(11u, cm_lang_tmstr(9901, 0).size());
}

TEST(CmCodes, AuthmaskFromText) {
  struct Case { const char* text; int rc; int32_t allow; int32_t deny; };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"7", 0, 7, 0},
      {"login:!fax", 0, 1, 2},
      {"login:admin", -1, 1, 0},
      {"+pb:~files:-+covers", 0, 8, 20},
      {"LOGIN:Fax:pb", 0, 11, 0},
  };
  for (const Case& c : cases) {
    // Both masks start at -5 to prove the function resets them before parsing.
    int32_t allow = -5;
    int32_t deny = -5;
    EXPECT_EQ(c.rc, cm_authmask_str_to_int(c.text, allow, deny)) << c.text;
    if (c.rc == 0) {
      EXPECT_EQ(c.allow, allow) << c.text;
      EXPECT_EQ(c.deny, deny) << c.text;
    }
  }
}

// 31 sets all five bits; entry 5 is one past the five rows.
TEST(CmCodes, AuthmaskToText) {
  EXPECT_EQ("none", cm_authmask_int_to_str(0));
  EXPECT_EQ("none", cm_authmask_int_to_str(-1));
  EXPECT_EQ("login:fax:pb", cm_authmask_int_to_str(11));
  EXPECT_EQ("login:fax:pb:files:covers", cm_authmask_int_to_str(31));
  ASSERT_NE(nullptr, cm_authmask_entry(4));
  EXPECT_STREQ("covers", cm_authmask_entry(4)->keyword);
  EXPECT_STREQ("allow access to coversheets", cm_authmask_entry(4)->desc);
  EXPECT_EQ(nullptr, cm_authmask_entry(5));
  EXPECT_EQ(nullptr, cm_authmask_entry(-1));
}

// Every description id must resolve in every language; language names are checked in English only.
TEST(CmCodes, EveryRowHasADescriptionInEveryLanguage) {
  for (auto table : {cm_flow_tbl, cm_spkr_tbl, cm_prior_tbl, cm_pglen_tbl, cm_reso_tbl,
                     cm_aresult_tbl, cm_rresult_tbl}) {
    for (const CmCode& row : table) {
      for (const ResTable* lang : res_languages()) {
        EXPECT_FALSE(res_load_string(lang->name, row.msgid).empty()) << row.keyword;
      }
    }
  }
  for (const CmLang& row : cm_lang_tbl) {
    EXPECT_FALSE(res_load_string("english", row.id).empty()) << row.keyword;
  }
}

}  // namespace
