/*
 * Tests the dbs pieces shared by the sub-commands: how conditions become filter tags, how loose
 * star patterns are found, and how the files hook adds file columns in each output mode. The hook
 * tests build a request entry with two files and a one-field table by hand, so field validation
 * and output run without a server and through the same cm_flddsp calls the listings use.
 */
#include "admin/cmd_dbs.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fldtag.h"
#include "xml/xd.h"

namespace {

// Every condition must make exactly one filter tag; the bag stays as it was
// for one that does not.
TEST(DbsTags, EachConditionMakesOneTagOrNone) {
  // Every case starts from a bag that already holds one tag, so success shows as a count of 2 and
  // refusal as 1, the bag unchanged.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"cli=bob", true},     {"npg >= 10", true},  {"tfn = +44*", true}, {"cli<>bob", true},
      {"cli", false},        {"=bob", false},      {"cli=*x", false},    {"tfn=+44*", false},
      {"cli =< bob", false}, {"", false},          {"cli == bob", true}, {"  seq!=12", true},
  };
  for (const auto& c : cases) {
    TqxPtr tags;
    ASSERT_TRUE(dbs_add_tag(tags, "seq>1"));
    EXPECT_EQ(c.ok, dbs_add_tag(tags, c.text)) << c.text;
    EXPECT_EQ(c.ok ? 2 : 1, Tqx_Bcount(tags.get())) << c.text;
  }
}

// A pattern with text after its star would match more than it says; only
// pattern comparisons count.
TEST(DbsTags, LoosePatternsAreFound) {
  // The first tag is never the loose one, so the search has to pass over it and return the cli
  // tag; "tfn > 5*5" is an ordered comparison, so its star does not count.
  const struct {
    const char* tag;
    bool loose;
  } cases[] = {
      {"cli = a*x", true}, {"cli != *x", true}, {"cli = abc*", false}, {"cli = *", false},
      {"cli = a?c", false}, {"tfn > 5*5", false}, {"cli = [ab]*", false}, {"cli = ab*c*", true},
  };
  for (const auto& c : cases) {
    TqxPtr tags;
    ASSERT_TRUE(dbs_add_tag(tags, "seq > 100"));
    ASSERT_TRUE(dbs_add_tag(tags, c.tag)) << c.tag;
    const TqxObj* found = dbs_loose_pattern(tags.get());
    EXPECT_EQ(c.loose, found != nullptr) << c.tag;
    if (found != nullptr) {
      EXPECT_STREQ("cli", Tqx_Get_Char(found, "tagname"));
    }
  }
  // An empty bag has no loose pattern.
  EXPECT_EQ(nullptr, dbs_loose_pattern(nullptr));
}

// An entry with two files of 2 and 3 pages.
TqxPtr entry_with_files() {
  // The paths hold a dollar sign, a double quote and brackets, so each mode's escaping can be seen
  // in the output.
  TqxPtr req(Tqx_Build_Obj("obj-faxreq"));
  Tqx_Set_Long(req.get(), "seqno", 101);
  TqxBagTail files;
  for (const auto& [path, pages] : {std::pair{"/a/$x\"y.pdf", 2}, std::pair{"/b/[z].tif", 3}}) {
    TqxObj* f = Tqx_Build_Obj("obj-fileno");
    Tqx_Set_Char(f, "origpath", path);
    Tqx_Set_Word(f, "numpgs", pages);
    files.append(Tqx_Bnew(f));
  }
  Tqx_Set_List(req.get(), "ofiles", TqxPtr(files.take()));
  return req;
}

// The display has no context, and its one field, seq mapped to seqno with the entry's own field
// type, is supplied here, so validation passes with no server.
std::string listed(const char* mode, bool pages) {
  CmFldDsp fd;
  cm_flddsp_init(&fd, nullptr);
  std::string err, out;
  EXPECT_EQ(0, cm_flddsp_opt(&fd, 'F', mode, err)) << err;
  EXPECT_EQ(0, cm_flddsp_opt(&fd, 'f', "seq", err)) << err;
  TqxPtr master(Tqx_Build_Obj("obj-dbfld"));
  Tqx_Set_Char(master.get(), "tgfield", "seqno");
  Tqx_Set_Char(master.get(), "tgname", "seq");
  Tqx_Set_Enum(master.get(), "tgtype", Tqx_Field_Type(entry_with_files().get(), "seqno"));
  TqxPtr list(Tqx_Bnew(master.release()));
  EXPECT_EQ(0, cm_flddsp_validate(&fd, list.get(), err)) << err;
  fd.hook = dbs_files_hook(pages);
  cm_flddsp_output(out, &fd, entry_with_files().get());
  return out;
}

// The columns are named by page count, escaped as the mode needs; formats
// are left as they are.
TEST(DbsFilesHook, ColumnsByMode) {
  // File columns follow seq; with pages, each file's count comes right after its name.
  EXPECT_EQ("\"101\",\"/a/$x\"y.pdf\",\"/b/[z].tif\"\n", listed("csv", false));
  EXPECT_EQ("\"101\",\"/a/$x\"y.pdf\",\"2\",\"/b/[z].tif\",\"3\"\n", listed("csv", true));
  // In eval, columns are named by page count and the dollar sign and quote are escaped with
  // backslashes.
  EXPECT_EQ("seq=\"101\" f02=\"/a/\\$x\\\"y.pdf\" n02=\"2\" f03=\"/b/[z].tif\" n03=\"3\"\n", listed("eval", true));
  // Tcl also escapes the brackets, and without -N only the f columns appear.
  EXPECT_EQ("set seq \"101\";set f02 \"/a/\\$x\\\"y.pdf\";set f03 \"/b/\\[z\\].tif\"\n", listed("tcl", false));
  // A fmt format prints only its own conversions, so the hook's columns do not show.
  EXPECT_EQ("101\n", listed("fmt=%s", true));
  // In xml each file becomes its own fls element holding fll and npg, with the quote written as an
  // entity.
  EXPECT_EQ(
      "<obj-faxreq>\n\t<seq>101</seq>\n\t<fls>\n\t\t<fll>/a/$x&quot;y.pdf</fll>\n\t\t<npg>2</npg>\n\t</fls>\n"
      "\t<fls>\n\t\t<fll>/b/[z].tif</fll>\n\t\t<npg>3</npg>\n\t</fls>\n</obj-faxreq>\n",
      listed("xml", true));
}

}  // namespace
