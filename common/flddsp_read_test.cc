/*
 * Tests the readers that turn delimited lines, name=value text and XML items into objects, the
 * copy of listed fields from one object to another, the join of List object values, and the tag
 * selection they all rely on. Each test builds the master field list with master(), selects tags
 * from it, and checks the result field by field through text(). The round-trip tests feed the
 * writers' output (cm_fld_obj_to_str, cm_fld_obj_to_eval) straight back into the readers, so the
 * writers' escaping and the readers' unescaping must change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/flddsp.h"
#include "common/flddsp_test_util.h"
#include "xml/xd.h"

using namespace flddsp_test;

namespace {

// Maps a null from Tqx_Get_Char to "", so a field the reader never set compares equal to an empty
// expected value.
std::string text(const TqxObj* obj, const char* field) {
  const char* s = Tqx_Get_Char(obj, field);
  return s ? s : "";
}

// Strict selection split on commas; the error text is dropped, so an unknown tag shows up only as
// a null list.
TqxPtr select(const TqxObj* masterlist, const char* tags) {
  std::string err;
  return cm_fld_validate(masterlist, tags, ',', false, err);
}

// Names are trimmed and looked up regardless of case, so "DSC" prints as the master's "dsc".
// Repeats and "ign" stay as columns. An empty name string stands for "all", and "all" inserts the
// whole master list at its own position.
TEST(FldSelect, NamesAllIgnAndRepeats) {
  TqxPtr masterlist = master();
  struct Case {
    const char* names;
    bool lenient;
    const char* header;
    const char* err;
  };
  // In the last case the lenient mode puts an "ign" entry where "nosuch" stood, so the header
  // reads "dst,ign" and no error is set.
  const Case cases[] = {
      {"dst,ign,dsc", false, "dst,ign,dsc", ""},
      {"DSC, dst ,dsc", false, "dsc,dst,dsc", ""},
      {"", false, "dst,dsc,fim,spd,dvm,ena,est,lst", ""},
      {"spd,all", false, "spd,dst,dsc,fim,spd,dvm,ena,est,lst", ""},
      {"dst,nosuch", false, "", "Invalid tag nosuch"},
      {"dst,nosuch", true, "dst,ign", ""},
  };
  for (const Case& c : cases) {
    std::string err, header;
    TqxPtr list = cm_fld_validate(masterlist.get(), c.names, ',', c.lenient, err);
    EXPECT_EQ(c.err, err) << c.names;
    // For the failing case the list is null, so the header stays empty.
    cm_fld_flds_to_str(header, list.get(), ',');
    EXPECT_EQ(c.header, header) << c.names;
  }
  std::string err;
  EXPECT_EQ(nullptr, cm_fld_validate(nullptr, "dst", ',', false, err));
  EXPECT_EQ("No field list specified", err);
  // ",," holds only empty names, which select skips, so nothing is appended and the list stays
  // null while err stays empty.
  EXPECT_EQ(nullptr, cm_fld_validate(masterlist.get(), ",,", ',', false, err));
  EXPECT_EQ("", err);
  EXPECT_EQ(nullptr, cm_fld_find(masterlist.get(), ""));
  EXPECT_EQ(nullptr, cm_fld_find(nullptr, "dst"));
}

TEST(FldSelect, DisplayMakesLiteralColumns) {
  TqxPtr masterlist = master();
  std::string err, line;
  // The separators are blank and comma, so "dst  : ,,dsc" yields dst, ":" and dsc; the empty
  // pieces are skipped. ":" is not a master tag, so it becomes a literal entry whose tgdflt is
  // printed as it stands.
  TqxPtr list = cm_fld_display(masterlist.get(), "dst  : ,,dsc", " ,", err);
  ASSERT_EQ("", err);
  TqxPtr dev = device("fax1", "modem");
  cm_fld_obj_to_str(line, dev.get(), list.get(), '|', 0);
  EXPECT_EQ("fax1|:|modem", line);
  // Position 1 is the second entry, the literal made from ":".
  EXPECT_EQ(TYP_LIT, Tqx_Get_Enum(Tqx_Bitem(Tqx_Bnth(list.get(), 1)), "tgtype"));
}

TEST(FldSelect, IndexList) {
  static const char* const kNames[] = {"dst", "fim"};
  // The row with uniq -1 ends the table, so only two index objects are built; each takes its first
  // count names from kNames.
  const CmIdxDef table[] = {{1, 2, kNames}, {0, 1, kNames}, {-1, 0, nullptr}};
  TqxPtr idx = cm_idx_list(table);
  ASSERT_EQ(2, Tqx_Bcount(idx.get()));
  const TqxObj* first = Tqx_Bitem(idx.get());
  EXPECT_EQ(1, Tqx_Get_Bool(first, "idxuniq"));
  EXPECT_EQ(2, Tqx_Get_Word(first, "idxnum"));
  EXPECT_EQ("fim", text(Tqx_Bitem(Tqx_Bnth(Tqx_Get_List(first, "idxlist"), 1)), "tgname"));
}

// Blanks around a value are dropped, and a quoted value keeps the delimiter inside it.
TEST(FldRead, DelimitedLine) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc,fim");
  std::string err;
  TqxPtr obj = cm_fld_str_to_obj("obj-dstat", "fax1,  \"Fax, modem\"  ,x", list.get(), ',', err);
  ASSERT_NE(nullptr, obj) << err;
  EXPECT_EQ("fax1", text(obj.get(), "destname"));
  EXPECT_EQ("Fax, modem", text(obj.get(), "destdesc"));
  EXPECT_EQ("x", text(obj.get(), "fim"));

  // The line ends after "fax2", so the reader stops before destdesc and leaves it unset.
  obj = cm_fld_str_to_obj("obj-dstat", "fax2", list.get(), ',', err);
  EXPECT_EQ("fax2", text(obj.get(), "destname"));
  EXPECT_EQ("", text(obj.get(), "destdesc"));

  // With delimiter 0 any blank ends a value and runs of blanks act as one separator, since
  // read_value skips leading blanks.
  obj = cm_fld_str_to_obj("obj-dstat", "  fax3   \"a b\"  y ", list.get(), 0, err);
  EXPECT_EQ("fax3", text(obj.get(), "destname"));
  EXPECT_EQ("a b", text(obj.get(), "destdesc"));
  EXPECT_EQ("y", text(obj.get(), "fim"));
}

// A backslash before a double quote makes the quote part of the value, a
// doubled one stands for one backslash; other backslashes stay as they are.
TEST(FldRead, BackslashBeforeDoubleQuote) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc,fim");
  struct Case {
    const char* line;
    char delim;
    const char* dst;
    const char* dsc;
    const char* fim;
  };
  // Trace of the third case, a\\\"b inside quotes: the run of three backslashes before the quote
  // gives one backslash, and the odd count makes that quote part of the value, so destname is
  // a\"b. In the fifth case, unquoted a\\"b, the even run of two gives one backslash and leaves
  // the quote to end the value; the rest up to the delimiter is skipped.
  const Case cases[] = {
      {R"("say \"hi\", he said",x,y)", ',', "say \"hi\", he said", "x", "y"},
      {R"("C:\\",x,y)", ',', "C:\\", "x", "y"},
      {R"("a\\\"b",x)", ',', "a\\\"b", "x", ""},
      {R"(say \"hi\"|x|y)", '|', "say \"hi\"", "x", "y"},
      {R"(a\\"b|x)", '|', "a\\", "x", ""},
      // Without a backslash before a double quote nothing changes.
      {R"("C:\dir\file",a\\b,\)", ',', "C:\\dir\\file", "a\\\\b", "\\"},
      {R"("a"b,x)", ',', "a", "x", ""},
  };
  // Each line has at most three values, so a missing third one leaves fim empty.
  for (const Case& c : cases) {
    std::string err;
    TqxPtr obj = cm_fld_str_to_obj("obj-dstat", c.line, list.get(), c.delim, err);
    ASSERT_NE(nullptr, obj) << c.line << ": " << err;
    EXPECT_EQ(c.dst, text(obj.get(), "destname")) << c.line;
    EXPECT_EQ(c.dsc, text(obj.get(), "destdesc")) << c.line;
    EXPECT_EQ(c.fim, text(obj.get(), "fim")) << c.line;
  }
}

// What the delimited writer prints reads back to the same values, whether
// the values are quoted always or only when needed.
TEST(FldRead, DelimitedRoundTrip) {
  // The values cover both delimiters, quotes, inner blank runs, non-ASCII bytes, a trailing
  // backslash, backslash runs before a quote, dollar and backtick, and the empty string.
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc");
  const char* values[] = {
      "a,b|c", "say \"hi\"", "\"quoted\"", "two  blanks inside", "M\xfcller & S\xf6hne",
      "C:\\dir\\", "a\\\"b", "\\\\\"", "$HOME `id`", "",
  };
  for (const char* v : values) {
    for (char delim : {',', '|'}) {
      // Quoting 1 quotes every value and -1 only the values that need it.
      for (int quoting : {1, -1}) {
        TqxPtr dev = device(v, v);
        std::string line, err;
        cm_fld_obj_to_str(line, dev.get(), list.get(), delim, quoting);
        TqxPtr back = cm_fld_str_to_obj("obj-dstat", line, list.get(), delim, err);
        ASSERT_NE(nullptr, back) << line << ": " << err;
        EXPECT_EQ(v, text(back.get(), "destname")) << line;
        EXPECT_EQ(v, text(back.get(), "destdesc")) << line;
      }
    }
  }
}

// The first case fails when the type is created; the 256-character value is over CM_FLD_VALUE_MAX;
// the 40-character value passes that check, but the object refuses it for a field the type has,
// which gives the "Cannot set field" message.
TEST(FldRead, Failures) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,spd");
  struct Case {
    const char* type;
    std::string line;
    std::string err;
  };
  const Case cases[] = {
      {"obj-nosuch", "a", "Cannot create obj-nosuch object"},
      {"obj-dstat", std::string(256, 'a'), "Field \"dst\" too long"},
      {"obj-dstat", std::string(40, 'a'), "Cannot set field \"dst\" to \"" + std::string(40, 'a') + "\""},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(nullptr, cm_fld_str_to_obj(c.type, c.line, list.get(), ',', err));
    EXPECT_EQ(c.err, err);
  }
}

// For a List object a time value is parsed and stored again as local-time text, so the dashed form
// comes back in the compact digit form. The typed object reads that compact form to the same time
// through Tqx_Set_Time.
TEST(FldRead, ListObjectKeepsLocalTime) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,est,spd");
  std::string err, line;
  TqxPtr obj = cm_fld_str_to_obj("obj-list", "fax1|2026-03-07 14:05:09|42", list.get(), '|', err);
  ASSERT_NE(nullptr, obj) << err;
  cm_fld_obj_to_str(line, obj.get(), list.get(), ',', 0);
  EXPECT_EQ("fax1,20260307140509,42", line);

  TqxPtr typed = cm_fld_str_to_obj("obj-dstat", "fax1|20260307140509", list.get(), '|', err);
  EXPECT_EQ(local_time(2026, 3, 7, 14, 5, 9), Tqx_Get_Time(typed.get(), "esince"));
}

TEST(FldRead, NameValueText) {
  TqxPtr masterlist = master();
  std::string err;
  // Blanks before, between and after the name=value items are skipped; the quoted value keeps its
  // inner blank.
  TqxPtr obj = cm_fld_eval_to_obj("obj-dstat", " dst=fax1   dsc=\"Fax modem\" spd=9600 ",
                                  masterlist.get(), err);
  ASSERT_NE(nullptr, obj) << err;
  EXPECT_EQ("fax1", text(obj.get(), "destname"));
  EXPECT_EQ("Fax modem", text(obj.get(), "destdesc"));
  EXPECT_EQ(9600, Tqx_Get_Word(obj.get(), "speed"));

  // After dst=a the reader looks for the next name at "dsc", finds no '=' after it and fails the
  // whole read.
  EXPECT_EQ(nullptr, cm_fld_eval_to_obj("obj-dstat", "dst=a dsc", masterlist.get(), err));
  EXPECT_EQ("No = found", err);
  EXPECT_EQ(nullptr, cm_fld_eval_to_obj("obj-dstat", "xyz=1", masterlist.get(), err));
  EXPECT_EQ("Field xyz not in list", err);
}

// What eval mode prints reads back to the same values.
TEST(FldRead, NameValueRoundTrip) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc");
  TqxPtr dev = device("C:\\fax", "say \"hi\" $HOME `id` \\");
  std::string line, err;
  cm_fld_obj_to_eval(line, dev.get(), list.get(), ' ');
  TqxPtr back = cm_fld_eval_to_obj("obj-dstat", line, list.get(), err);
  ASSERT_NE(nullptr, back) << err;
  EXPECT_EQ("C:\\fax", text(back.get(), "destname"));
  EXPECT_EQ("say \"hi\" $HOME `id` \\", text(back.get(), "destdesc"));
}

TEST(FldRead, XmlItems) {
  TqxPtr masterlist = master();
  XdPtr group(xd_new_grp("obj-dstat"));
  xd_add_item(group.get(), xd_new_item("dst", "fax1"));
  // Item names are looked up regardless of case, so "ENA" sets the enabled field.
  xd_add_item(group.get(), xd_new_item("ENA", "true"));
  std::string err;
  TqxPtr obj = cm_fld_xml_to_obj("obj-dstat", group.get(), masterlist.get(), err);
  ASSERT_NE(nullptr, obj) << err;
  EXPECT_EQ("fax1", text(obj.get(), "destname"));
  EXPECT_EQ(1, Tqx_Get_Bool(obj.get(), "enabled"));

  // The group still holds the earlier items, which are read again first; the unknown one then
  // fails the read and no object is returned.
  xd_add_item(group.get(), xd_new_item("nosuch", "1"));
  EXPECT_EQ(nullptr, cm_fld_xml_to_obj("obj-dstat", group.get(), masterlist.get(), err));
  EXPECT_EQ("Invalid field \"nosuch\"", err);
}

// Only fields on the list are copied, so fim keeps "fim1". A "!" in the source clears the
// destination field, and the source speed of -1 leaves the destination's 1 in place.
TEST(FldUpdate, CopiesListedFields) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc,spd");
  TqxPtr dst = device("old", "keep", 1);
  Tqx_Set_Char(dst.get(), "fim", "fim1");
  TqxPtr src = device("new", "!", -1);
  Tqx_Set_Char(src.get(), "fim", "other");
  cm_fld_obj_upd(dst.get(), src.get(), list.get());
  EXPECT_EQ("new", text(dst.get(), "destname"));
  EXPECT_EQ("", text(dst.get(), "destdesc"));
  EXPECT_EQ(1, Tqx_Get_Word(dst.get(), "speed"));
  EXPECT_EQ("fim1", text(dst.get(), "fim"));

  std::string err;
  // "x,y" fills only dst and dsc, so a has no spd entry. Merging b, the "!" clears a's dst, b's
  // empty dsc overwrites "y", and spd, missing from a, is copied in, giving ",,7".
  TqxPtr a = cm_fld_str_to_obj("obj-list", "x,y", list.get(), ',', err);
  TqxPtr b = cm_fld_str_to_obj("obj-list", "!,,7", list.get(), ',', err);
  cm_fld_obj_upd(a.get(), b.get(), list.get());
  std::string line;
  cm_fld_obj_to_str(line, a.get(), list.get(), ',', 0);
  EXPECT_EQ(",,7", line);
}

TEST(FldUpdate, ListToStr) {
  TqxPtr masterlist = master();
  TqxPtr list = select(masterlist.get(), "dst,dsc");
  std::string err;
  TqxPtr values = cm_fld_str_to_obj("obj-list", "fax1,modem", list.get(), ',', err);
  // "@" is no master tag, so the display list holds it as a literal printed between the two
  // values.
  TqxPtr entries = cm_fld_display(masterlist.get(), "dsc,@,dst", ",", err);
  // The joined values are appended after what buf already holds.
  std::string buf = ">";
  EXPECT_EQ(0, cm_fld_list_to_str(buf, values.get(), entries.get()));
  EXPECT_EQ(">modem@fax1", buf);
  // values has no fim entry, so the join stops with -1.
  TqxPtr missing = cm_fld_display(masterlist.get(), "fim", ",", err);
  EXPECT_EQ(-1, cm_fld_list_to_str(buf, values.get(), missing.get()));
}

}  // namespace
