/*
 * Tests the mapping between Tqx objects and XML trees in both directions, the foreign-document
 * extensions and phone helpers of xml_ext.h, and the flat field-list form. Objects are built with
 * the Tqx setters and turned into a tree by xml_obj_to_xd, then into text by xml_put through
 * to_text. Text goes the other way through xml_get in parse and xml_xd_to_obj in from_text.
 * Expected texts fix the exact layout: tab indentation, one element per line and field table
 * order. Failure cases compare errbuf word for word.
 */
#include "xml/xml_obj.h"

#include <gtest/gtest.h>

#include <string>

#include "util/kut_crypt.h"
#include "xml/xml_ext.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

// Gathers the writer's blocks in a string; the sink always reports 0. A nonzero result from
// xml_put fails the calling test with the writer's message, yet whatever was gathered is still
// returned.
std::string to_text(const XdNode* doc) {
  std::string out, err;
  XmlWriteFn sink = [&out](std::span<const char> b, std::string&) {
    out.append(b.data(), b.size());
    return 0;
  };
  EXPECT_EQ(0, xml_put(sink, doc, false, err)) << err;
  return out;
}

// Reads from memory with no directory and no base name for received files. Any message fails the
// test, and the pointer is null when no tree results.
XdPtr parse(std::string_view text) {
  std::string err;
  XdPtr doc(xml_get(xml_memory_source(text), "", "", err));
  EXPECT_EQ("", err);
  return doc;
}

// The tree is freed on return, after xml_xd_to_obj has consumed its items' data blocks. When parse
// yields null, err receives "NULL xml object pointer", as checked further down.
TqxPtr from_text(std::string_view text, std::string& err) {
  XdPtr doc = parse(text);
  return TqxPtr(xml_xd_to_obj(doc.get(), err));
}

// Fields follow the obj-cmdrsp table order with one tab per level. The object in objptr is an
// element named by its type, inside the element named by the field.
const char kRequest[] =
    "<obj-cmdrsp>\n"
    "\t<clientid>jim</clientid>\n"
    "\t<logname>jim</logname>\n"
    "\t<cmdtype>adm-arclst</cmdtype>\n"
    "\t<objptr>\n"
    "\t\t<obj-reqadm>\n"
    "\t\t\t<argchr1>jim</argchr1>\n"
    "\t\t</obj-reqadm>\n"
    "\t</objptr>\n"
    "</obj-cmdrsp>\n";

TEST(XmlObj, RequestEnvelopeIsWrittenExactly) {
  TqxPtr env(Tqx_Build_Obj("obj-cmdrsp"));
  TqxObj* req = Tqx_Build_Obj("obj-reqadm");
  Tqx_Set_Char(req, "argchr1", "jim");
  Tqx_Set_Char(env.get(), "clientid", "jim");
  Tqx_Set_Char(env.get(), "logname", "jim");
  // cmdtype is an enum set from its name and read back through Tqx_Enum_To_Str; the status is
  // checked because a name can be refused.
  ASSERT_EQ(0, Tqx_Set(env.get(), "cmdtype", "adm-arclst"));
  // The TqxPtr hands req to the envelope, so req is not freed on its own.
  Tqx_Set_Obj(env.get(), "objptr", TqxPtr(req));
  std::string err;
  XdPtr doc(xml_obj_to_xd(env.get(), err));
  ASSERT_TRUE(doc) << err;
  EXPECT_EQ(kRequest, to_text(doc.get()));

  TqxPtr back = from_text(kRequest, err);
  ASSERT_TRUE(back) << err;
  EXPECT_STREQ("jim", Tqx_Get_Char(back.get(), "logname"));
  EXPECT_STREQ("adm-arclst", Tqx_Enum_To_Str(Tqx_Get_Enum(back.get(), "cmdtype")));
  TqxObj* inner = Tqx_Get_Obj(back.get(), "objptr");
  ASSERT_TRUE(Tqx_Is_Obj_Type(inner, "obj-reqadm"));
  EXPECT_STREQ("jim", Tqx_Get_Char(inner, "argchr1"));
  // argword never appears in the text, so it reads back as -1, the value of an unset field.
  EXPECT_EQ(-1, Tqx_Get_Word(inner, "argword"));
}

// objptr holds a list whose entries sit in an obj-list element. The second obj-file has no
// filesize, which must not stop the entry from being read.
TEST(XmlObj, ResponseListWithAndWithoutListLevel) {
  const char with_level[] =
      "<obj-cmdrsp><cmdtype>adm-arclst</cmdtype><result>0</result><objptr><obj-list>"
      "<obj-file><falias>report</falias><filesize>1234</filesize></obj-file>"
      "<obj-file><falias>memo</falias></obj-file>"
      "</obj-list></objptr></obj-cmdrsp>";
  std::string err;
  TqxPtr rsp = from_text(with_level, err);
  ASSERT_TRUE(rsp) << err;
  EXPECT_EQ(0, Tqx_Get_Word(rsp.get(), "result"));
  TqxObj* bag = Tqx_Get_Obj(rsp.get(), "objptr");
  ASSERT_EQ(2, Tqx_Bcount(bag));
  EXPECT_STREQ("report", Tqx_Get_Char(Tqx_Bnthid(bag, 0), "falias"));
  EXPECT_EQ(1234, Tqx_Get_Long(Tqx_Bnthid(bag, 0), "filesize"));
  EXPECT_STREQ("memo", Tqx_Get_Char(Tqx_Bnthid(bag, 1), "falias"));

  // A list field whose element holds the entries directly.
  for (const char* folder :
       {"<obj-folder><fldrfiles><obj-list><obj-file><falias>a</falias></obj-file>"
        "<obj-file><falias>b</falias></obj-file></obj-list></fldrfiles></obj-folder>",
        "<obj-folder><fldrfiles><obj-file><falias>a</falias></obj-file>"
        "<obj-file><falias>b</falias></obj-file></fldrfiles></obj-folder>"}) {
    // Both spellings must give the same two-entry list, so the reader accepts list entries with or
    // without the obj-list level.
    TqxPtr f = from_text(folder, err);
    ASSERT_TRUE(f) << err;
    TqxObj* files = Tqx_Get_List(f.get(), "fldrfiles");
    ASSERT_EQ(2, Tqx_Bcount(files)) << folder;
    EXPECT_STREQ("b", Tqx_Get_Char(Tqx_Bnthid(files, 1), "falias"));
  }
}

TEST(XmlObj, ObjectsRoundTripThroughText) {
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(d.get(), "destname", "tty1");
  // Markup characters and a byte above 0x7F must survive writing and reading unchanged.
  Tqx_Set_Char(d.get(), "destdesc", "Sales <fax> & \xe9quipe");
  Tqx_Set_Word(d.get(), "speed", 14400);
  Tqx_Set_Bool(d.get(), "enabled", 1);
  Tqx_Set_Bool(d.get(), "sending", 0);
  // 86400 seconds after the epoch is written 19700102000000, one day on. A time of 0 is written
  // "now", and "now" reads back as 0.
  Tqx_Set_Time(d.get(), "esince", 86400);
  Tqx_Set_Time(d.get(), "ssince", 0);
  Tqx_Set_Enum(d.get(), "devmode", 0x7ffffff0);  // not in the table
  std::string err;
  XdPtr doc(xml_obj_to_xd(d.get(), err));
  ASSERT_TRUE(doc) << err;
  std::string text = to_text(doc.get());
  EXPECT_NE(std::string::npos, text.find("\t<esince>19700102000000</esince>\n"));
  EXPECT_NE(std::string::npos, text.find("\t<ssince>now</ssince>\n"));
  // An enum value missing from the table is written as -1, and -1 comes back.
  EXPECT_NE(std::string::npos, text.find("\t<devmode>-1</devmode>\n"));
  EXPECT_NE(std::string::npos, text.find("\t<sending>false</sending>\n"));
  TqxPtr back = from_text(text, err);
  ASSERT_TRUE(back) << err;
  EXPECT_STREQ("Sales <fax> & \xe9quipe", Tqx_Get_Char(back.get(), "destdesc"));
  EXPECT_EQ(14400, Tqx_Get_Word(back.get(), "speed"));
  EXPECT_EQ(1, Tqx_Get_Bool(back.get(), "enabled"));
  EXPECT_EQ(0, Tqx_Get_Bool(back.get(), "sending"));
  EXPECT_EQ(86400, Tqx_Get_Time(back.get(), "esince"));
  EXPECT_EQ(0, Tqx_Get_Time(back.get(), "ssince"));
  EXPECT_EQ(-1, Tqx_Get_Enum(back.get(), "devmode"));
  // flow was never set and is not in the text, so it stays -1.
  EXPECT_EQ(-1, Tqx_Get_Word(back.get(), "flow"));
}

// An object with no set fields becomes a group with no children, written as bare open and close
// tags. Reading that text gives no tree, because a top-level element holding no elements yields
// none.
TEST(XmlObj, EmptyObjectsAndLists) {
  std::string err;
  TqxPtr empty(Tqx_Build_Obj("obj-reqadm"));
  XdPtr doc(xml_obj_to_xd(empty.get(), err));
  ASSERT_TRUE(doc);
  EXPECT_EQ(nullptr, doc->child);
  EXPECT_EQ("<obj-reqadm>\n</obj-reqadm>\n", to_text(doc.get()));
  EXPECT_FALSE(parse(to_text(doc.get())));

  TqxPtr env = from_text("<obj-cmdrsp><result>1</result><objptr><obj-reqadm/></objptr></obj-cmdrsp>", err);
  ASSERT_TRUE(env) << err;
  // An empty nested object leaves objptr unset rather than holding an object with no fields.
  EXPECT_EQ(nullptr, Tqx_Get_Obj(env.get(), "objptr"));

  TqxPtr list_env(Tqx_Build_Obj("obj-cmdrsp"));
  TqxObj* bag = Tqx_Bnew(Tqx_Build_Obj("obj-file"));
  // The second entry is made from a null object. Writing fails as a whole, naming the field.
  Tqx_Bappend(bag, Tqx_Bnew(nullptr));
  Tqx_Set_Obj(list_env.get(), "objptr", TqxPtr(bag));
  EXPECT_EQ(nullptr, xml_obj_to_xd(list_env.get(), err));
  EXPECT_EQ("Error processing field objptr", err);
}

// Attributes on the object's element set fields just as child elements do. Unknown attributes and
// elements are skipped, and a "value" attribute gives an element its value.
TEST(XmlObj, ReadingIgnoresUnknownAndUsesAttributes) {
  std::string err;
  TqxPtr r = from_text(
      "<obj-reqadm argword=\"7\" bogus=\"x\"><nosuch>1</nosuch><argchr1 value=\"abc\"/></obj-reqadm>",
      err);
  ASSERT_TRUE(r) << err;
  EXPECT_EQ(7, Tqx_Get_Word(r.get(), "argword"));
  EXPECT_STREQ("abc", Tqx_Get_Char(r.get(), "argchr1"));
}

// Each document must yield null together with exactly its message. The cases are an unknown type,
// a bad boolean, an attribute naming an object field, an object type the field refuses, text where
// a list is expected, and a 34-character value the field refuses.
TEST(XmlObj, ReadingFailures) {
  struct Case {
    const char* doc;
    const char* err;
  } cases[] = {
      {"<obj-nothing><a>1</a></obj-nothing>", "Cannot create object obj-nothing"},
      {"<obj-reqadm><argbool>maybe</argbool></obj-reqadm>",
       "Error setting entry argbool to \"maybe\""},
      {"<obj-reqadm argvobj=\"x\"><argchr1>a</argchr1></obj-reqadm>",
       "argvobj attribute cannot specify list or object."},
      {"<obj-state><srvinfo><obj-user><logname>x</logname></obj-user></srvinfo></obj-state>",
       "invalid object type for entry obj-user"},
      {"<obj-folder><fldrfiles>text</fldrfiles></obj-folder>", "entry fldrfiles not a group"},
      {"<obj-reqadm><argchr1>" "0123456789012345678901234567890123" "</argchr1></obj-reqadm>",
       "Error setting entry argchr1 to \"0123456789012345678901234567890123\""},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(from_text(c.doc, err)) << c.doc;
    EXPECT_EQ(c.err, err) << c.doc;
  }
  std::string err;
  // A null node, an item where a group is needed, and a null object each fail with their own
  // message.
  EXPECT_EQ(nullptr, xml_xd_to_obj(nullptr, err));
  EXPECT_EQ("NULL xml object pointer", err);
  XdPtr item(xd_new_item("obj-user", "x"));
  EXPECT_EQ(nullptr, xml_xd_to_obj(item.get(), err));
  EXPECT_EQ("entry obj-user not a group entry", err);
  EXPECT_EQ(nullptr, xml_obj_to_xd(nullptr, err));
  EXPECT_EQ("NULL object pointer", err);
}

TEST(XmlObj, FileObjectPathsOnServerArePlainText) {
  TqxPtr f(Tqx_Build_Obj("obj-file"));
  Tqx_Set_Char(f.get(), "pathname", "/srv/a.tif");
  Tqx_Set_Char(f.get(), "ovlfile", "/local/o.tif");
  Tqx_Set_Bool(f.get(), "filesrv", 1);
  std::string err;
  XdPtr doc(xml_obj_to_xd(f.get(), err));
  ASSERT_TRUE(doc);
  // With filesrv set, pathname is written as a plain item while ovlfile stays a file node.
  EXPECT_EQ(XD_ITEM, xd_find_next(doc->child, "pathname")->kind);
  EXPECT_EQ(XD_FILE, xd_find_next(doc->child, "ovlfile")->kind);
}

// fax-cancel is a registered foreign shape, so an obj-cmdrsp envelope is built. Its command, flags
// and response format are set, and clientid comes from account id. passwd is stored crypted with
// salt "tq", objptr holds an obj-reqid, and the unknown element is ignored.
TEST(XmlExt, ForeignDocumentBecomesEnvelope) {
  std::string err;
  TqxPtr env = from_text(
      "<fax-cancel><account><id>jim</id><passwd>secret</passwd></account>"
      "<unknown>x</unknown></fax-cancel>",
      err);
  ASSERT_TRUE(env) << err;
  EXPECT_EQ(1550, Tqx_Get_Enum(env.get(), "cmdtype"));
  EXPECT_EQ(1, Tqx_Get_Bool(env.get(), "iscmd"));
  EXPECT_EQ(1, Tqx_Get_Bool(env.get(), "respond"));
  EXPECT_STREQ("xml", Tqx_Get_Char(env.get(), "rspfmt"));
  EXPECT_STREQ("jim", Tqx_Get_Char(env.get(), "clientid"));
  std::string cerr;
  EXPECT_EQ(Kut_crypt("secret", "tq", cerr).value_or("?"), Tqx_Get_Char(env.get(), "passwd"));
  EXPECT_TRUE(Tqx_Is_Obj_Type(Tqx_Get_Obj(env.get(), "objptr"), "obj-reqid"));

  // A password marked encrypted="YES" is stored as it stands.
  TqxPtr plain = from_text(
      "<fax-cancel><account><id>ann</id><passwd encrypted=\"YES\">abXYZ</passwd></account></fax-cancel>",
      err);
  ASSERT_TRUE(plain) << err;
  EXPECT_STREQ("abXYZ", Tqx_Get_Char(plain.get(), "passwd"));

  XdPtr doc = parse("<fax-status><x>1</x></fax-status>");
  // An extension must match the document's element name, and a null extension is refused.
  EXPECT_EQ(nullptr, xml_xd_to_cmd(xml_lookup_extension("fax-cancel"), doc.get(), err));
  EXPECT_EQ("doc type (fax-cancel) and extension (fax-status) do not match.", err);
  EXPECT_EQ(nullptr, xml_xd_to_cmd(nullptr, doc.get(), err));
  EXPECT_EQ("no XML extension supplied.", err);
}

TEST(XmlExt, RuntimeListAndLookups) {
  // Static, so the extensions stay valid while the registry lists them.
  static const XmlExtension mine = {"my-doc", "my-doc-response", "obj-reqadm", 1550, nullptr, nullptr};
  static const XmlExtension other_status = {"fax-status", "r", "obj-reqadm", 1, nullptr, nullptr};
  EXPECT_EQ(nullptr, xml_lookup_extension("my-doc"));
  EXPECT_EQ(0, xml_add_extension(&mine));
  // Registering the same extension twice fails.
  EXPECT_EQ(-1, xml_add_extension(&mine));
  EXPECT_EQ(&mine, xml_lookup_extension("my-doc"));
  EXPECT_EQ(0, xml_add_extension(&other_status));
  // While registered, a run-time extension for fax-status is found in place of the built-in one.
  // After removal the built-in one answers again, with reqtype obj-reqstat.
  EXPECT_EQ(&other_status, xml_lookup_extension("fax-status"));
  // The run-time extension of command 1550 has no transformers: the built-in one answers.
  const XmlXfmr* x = xml_lookup_xfmr(1550, "text");
  ASSERT_NE(nullptr, x);
  EXPECT_STREQ("text", x->format);
  // Format names are matched with case taken into account.
  EXPECT_EQ(nullptr, xml_lookup_xfmr(1550, "TEXT"));
  EXPECT_EQ(0, xml_remove_extension(&mine));
  EXPECT_EQ(0, xml_remove_extension(&other_status));
  EXPECT_EQ(-1, xml_remove_extension(&mine));
  EXPECT_EQ(-1, xml_add_extension(nullptr));
  EXPECT_STREQ("obj-reqstat", xml_lookup_extension("fax-status")->reqtype);

  XdPtr doc = parse("<fax-submit><fax-number><country-code>1</country-code></fax-number></fax-submit>");
  // From the fax-number node, the extension found is that of its document and the mapping is the
  // one named fax-number.
  EXPECT_STREQ("fax-submit", xml_get_extension(doc->child)->doctype);
  EXPECT_STREQ("fax-number", xml_get_mapping(doc->child)->name);
}

// "!", null and "" each count as an absent part. Tracing the first case, the area "!" is dropped:
// country "1", a dash, then "555", then " x22". With no country or area only "x22" remains, with
// no leading space.
TEST(XmlExt, PhoneNumbers) {
  struct Case {
    const char *c, *a, *n, *x, *out;
  } cases[] = {
      {"1", "!", "555", "22", "1-555 x22"},
      {nullptr, "", "!", "22", "x22"},
      {"44", "20", "7946", nullptr, "44-20-7946"},
      {"", nullptr, "5550100", "!", "5550100"},
  };
  for (const auto& c : cases) {
    std::string buf;
    xml_xf_phone_to_str(buf, c.c, c.a, c.n, c.x);
    EXPECT_EQ(c.out, buf);
  }
  XdPtr doc = parse(
      "<g><fax-number><Country-Code>1</Country-Code><local-number>555</local-number>"
      "<extension>7</extension></fax-number></g>");
  // The mapper gives the fax-number group the joined number. "Country-Code" still counts, so part
  // names match without regard to case.
  EXPECT_EQ(0, xml_xf_phone_mapper(doc->child));
  EXPECT_STREQ("1-555 x7", doc->child->value());
}

// The flat form has one item per field list entry, in list order, named by tgname and valued from
// tgfield. flow is unset and left out. The tag map entry with tagname "top" renames the top
// element to "device".
TEST(XmlFlds, FlatFormFollowsFieldList) {
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(d.get(), "destname", "tty1");
  Tqx_Set_Word(d.get(), "speed", 9600);
  auto fld = [](const char* name, const char* field, int32_t type) {
    TqxObj* f = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(f, "tgname", name);
    Tqx_Set_Char(f, "tgfield", field);
    Tqx_Set_Enum(f, "tgtype", type);
    return Tqx_Bnew(f);
  };
  TqxPtr fields(fld("name", "destname", TYP_STR));
  Tqx_Bappend(fields.get(), fld("baud", "speed", TYP_WORD));
  Tqx_Bappend(fields.get(), fld("flow", "flow", TYP_WORD));
  TqxObj* top = Tqx_Build_Obj("obj-localtag");
  Tqx_Set_Char(top, "tagname", "top");
  Tqx_Set_Char(top, "tagvalue", "device");
  TqxPtr tags(Tqx_Bnew(top));
  std::string err;
  XdPtr doc(xml_obj_to_flds(d.get(), fields.get(), tags.get(), &err));
  ASSERT_TRUE(doc) << err;
  EXPECT_EQ("<device>\n\t<name>tty1</name>\n\t<baud>9600</baud>\n</device>\n", to_text(doc.get()));
  EXPECT_EQ(nullptr, xml_obj_to_flds(d.get(), nullptr, nullptr, &err));
  EXPECT_EQ("NULL field list", err);
  // A null object fails too, and errbuf may then be null.
  EXPECT_EQ(nullptr, xml_obj_to_flds(nullptr, fields.get(), nullptr, nullptr));
}

}  // namespace
