/*
 * Table-driven checks of the format and template engines against objects from the test utilities,
 * each case giving the exact expected line. Formats go through cm_fld_validate first, so every tag
 * must be known to the master list; templates look names up in the master list directly. The cases
 * cover widths, alignment, arguments, type mismatches shown as stars, escapes, unset values,
 * per-language times and the line limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/cm_codes.h"
#include "common/flddsp.h"
#include "common/flddsp_test_util.h"

using namespace flddsp_test;

namespace {

// One case: a comma-separated tag list, the format, and the line it must give.
struct FmtCase {
  const char* tags;
  const char* format;
  const char* out;
};

// Fails the test on any validation error, and formats in English so that %T without an argument
// has a fixed form.
std::string fmt(const TqxObj* obj, const char* tags, std::string_view format) {
  TqxPtr masterlist = master();
  std::string err, line;
  TqxPtr list = cm_fld_validate(masterlist.get(), tags, ',', false, err);
  EXPECT_EQ("", err);
  cm_fld_obj_to_fmt(line, obj, list.get(), format, CM_LANG_ENGLISH);
  return line;
}

TEST(FldFmt, Directives) {
  TqxPtr dev = device("fax1", "abcdefgh", 42, 1, TYP_ENUM);
  const FmtCase cases[] = {
      {"dst,dsc,spd", "%-12s|%5s|%05d", "fax1        |defgh|00042"},
      {"dst,dsc", "%+6s|%-3s", "  fax1|abc"},
      {"dst", "%5.2s", " fax1"},
      {"dsc", "%.9s", "abcdefgh"},
      {"ena", "%(yes,no )b", "yes"},
      {"ena", "%b|", "true|"},
      {"ena", "%B", "TRUE"},
      {"ena", "%(on)b", "on"},
      {"dvm", "%s", "typ-enum"},
      {"dvm", "%E", "enum"},
      {"dvm", "%(w0,w1,w2,w3)E", "w3"},
      {"dvm", "%E(w0)", "enum(w0)"},
      {"dvm", "%(w0,w1)E", ""},
      {"dvm", "%(x)(w0,w1,w2,w3)E", "w3"},
      {"dst", "%d", "*"},
      {"spd", "%b", "*"},
      {"dst", "%E", "*"},
      {"dst", "%T", "*"},
      {"dst", "%q", "*"},
      {"dst", "%5!", "*!"},
      {"dst", "%(abc", "*(abc"},
      {"dst", "%s %s", "fax1 %s"},
      {"dst", "100%% %s", "100% fax1"},
      {"dst", "%s%", "fax1%"},
      {"dst", "a\\tb\\nc\\rd\\x\\", "a\tb\nc\rdx\\"},
      {"dst", "", ""},
  };
  // The format is printed with a failure to tell the cases apart.
  for (const FmtCase& c : cases) EXPECT_EQ(c.out, fmt(dev.get(), c.tags, c.format)) << c.format;
}

// A one-word boolean argument shows nothing when off. An unset enum shows "unset" or the first
// argument word. %d passes -1 through.
TEST(FldFmt, FalseAndUnsetValues) {
  TqxPtr dev = device("fax1", "", -1, 0, 1234567);
  EXPECT_EQ("no |", fmt(dev.get(), "ena", "%(yes,no )b|"));
  EXPECT_EQ("|", fmt(dev.get(), "ena", "%(yes)b|"));
  EXPECT_EQ("unset", fmt(dev.get(), "dvm", "%E"));
  EXPECT_EQ("w0", fmt(dev.get(), "dvm", "%(w0,w1)E"));
  EXPECT_EQ("-unset-", fmt(dev.get(), "est", "%T"));
  EXPECT_EQ("-1", fmt(dev.get(), "spd", "%d"));
}

// Covers a strftime argument, each language's default form, and the stored fourteen-digit text
// shown by %s.
TEST(FldFmt, Times) {
  int32_t t = local_time(2026, 3, 7, 14, 5, 9);
  TqxPtr dev = device("fax1", "", -1, -1, -1, t);
  EXPECT_EQ("07.03.2026", fmt(dev.get(), "est", "%(%d.%m.%Y)T"));
  EXPECT_EQ("03/07 14:05", fmt(dev.get(), "est", "%T"));
  EXPECT_EQ("20260307140509", fmt(dev.get(), "est", "%s"));
  std::string line;
  TqxPtr masterlist = master();
  std::string err;
  TqxPtr list = cm_fld_validate(masterlist.get(), "est", ',', false, err);
  cm_fld_obj_to_fmt(line, dev.get(), list.get(), "%T", CM_LANG_GERMAN);
  EXPECT_EQ("07.03 14:05", line);
}

// A width alone cuts but never pads, a precision fixes the length, and a default replaces a
// missing tag or an empty value.
TEST(FldTpl, References) {
  TqxPtr dev = device("fax1", "", 42);
  TqxPtr dev2 = device("fax1", "abcdefgh");
  struct Case {
    const TqxObj* obj;
    const char* tpl;
    const char* out;
  };
  const Case cases[] = {
      {dev.get(), "${dst,10}|${dst,.10}|${dsc:none}", "fax1|      fax1|none"},
      {dev.get(), "${dst,-.6}|${spd,0.5}|${spd,5}", "fax1  |00042|42"},
      {dev.get(), "${nosuch:x}|${nosuch}|${ena:unset}", "x||unset"},
      {dev.get(), "${dst", "${dst"},
      {dev.get(), "$dst {dst} ${dst}", "$dst {dst} fax1"},
      {dev2.get(), "${dsc,.3}|${dsc,-.3}|${dsc,3}|${dsc,-3}", "fgh|abc|fgh|abc"},
      {dev2.get(), "${dsc,10.3}", "fgh"},
      {dev2.get(), "${dsc,2.5}", "defgh"},
  };
  TqxPtr masterlist = master();
  for (const Case& c : cases) {
    std::string line;
    EXPECT_EQ(0, cm_fld_obj_to_tpl(line, c.obj, masterlist.get(), c.tpl));
    EXPECT_EQ(c.out, line) << c.tpl;
  }
  std::string line;
  // A null field list gives -1.
  EXPECT_EQ(-1, cm_fld_obj_to_tpl(line, dev.get(), nullptr, "${dst}"));
}

// Each way of growing the line stops exactly at CM_FLD_LINE_MAX: a clamped width, a long literal,
// and two precisions of 9999.
TEST(FldFmt, LineLimit) {
  TqxPtr dev = device("fax1", "");
  EXPECT_EQ(CM_FLD_LINE_MAX, fmt(dev.get(), "dst", "%99999999999s").size());
  EXPECT_EQ(CM_FLD_LINE_MAX, fmt(dev.get(), "dst", std::string(5000, 'x')).size());
  TqxPtr masterlist = master();
  std::string line;
  cm_fld_obj_to_tpl(line, dev.get(), masterlist.get(), "${dst,.9999}${dst,.9999}");
  EXPECT_EQ(CM_FLD_LINE_MAX, line.size());
}

}  // namespace
