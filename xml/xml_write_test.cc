/*
 * Tests the escaping table, the exact text of a small mixed tree, how data blocks split into
 * base64 lines, failure codes and messages, the piece-by-piece stream calls, and the base64
 * decoder carrying its state across pieces of input.
 */
#include "xml/xml_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/base64.h"

namespace {

// Collects every sink call into one string; a non-zero result is recorded as a test failure with
// its message.
std::string write_doc(const XdNode* doc, bool files = false) {
  std::string out, err;
  XmlWriteFn sink = [&out](std::span<const char> b, std::string&) {
    out.append(b.data(), b.size());
    return 0;
  };
  EXPECT_EQ(0, xml_put(sink, doc, files, err)) << err;
  return out;
}

// One case per escaping rule: markup characters, quotes, TAB/LF/CR, control bytes, DEL, high bytes
// and plain text.
TEST(XmlEscape, Table) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<a&b>", "&lt;a&amp;b&gt;"},
      {"say \"hi\" it's", "say &quot;hi&quot; it's"},
      {"a\tb\nc\rd", "a&#x09;b&#x0a;c&#x0d;d"},
      {"\x01\x1b\x1f", "^A^[^_"},
      {"\x7f", "^?"},
      {"\xe9\x80\xff", "&#233;&#128;&#255;"},
      {"plain ~text~", "plain ~text~"},
  };
  for (const auto& c : cases) {
    std::string out;
    xml_escape(out, c.in);
    EXPECT_EQ(c.out, out) << c.in;
  }
}

// The XD_NEW node is absent from the output, the file node shows only its path because files is
// false, and the group value set after its children were added still comes out before them.
TEST(XmlWrite, ExactTextForm) {
  XdNode* root = xd_new_grp("obj-cmdrsp");
  xd_add_attr(root, "v", "a<b");
  XdNode* inner = xd_new_grp("objptr");
  xd_add_item(inner, xd_new_item("argchr1", "j\xe9m & co"));
  xd_add_item(root, xd_new_item("clientid", "jim"));
  xd_add_item(root, inner);
  xd_add_item(root, xd_new_file("argpath", "/tmp/a&b"));
  xd_add_item(root, xd_new_node(XD_NEW, "skipped", "x"));
  const unsigned char bytes[] = {'a', 'b', 'c', 'd'};
  xd_add_item(root, xd_new_ddat("blk", bytes));
  inner->set_value("line");
  EXPECT_EQ(
      "<obj-cmdrsp v=\"a&lt;b\">\n"
      "\t<clientid>jim</clientid>\n"
      "\t<objptr>\n"
      "\t\tline\n"
      "\t\t<argchr1>j&#233;m &amp; co</argchr1>\n"
      "\t</objptr>\n"
      "\t<argpath>/tmp/a&amp;b</argpath>\n"
      "\t<blk content-transfer-encoding=\"base64\" content-length=\"4\">\n"
      "\t\tYWJjZA==\n"
      "\t</blk>\n"
      "</obj-cmdrsp>\n",
      write_doc(root));
  xd_free_list(root);
}

// 100 bytes split as 48, 48 and 4 input bytes, which encode to 64, 64 and 8 characters.
TEST(XmlWrite, DataBlockLines) {
  // 100 bytes: two full lines of 64 characters and one of 8.
  std::vector<unsigned char> bytes(100, 0xfb);
  XdPtr g(xd_new_grp("g"));
  xd_add_item(g.get(), xd_new_ddat("d", bytes));
  std::string text = write_doc(g.get());
  std::vector<std::size_t> lens;
  std::size_t at = text.find("\t<d ");
  at = text.find('\n', at) + 1;
  // Every line between the data element's start and end tags must carry two TABs; the count is
  // taken after them.
  while (text.compare(at, 4, "\t</d") != 0) {
    std::size_t nl = text.find('\n', at);
    ASSERT_EQ("\t\t", text.substr(at, 2));
    lens.push_back(nl - at - 2);
    at = nl + 1;
  }
  EXPECT_EQ((std::vector<std::size_t>{64, 64, 8}), lens);
  // The final base64 group holds one byte, so it ends with two padding signs.
  EXPECT_NE(std::string::npos, text.find("+w==\n"));
}

// A sink's own code and message pass through unchanged; even an empty group reaches the sink at
// the final flush.
TEST(XmlWrite, Failures) {
  std::string err;
  XmlWriteFn failing = [](std::span<const char>, std::string& e) {
    e = "pipe closed";
    return 7;
  };
  XdPtr g(xd_new_grp("g"));
  EXPECT_EQ(7, xml_put(failing, g.get(), false, err));
  EXPECT_EQ("pipe closed", err);
  EXPECT_EQ(-1, xml_put(failing, nullptr, false, err));
  EXPECT_EQ("NULL data object", err);

  // An item carrying data but lacking a content-length attribute.
  XdNode* nolen = xd_new_node(XD_ITEM, "d", "");
  nolen->adopt_data(static_cast<unsigned char*>(std::malloc(1)), 1);
  xd_add_item(g.get(), nolen);
  // This sink accepts everything, so the failures that follow come from the nodes alone.
  XmlWriteFn sink = [](std::span<const char>, std::string&) { return 0; };
  EXPECT_EQ(-1, xml_put(sink, g.get(), false, err));
  EXPECT_EQ("no length in ddat entry", err);

  XdPtr f(xd_new_grp("g"));
  xd_add_item(f.get(), xd_new_file("f", "/nonexistent/file"));
  EXPECT_EQ(-1, xml_put(sink, f.get(), true, err));
  EXPECT_EQ("cannot open file /nonexistent/file: No such file or directory", err);

  // The output path cannot be opened, so nothing is written.
  EXPECT_EQ(-1, xml_save("/nonexistent/dir/x.xml", f.get(), false, err));
  EXPECT_EQ("cannot open output file /nonexistent/dir/x.xml: No such file or directory", err);
  EXPECT_EQ(-1, xml_save_ent(nullptr, f.get(), err));
  EXPECT_EQ("NULL file pointer", err);
}

TEST(XmlWrite, PieceByPiece) {
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* mem = open_memstream(&buf, &size);
  std::string err;
  XdPtr e(xd_new_grp("obj-user"));
  xd_add_item(e.get(), xd_new_file("p", "/x"));
  EXPECT_EQ(0, xml_save_beg(mem, "list", err));
  EXPECT_EQ(0, xml_save_ent(mem, e.get(), err));
  // An empty name writes nothing, leaving only the real end tag in the output.
  EXPECT_EQ(0, xml_save_end(mem, "", err));
  EXPECT_EQ(0, xml_save_end(mem, "list", err));
  std::fclose(mem);
  EXPECT_EQ("<list>\n\t<obj-user>\n\t\t<p>/x</p>\n\t</obj-user>\n</list>\n", std::string(buf, size));
  std::free(buf);
}

// Input may stop mid-group and mid-padding; pending reports an unfinished group, and whitespace
// between pieces is skipped.
TEST(Base64, DecoderCarriesAcrossPieces) {
  std::string out;
  B64Decoder d;
  EXPECT_TRUE(d.feed("YW", out));
  EXPECT_TRUE(d.pending());
  EXPECT_TRUE(d.feed("Jj\n\tZA=", out));
  EXPECT_TRUE(d.feed("=", out));
  EXPECT_FALSE(d.pending());
  EXPECT_EQ("abcd", out);
  // A character outside the alphabet and padding before the group's end are both rejected.
  EXPECT_FALSE(B64Decoder().feed("ab*d", out));
  EXPECT_FALSE(B64Decoder().feed("a=bc", out));
}

}  // namespace
