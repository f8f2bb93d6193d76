/*
 * Tests the display layer: options and settings lists parsed into a CmFldDsp, the line each output
 * mode prints, the escaping of control characters and of characters the name/value modes treat as
 * active, tag validation, header and page lines, the line length limit, per-object hooks and the
 * help listing. The Display helper applies option pairs, keeps any option error in err, and prints
 * one object with one() or a sequence with print(). cm_flddsp_init must run before cm_flddsp_opt
 * or cm_flddsp_ini, and each case starts from a freshly initialised CmFldDsp.
 */
#include "common/flddsp.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cm_codes.h"
#include "common/flddsp_test_util.h"
#include "xml/xd.h"

using namespace flddsp_test;

namespace {

TEST(FldDspOpt, Options) {
  struct Case {
    char letter;
    const char* arg;
    int rc;
    const char* err;
    int mode;
    char delim;
    int quoting;
  };
  // The expected columns are the defaults each mode sets. Mode names match regardless of case and
  // from their start ("csvdata" is CSV), "fmt" needs its "=", while "fmt=" with an empty format is
  // accepted. Giving tags without a mode picks CSV. For 'Z', items split at ';': unknown names, an
  // empty name and an item without '=' are ignored, "IfNeeded" gives -1, and the empty "delim="
  // leaves ':' in place. An unknown quotes value leaves quoting at 0 and still returns 0.
  const Case cases[] = {
      {'F', "CSV", 0, "", CM_FLD_CSV, ',', 1},
      {'F', "csvdata", 0, "", CM_FLD_CSV, ',', 1},
      {'F', "pipe", 0, "", CM_FLD_PIPE, '|', -1},
      {'F', "Tab", 0, "", CM_FLD_TAB, '\t', 1},
      {'F', "tag", 0, "", CM_FLD_TAG, '\n', 1},
      {'F', "eval", 0, "", CM_FLD_EVAL, ' ', 1},
      {'F', "tcl", 0, "", CM_FLD_TCL, ' ', 1},
      {'F', "xml", 0, "", CM_FLD_XML, ' ', 0},
      {'F', "fmt=", 0, "", CM_FLD_FMT, ' ', 0},
      {'F', "TPL=${dst}", 0, "", CM_FLD_TPL, ' ', 0},
      {'F', "fmt", -1, "Invalid format type fmt", 0, 0, 0},
      {'F', "", -1, "No output mode specified", 0, 0, 0},
      {'F', nullptr, -1, "No output mode specified", 0, 0, 0},
      {'f', "dst,dsc", 0, "", CM_FLD_CSV, ',', 1},
      {'f', "", -1, "No tags specified", 0, 0, 0},
      {'Z', " delim = :: ; quotes=IfNeeded;x=y;=1;novalue;delim=", 0, "", 0, ':', -1},
      {'Z', "quotes=sometimes", 0, "", 0, 0, 0},
      {'q', "x", -1, "Invalid option specified: q", 0, 0, 0},
  };
  for (const Case& c : cases) {
    CmFldDsp fd;
    cm_flddsp_init(&fd, nullptr);
    std::string err;
    EXPECT_EQ(c.rc, cm_flddsp_opt(&fd, c.letter, c.arg, err)) << c.letter << c.arg;
    EXPECT_EQ(c.err, err);
    EXPECT_EQ(c.mode, fd.mode) << c.letter << c.arg;
    EXPECT_EQ(c.delim, fd.delim) << c.letter << c.arg;
    EXPECT_EQ(c.quoting, fd.quoting) << c.letter << c.arg;
  }
  std::string err;
  EXPECT_EQ(-1, cm_flddsp_opt(nullptr, 'f', "dst", err));
  EXPECT_EQ("NULL data pointer", err);
}

TEST(FldDspOpt, FormatTextHeaderPagingLanguage) {
  CmFldDsp fd;
  std::string err;
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  Tqx_Set_Char(ctx.get(), "language", "german");
  // The context's language setting is read at init; an unknown 'L' value falls back to English.
  EXPECT_EQ(CM_LANG_GERMAN, cm_flddsp_init(&fd, ctx.get())->language);
  cm_flddsp_opt(&fd, 'L', "nosuch", err);
  EXPECT_EQ(CM_LANG_ENGLISH, fd.language);
  cm_flddsp_opt(&fd, 'F', "fmt=%s|%d", err);
  EXPECT_EQ("%s|%d", fd.format.value());
  cm_flddsp_opt(&fd, 'l', "25", err);
  EXPECT_EQ(25, fd.recs_per_page);
  // Any 'h' text starting with "on", regardless of case, turns the header on without header text,
  // "OFF" turns it off, a null argument turns it on, and any other text becomes the header text.
  cm_flddsp_opt(&fd, 'h', "one", err);  // begins with "on"
  EXPECT_TRUE(fd.header_on && fd.header_set && !fd.header);
  cm_flddsp_opt(&fd, 'h', "OFF", err);
  EXPECT_FALSE(fd.header_on);
  cm_flddsp_opt(&fd, 'h', nullptr, err);
  EXPECT_TRUE(fd.header_on && !fd.header);
  cm_flddsp_opt(&fd, 'h', "Page %d", err);
  EXPECT_TRUE(fd.header_on);
  EXPECT_EQ("Page %d", fd.header.value());
}

TEST(FldDspOpt, SettingsList) {
  CfgList config;
  // Each entry holds a name, a text value and a numeric value; recs-per-page uses the numeric one.
  config.push_back({"format", "tpl=${dst}", std::nullopt});
  config.push_back({"fields", "dst,dsc", std::nullopt});
  config.push_back({"recs-per-page", std::nullopt, "3"});
  config.push_back({"header", "off", std::nullopt});
  CmFldDsp fd;
  cm_flddsp_init(&fd, nullptr);
  std::string err;
  EXPECT_EQ(0, cm_flddsp_ini(&fd, config, err));
  EXPECT_EQ(CM_FLD_TPL, fd.mode);
  EXPECT_EQ("${dst}", fd.format.value());
  EXPECT_EQ("dst,dsc", fd.tags.value());
  EXPECT_EQ(3, fd.recs_per_page);
  EXPECT_TRUE(fd.header_set && !fd.header_on);

  CfgList plain;
  // A format without a known mode prefix is taken as FMT with the whole text as its format.
  plain.push_back({"format", "%s-%s", std::nullopt});
  cm_flddsp_init(&fd, nullptr);
  cm_flddsp_ini(&fd, plain, err);
  EXPECT_EQ(CM_FLD_FMT, fd.mode);
  EXPECT_EQ("%s-%s", fd.format.value());
}

TEST(FldDspOutput, EveryMode) {
  TqxPtr dev = device("fax1", "Fax modem 1", 9600, 1);
  struct Case {
    const char* mode;
    const char* tags;
    const char* out;
  };
  // csv and tab quote every value, pipe quotes none here; an "ign" column prints empty in csv but
  // is left out in tag and eval. A bool prints as "true", and "fmt=" prints only the line end.
  const Case cases[] = {
      {"csv", "dst,ign,dsc", "\"fax1\",\"\",\"Fax modem 1\"\n"},
      {"pipe", "dst,dsc,spd", "fax1|Fax modem 1|9600\n"},
      {"tab", "dst,spd", "\"fax1\"\t\"9600\"\n"},
      {"tag", "dst,ign,ena", "dst=\"fax1\"\nena=\"true\"\n"},
      {"eval", "dst,ign,dsc", "dst=\"fax1\" dsc=\"Fax modem 1\"\n"},
      {"tcl", "dst,spd", "set dst \"fax1\";set spd \"9600\"\n"},
      {"fmt=%-6s:%s", "dst,spd", "fax1  :9600\n"},
      {"fmt=", "dst,spd", "\n"},
      {"tpl=<${dst}/${spd}>", "dst,spd", "<fax1/9600>\n"},
      {"xml", "dst,spd", "<obj-dstat>\n\t<dst>fax1</dst>\n\t<spd>9600</spd>\n</obj-dstat>\n"},
  };
  for (const Case& c : cases) {
    Display d({{'F', c.mode}, {'f', c.tags}});
    ASSERT_EQ("", d.err) << c.mode;
    EXPECT_EQ(c.out, d.one(dev.get())) << c.mode;
  }
}

// Text from the server may not drive a terminal: the plain modes show its
// control characters as "?", the machine modes keep their own escaping.
TEST(FldDspOutput, ControlCharactersInPlainModes) {
  // The plain modes print "?" for each control byte but keep the tab; eval keeps the bytes as they
  // are, and xml writes them in its own encoded forms.
  TqxPtr dev = device("fax1", "bad\rnews\x1b[2J\x9b" "31m\x7f\tend");
  struct Case {
    const char* mode;
    const char* out;
  };
  const Case cases[] = {
      {"csv", "\"bad?news?[2J?31m?\tend\"\n"},
      {"pipe", "bad?news?[2J?31m?\tend\n"},
      {"fmt=%s", "bad?news?[2J?31m?\tend\n"},
      {"tpl=${dsc}", "bad?news?[2J?31m?\tend\n"},
      {"eval", "dsc=\"bad\rnews\x1b[2J\x9b" "31m\x7f\tend\"\n"},
      {"xml", "<obj-dstat>\n\t<dsc>bad&#x0d;news^[[2J&#155;31m^?&#x09;end</dsc>\n</obj-dstat>\n"},
  };
  for (const Case& c : cases) {
    Display d({{'F', c.mode}, {'f', "dsc"}});
    ASSERT_EQ("", d.err) << c.mode;
    EXPECT_EQ(c.out, d.one(dev.get())) << c.mode;
  }
}

TEST(FldDspOutput, XmlListBrackets) {
  TqxPtr a = device("fax1", "");
  TqxPtr b = device("fax2", "");
  Display d({{'F', "xml"}, {'f', "dst"}});
  // Several objects in xml mode are wrapped in one obj-list element, each one indented a level
  // deeper; in_list is cleared again when printing ends.
  EXPECT_EQ(
      "<obj-list>\n\t<obj-dstat>\n\t\t<dst>fax1</dst>\n\t</obj-dstat>\n"
      "\t<obj-dstat>\n\t\t<dst>fax2</dst>\n\t</obj-dstat>\n</obj-list>\n",
      d.print({a.get(), b.get()}));
  EXPECT_FALSE(d.fd.in_list);
}

TEST(FldDspOutput, QuotesAndDollarsInValues) {
  TqxPtr dev = device("fax1", "say \"hi\" $HOME");
  // eval escapes both the quote and the dollar; csv escapes only the quote.
  EXPECT_EQ("dsc=\"say \\\"hi\\\" \\$HOME\"\n", Display({{'F', "eval"}, {'f', "dsc"}}).print({dev.get()}));
  EXPECT_EQ("\"say \\\"hi\\\" $HOME\"\n", Display({{'F', "csv"}, {'f', "dsc"}}).print({dev.get()}));
  // Backslashes are doubled only before a double quote or the closing quote.
  TqxPtr path = device("fax1", R"(a\"b C:\dir\)");
  // Trace for csv: the run before the inner quote becomes \\\", C:\dir stays as it is, and the
  // trailing backslash is doubled because the closing quote follows it. In pipe the value is not
  // quoted, so that trailing backslash is kept single.
  EXPECT_EQ(R"("a\\\"b C:\dir\\")" "\n", Display({{'F', "csv"}, {'f', "dsc"}}).print({path.get()}));
  EXPECT_EQ(R"(a\\\"b C:\dir\)" "\n", Display({{'F', "pipe"}, {'f', "dsc"}}).print({path.get()}));
}

// Listings meant for eval: nothing in a value may run a command.
TEST(FldDspOutput, NameValueModesEscapeEverythingActive) {
  TqxPtr dev = device("a`id`\\b", "[exec id] \\ \"$x\"");
  // Backticks and backslashes are escaped in eval; tcl also escapes the square brackets.
  EXPECT_EQ("dst=\"a\\`id\\`\\\\b\"\n", Display({{'F', "eval"}, {'f', "dst"}}).print({dev.get()}));
  EXPECT_EQ("set dsc \"\\[exec id\\] \\\\ \\\"\\$x\\\"\"\n",
            Display({{'F', "tcl"}, {'f', "dsc"}}).print({dev.get()}));
  // Ordinary values print unchanged.
  TqxPtr plain = device("fax1", "a [b] `c`");
  EXPECT_EQ("\"a [b] `c`\"\n", Display({{'F', "csv"}, {'f', "dsc"}}).print({plain.get()}));
}

TEST(FldDspValidate, TagNamesMustBeIdentifiersInNameValueModes) {
  TqxPtr masterlist = master();
  // An entry named "x;id" is added to the master list; with no tags given, validation selects all
  // entries.
  TqxPtr odd(Tqx_Copy_Obj(cm_fld_find(masterlist.get(), "dst")));
  Tqx_Set_Char(odd.get(), "tgname", "x;id");
  Tqx_Bappend(masterlist.get(), Tqx_Bnew(odd.release()));
  for (const char* mode : {"eval", "tag", "tcl", "csv"}) {
    CmFldDsp fd;
    cm_flddsp_init(&fd, nullptr);
    std::string err;
    cm_flddsp_opt(&fd, 'F', mode, err);
    int rc = cm_flddsp_validate(&fd, masterlist.get(), err);
    if (std::string(mode) == "csv") {
      EXPECT_EQ(0, rc);
      // The 8 master entries plus "x;id" give 9.
      EXPECT_EQ(9, Tqx_Bcount(fd.fields.get()));
    } else {
      // A failed validation leaves fields null.
      EXPECT_EQ(-1, rc) << mode;
      EXPECT_EQ("Invalid tag x;id", err);
      EXPECT_EQ(nullptr, fd.fields);
    }
  }
  CmFldDsp fd;
  cm_flddsp_init(&fd, nullptr);
  std::string err;
  EXPECT_EQ(-1, cm_flddsp_validate(&fd, nullptr, err));
  EXPECT_EQ("NULL fields list", err);
  cm_flddsp_opt(&fd, 'f', "dst,nosuch", err);
  EXPECT_EQ(-1, cm_flddsp_validate(&fd, masterlist.get(), err));
  EXPECT_EQ("Invalid tag nosuch", err);
}

TEST(FldDspOutput, HeaderLines) {
  TqxPtr dev = device("fax1", "Fax modem 1");
  // A header text is used only with a format text.
  EXPECT_EQ("dst,ign,dsc\n\"fax1\",\"\",\"Fax modem 1\"\n",
            Display({{'f', "dst,ign,dsc"}, {'h', "Page %d"}}).print({dev.get()}));
  // In the header text %d becomes the page number, %% becomes % and \t a tab, while %s stays as it
  // is.
  EXPECT_EQ("Page 1 %s 50%\tX\nfax1\n",
            Display({{'F', "fmt=%s"}, {'f', "dst"}, {'h', "Page %d %s 50%%\\tX"}}).print({dev.get()}));
  // "on" sets no header text, so neither the fmt nor the eval listing prints a header line.
  EXPECT_EQ("fax1\n", Display({{'F', "fmt=%s"}, {'f', "dst"}, {'h', "on"}}).print({dev.get()}));
  EXPECT_EQ("dst=\"fax1\"\n", Display({{'F', "eval"}, {'f', "dst"}, {'h', "on"}}).print({dev.get()}));
}

TEST(FldDspOutput, PagingRepeatsHeaderAfterFormFeed) {
  TqxPtr d1 = device("d1", ""), d2 = device("d2", ""), d3 = device("d3", ""),
         d4 = device("d4", ""), d5 = device("d5", "");
  std::initializer_list<const TqxObj*> five = {d1.get(), d2.get(), d3.get(), d4.get(), d5.get()};
  // With two records per page each new page starts with a form feed and repeats the header with
  // the next page number; without a header only the form feeds appear.
  EXPECT_EQ("Page 1\nd1\nd2\n\fPage 2\nd3\nd4\n\fPage 3\nd5\n",
            Display({{'F', "fmt=%s"}, {'f', "dst"}, {'h', "Page %d"}, {'l', "2"}}).print(five));
  EXPECT_EQ("dst\nd1\nd2\n\fdst\nd3\nd4\n\fdst\nd5\n",
            Display({{'F', "pipe"}, {'f', "dst"}, {'h', "on"}, {'l', "2"}}).print(five));
  EXPECT_EQ("d1\nd2\n\fd3\nd4\n\fd5\n", Display({{'F', "pipe"}, {'f', "dst"}, {'l', "2"}}).print(five));
}

TEST(FldDspOutput, HeaderTextIsNoFormatString) {
  EXPECT_EQ("Page 7 of %s %n 100% \f\\x", cm_fld_header_text("Page %d of %s %n 100%% \\f\\\\\\x", 7));
  // The header text is cut to CM_FLD_LINE_MAX characters.
  EXPECT_EQ(CM_FLD_LINE_MAX, cm_fld_header_text(std::string(5000, 'h'), 1).size());
}

TEST(FldDspOutput, LinesStopAtTheLimit) {
  TqxPtr dev = device("fax1", "Fax modem 1");
  // The huge field widths would exceed the limit, so the line is cut to CM_FLD_LINE_MAX and the
  // newline still follows.
  std::string out = Display({{'F', "fmt=%9999s%9999s"}, {'f', "dst,dsc"}}).print({dev.get()});
  EXPECT_EQ(CM_FLD_LINE_MAX + 1, out.size());
  EXPECT_EQ('\n', out.back());
}

TEST(FldDspOutput, HookAddsColumns) {
  TqxPtr dev = device("fax1", "m");
  struct Case {
    const char* mode;
    const char* out;
  };
  const Case cases[] = {
      {"csv", "\"fax1\",\"x $y\"\n"},
      {"pipe", "fax1|\"a|b\"\n"},
      {"eval", "dst=\"fax1\" note=\"x \\$y \\`z\\`\"\n"},
      {"tcl", "set dst \"fax1\";set note \"\\[x\\] \\$y\"\n"},
      {"fmt=%s", "fax1\n"},
  };
  for (const Case& c : cases) {
    Display d({{'F', c.mode}, {'f', "dst"}});
    // The hook runs once for each object with that object's line; cm_flddsp_add_tag formats the
    // column for the mode, as csv quoting, pipe quoting a value that holds the delimiter, and eval
    // and tcl escaping $, backticks and brackets.
    d.fd.hook = [](CmFldDsp& fd, const TqxObj*, std::string* line, XdNode*) {
      switch (fd.mode) {
        case CM_FLD_CSV: cm_flddsp_add_tag(&fd, *line, "note", "x $y"); break;
        case CM_FLD_PIPE: cm_flddsp_add_tag(&fd, *line, "note", "a|b"); break;
        case CM_FLD_EVAL: cm_flddsp_add_tag(&fd, *line, "note", "x $y `z`"); break;
        case CM_FLD_TCL: cm_flddsp_add_tag(&fd, *line, "note", "[x] $y"); break;
        default: cm_flddsp_add_tag(&fd, *line, "note", "v"); break;
      }
      // The name/value modes refuse a name with a blank; no mode adds a column for the empty name,
      // and fmt mode adds no column at all.
      cm_flddsp_add_tag(&fd, *line, "bad name", "v");  // refused in name/value modes
      cm_flddsp_add_tag(&fd, *line, "", "v");
    };
    std::string out = d.print({dev.get()});
    if (std::string(c.mode) == "csv" || std::string(c.mode) == "pipe") {
      // Delimited modes take any name; the refused-name call adds a column.
      out.erase(out.rfind(c.mode[0] == 'c' ? ",\"v\"" : "|v"));
      out += "\n";
    }
    EXPECT_EQ(c.out, out) << c.mode;
  }
}

TEST(FldDspOutput, XmlHookSeesGroup) {
  TqxPtr dev = device("fax1", "m");
  Display d({{'F', "xml"}, {'f', "dst"}});
  // In xml mode the hook gets no line but the object's group, and items added there print after
  // the selected fields.
  d.fd.hook = [](CmFldDsp&, const TqxObj*, std::string* line, XdNode* group) {
    EXPECT_EQ(nullptr, line);
    xd_add_item(group, xd_new_item("extra", "1"));
  };
  EXPECT_EQ("<obj-dstat>\n\t<dst>fax1</dst>\n\t<extra>1</extra>\n</obj-dstat>\n",
            d.one(dev.get()));
}

TEST(FldDspHelp, Listing) {
  TqxPtr masterlist = master();
  std::string out;
  cm_flddsp_help(out, nullptr, masterlist.get(), false);
  // Tag and description are padded to fixed widths; "lst", which is in the master list, has no
  // line here.
  EXPECT_EQ(
      "tag name  description\n"
      "--------  ------------------------\n"
      "dst       Destination name        \n"
      "dsc       Description             \n"
      "fim       FIM type                \n"
      "spd       Speed                   \n"
      "dvm       Device mode             \n"
      "ena       Enabled                 \n"
      "est       Enabled since           \n",
      out);
  out.clear();
  cm_flddsp_help(out, nullptr, masterlist.get(), true);
  // The long form adds type and length; the length is blank for non-string types.
  EXPECT_EQ(
      "tag name  description               type  len\n"
      "--------  ------------------------  ----  ---\n"
      "dst       Destination name          str    32\n"
      "dsc       Description               str    64\n"
      "fim       FIM type                  str    32\n"
      "spd       Speed                     word     \n"
      "dvm       Device mode               enum     \n"
      "ena       Enabled                   bool     \n"
      "est       Enabled since             time     \n",
      out);
}

}  // namespace
