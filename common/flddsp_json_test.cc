/*
 * Parses the JSON output back with nlohmann::json to check member names, value types and escaping.
 * It covers whole listings, single objects, hook-added members and List objects. The fixture pins
 * TZ to a zone one hour east of UTC with no daylight saving, so times have a known offset, and
 * restores the earlier TZ afterwards. The last test checks when the word help asks for the tag
 * help.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "common/flddsp.h"
#include "common/flddsp_test_util.h"
#include "object/enum_values.h"

using namespace flddsp_test;
using nlohmann::json;

namespace {

// A fixed zone for the tests of time texts: one hour east of UTC, no DST.
class EastOfUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old TZ is kept for TearDown; in the POSIX spec "TQX-1", the negative offset means one
    // hour east of UTC.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", "TQX-1", 1);
    ::tzset();
  }
  void TearDown() override {
    // An old TZ that was unset, or set empty, ends unset.
    if (old_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", old_.c_str(), 1);
    }
    ::tzset();
  }

 private:
  std::string old_;
};

using FldJson = EastOfUtc;

TEST_F(FldJson, ListingReadsBackTyped) {
  // The field list includes an "ign" column and a repeated "dst", neither of which may add a
  // member.
  Display d({{'F', "json"}, {'f', "dst,dsc,spd,dvm,ena,est,lst,ign,dst"}});
  ASSERT_EQ("", d.err);
  const int32_t since = local_time(2026, 1, 6, 2, 0, 0);
  // The description mixes a Latin-1 byte, quotes, a backslash, a newline and a control byte. The
  // second device holds unset values, false and time 0.
  TqxPtr a = device("tty1", "Caf\xe9 \"front\" \\ line\n\x01", 9600, 1, kDvmMaster, since);
  TqxPtr b = device("tty2", "", -1, 0, -1, 0);
  const std::string text = d.print({a.get(), b.get()});

  const json doc = json::parse(text);  // throws on anything that is not JSON
  ASSERT_TRUE(doc.is_array());
  ASSERT_EQ(2u, doc.size());
  const json& first = doc[0];
  EXPECT_EQ("tty1", first["dst"]);
  // The Latin-1 byte must arrive as the code point U+00E9.
  EXPECT_EQ("Caf\u00e9 \"front\" \\ line\n\x01", first["dsc"].get<std::string>());
  EXPECT_EQ(9600, first["spd"]);
  EXPECT_EQ(Tqx_Enum_To_Str(kDvmMaster), first["dvm"].get<std::string>());
  EXPECT_EQ(true, first["ena"]);
  EXPECT_EQ("2026-01-06T02:00:00+01:00", first["est"]);
  EXPECT_TRUE(first["lst"].is_null());
  // "ign" columns and repeated names make no members.
  EXPECT_EQ(7u, first.size());

  const json& second = doc[1];
  EXPECT_TRUE(second["dsc"].is_null());
  EXPECT_TRUE(second["spd"].is_null());
  EXPECT_TRUE(second["dvm"].is_null());
  EXPECT_EQ(false, second["ena"]);
  EXPECT_EQ("now", second["est"]);
  // One object a line between the brackets.
  EXPECT_EQ('[', text.front());
  // The closing bracket stands on its own line.
  EXPECT_EQ("\n]\n", text.substr(text.size() - 3));
}

TEST_F(FldJson, OneObjectAndEmptyList) {
  Display d({{'F', "JSON"}, {'f', "dst,spd"}, {'h', "on"}, {'l', "1"}});
  TqxPtr a = device("tty1", "x", 42);
  EXPECT_EQ("{\"dst\":\"tty1\",\"spd\":42}\n", d.one(a.get()));
  // An empty listing is still a valid empty array.
  EXPECT_EQ("[]\n", d.print({}));
  // Neither headers nor form feeds enter the JSON text.
  const std::string three = d.print({a.get(), a.get(), a.get()});
  EXPECT_EQ(3u, json::parse(three).size());
  EXPECT_EQ(std::string::npos, three.find('\f'));
}

TEST_F(FldJson, HookAddsMembers) {
  Display d({{'F', "json"}, {'f', "dst"}});
  // In JSON mode the hook gets the line and no group. add_tag adds a string member and add_json a
  // raw value, and the call with an empty name must still leave parsable text.
  d.fd.hook = [](CmFldDsp& fd, const TqxObj*, std::string* line, XdNode* group) {
    ASSERT_NE(nullptr, line);
    ASSERT_EQ(nullptr, group);
    cm_flddsp_add_tag(&fd, *line, "f01", "/tmp/a b.tif");
    cm_flddsp_add_json(&fd, *line, "fls", R"([{"npg":3}])");
    cm_flddsp_add_json(&fd, *line, "", "1");
  };
  TqxPtr a = device("tty1", "x");
  const json doc = json::parse(d.print({a.get()}));
  EXPECT_EQ("/tmp/a b.tif", doc[0]["f01"]);
  EXPECT_EQ(3, doc[0]["fls"][0]["npg"]);
  // add_json does nothing in the other modes.
  CmFldDsp csv;
  cm_flddsp_init(&csv, nullptr);
  std::string line = "x";
  cm_flddsp_add_json(&csv, line, "n", "1");
  EXPECT_EQ("x", line);
}

TEST_F(FldJson, ListObjectValuesAreTypedByTheirEntries) {
  TqxPtr masterlist = master();
  std::string err;
  TqxPtr fields = cm_fld_validate(masterlist.get(), "dst,spd,ena,est,dsc", ',', false, err);
  // A List object read from comma-separated text in field-list order.
  TqxPtr rec = cm_fld_str_to_obj("obj-list", "tty9,-1,true,20260106020000,", fields.get(), ',', err);
  ASSERT_NE(nullptr, rec) << err;
  std::string out;
  cm_fld_obj_to_json(out, rec.get(), fields.get());
  const json obj = json::parse(out);
  EXPECT_EQ("tty9", obj["dst"]);
  // -1 for a number and an empty description both become null.
  EXPECT_TRUE(obj["spd"].is_null());
  EXPECT_EQ(true, obj["ena"]);
  EXPECT_EQ("2026-01-06T02:00:00+01:00", obj["est"]);
  EXPECT_TRUE(obj["dsc"].is_null());
}

TEST_F(FldJson, StringsAreUtf8AndTimesCarryTheOffset) {
  std::string out;
  cm_json_string(out, std::string("a\"\\\t\x1f\x7f\xe9\xff", 8));
  // 0x7f is not escaped, while 0xe9 and 0xff become two-byte UTF-8.
  EXPECT_EQ("\"a\\\"\\\\\\t\\u001f\x7f\xc3\xa9\xc3\xbf\"", out);
  EXPECT_EQ("a\"\\\t\x1f\x7f\u00e9\u00ff", json::parse(out).get<std::string>());
  EXPECT_EQ("1970-01-01T01:00:01+01:00", cm_json_time(1));
  ::setenv("TZ", "TQX+5:30", 1);
  ::tzset();
  // "TQX+5:30" is five and a half hours west, so 5:30:01 after the epoch reads 00:00:01-05:30;
  // TearDown restores TZ.
  EXPECT_EQ("1970-01-01T00:00:01-05:30", cm_json_time(5 * 3600 + 30 * 60 + 1));
}

TEST(FldDspHelp, HelpWordAsksForTheTagHelp) {
  TqxPtr masterlist = master();
  // Only the word help standing alone, in any case, asks for help.
  EXPECT_TRUE(cm_flddsp_wants_help("help", masterlist.get()));
  EXPECT_TRUE(cm_flddsp_wants_help("HELP", masterlist.get()));
  EXPECT_FALSE(cm_flddsp_wants_help("help,dst", masterlist.get()));
  EXPECT_FALSE(cm_flddsp_wants_help("dst", masterlist.get()));
  // A master list that has a tag "help" keeps it a tag.
  constexpr CmFldDef kWithHelp[] = {
      {"destname", "help", "A tag named help", "", TYP_STR, 32, 0},
      {"", "", "", "", 0, 0, 0},
  };
  // A master list with its own tag named help keeps the word as a tag.
  TqxPtr other = cm_fld_list(kWithHelp);
  EXPECT_FALSE(cm_flddsp_wants_help("help", other.get()));
}

}  // namespace
