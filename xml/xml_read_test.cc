/*
 * Tests of the XML reader, each of which builds a tree with the xd functions and writes it with
 * xml_put, or writes raw markup, then reads it back through xml_memory_source and checks the tree,
 * the files received or the exact error message. The fixture makes a fresh directory under /tmp
 * for each test and removes it afterwards, so name clashes such as fax-1.tif only come from files
 * the test itself wrote. read_text wraps xml_get in XdPtr, so every tree read is freed when the
 * test's scope ends.
 */
#include "xml/xml_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "xml/xml_write.h"

namespace {

namespace fs = std::filesystem;

// Serialises a tree into a string: the sink appends each piece and returns 0 to accept it. `files`
// is passed on to xml_put, and the tests with embedded files set it.
std::string to_text(const XdNode* doc, bool files = false) {
  std::string out, err;
  XmlWriteFn sink = [&out](std::span<const char> b, std::string&) {
    out.append(b.data(), b.size());
    return 0;
  };
  EXPECT_EQ(0, xml_put(sink, doc, files, err)) << err;
  return out;
}

// With dir "" received files would go to "."; only tests whose documents carry no file elements
// leave it empty.
XdPtr read_text(std::string_view text, std::string& err, const std::string& dir = "",
                const std::string& base = "") {
  return XdPtr(xml_get(xml_memory_source(text), dir, base, err));
}

// A count of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// Reads in binary mode, so content bytes such as 0 or '\n' compare exactly.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class XmlRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in tmpl with the name of the directory it created.
    char tmpl[] = "/tmp/xmlreadXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
  }
  // remove_all also deletes every file the reader stored in the directory.
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

// Each value is written both as an item and as an attribute. Leading and trailing tabs are trimmed
// from the element value but kept in the attribute. 255 bytes still fit, while 256 are refused in
// Refusals.
TEST_F(XmlRead, ValuesRoundTrip) {
  struct Case {
    std::string written, read;
  } cases[] = {
      {"a<b&c", "a<b&c"},
      {"caf\xe9", "caf\xe9"},
      {"a\tb", "a\tb"},
      {"\tpadded\t", "padded"},
      {"q\"uote's>", "q\"uote's>"},
      {std::string(255, 'x'), std::string(255, 'x')},
  };
  for (const auto& c : cases) {
    XdPtr g(xd_new_grp("g"));
    xd_add_item(g.get(), xd_new_item("v", c.written));
    // g->child is the "v" item added just before.
    xd_add_attr(g->child, "a", c.written);
    std::string text = to_text(g.get());
    // The writer's text holds only ASCII, so the 0xE9 byte in "caf\xe9" is escaped and restored by
    // the reader.
    for (unsigned char ch : text) ASSERT_LT(ch, 0x80);
    std::string err;
    XdPtr back = read_text(text, err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(c.read, back->child->value());
    EXPECT_EQ(XD_ITEM, back->child->kind);
    EXPECT_EQ(c.written, xd_get_attr(back->child, "a", ""));
  }
}

TEST_F(XmlRead, DataBlocksRoundTrip) {
  // Sizes include zero and values close to 48. The bytes are i*37+11 truncated to a byte, so they
  // vary from one position to the next.
  for (std::size_t n : {0, 1, 47, 48, 49, 100}) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    XdPtr g(xd_new_grp("g"));
    xd_add_item(g.get(), xd_new_ddat("blk", bytes));
    std::string err;
    XdPtr back = read_text(to_text(g.get()), err);
    ASSERT_TRUE(back) << err;
    const XdNode* b = back->child;
    ASSERT_TRUE(b->has_data()) << n;
    ASSERT_EQ(n, b->data_size());
    // With n == 0 there is nothing to compare, so memcmp is not called.
    EXPECT_TRUE(n == 0 || std::memcmp(bytes.data(), b->data(), n) == 0) << n;
  }
}

TEST_F(XmlRead, EmbeddedFilesLandInDirectory) {
  std::string src = dir_ + "/src";
  fs::create_directory(src);
  std::string content;
  // 1000 bytes of i*7 truncated to a char, including zero and newline bytes.
  for (int i = 0; i < 1000; ++i) content += static_cast<char>(i * 7);
  std::ofstream(src + "/fax.tif", std::ios::binary) << content;
  std::ofstream(src + "/empty.txt", std::ios::binary) << "";
  XdPtr g(xd_new_grp("g"));
  xd_add_item(g.get(), xd_new_file("f", src + "/fax.tif"));
  xd_add_item(g.get(), xd_new_file("e", src + "/empty.txt"));
  std::string text = to_text(g.get(), true);

  std::string err;
  XdPtr back = read_text(text, err, dir_);
  ASSERT_TRUE(back) << err;
  const XdNode* f = back->child;
  EXPECT_EQ(XD_FILE, f->kind);
  // The file is stored in dir_ under the sender's base name, while source() keeps the sender's
  // full path.
  EXPECT_EQ(dir_ + "/fax.tif", f->value());
  EXPECT_EQ(src + "/fax.tif", f->source());
  EXPECT_EQ(content, slurp(f->value()));
  EXPECT_EQ(XD_FILE, f->next->kind);
  EXPECT_EQ("", slurp(f->next->value()));
  struct stat sb;
  ASSERT_EQ(0, stat(f->value(), &sb));
  // Received files are created with mode 0600.
  EXPECT_EQ(0600u, sb.st_mode & 0777);

  // A second reading never overwrites: a unique name is chosen.
  XdPtr again = read_text(text, err, dir_);
  ASSERT_TRUE(again) << err;
  // fax.tif exists from the first reading, so -1 is inserted before the extension, and the first
  // file keeps its content.
  EXPECT_EQ(dir_ + "/fax-1.tif", again->child->value());
  EXPECT_EQ(content, slurp(dir_ + "/fax.tif"));
  // With a base name the files are numbered in the document.
  XdPtr based = read_text(text, err, dir_, "job");
  ASSERT_TRUE(based) << err;
  // With base "job", files are numbered by their position in the document and keep their own
  // extensions.
  EXPECT_EQ(dir_ + "/job-1.tif", based->child->value());
  EXPECT_EQ(dir_ + "/job-2.txt", based->child->next->value());
}

TEST_F(XmlRead, DirectoryIsAskedForWhenTheFirstFileArrives) {
  std::string src = dir_ + "/src";
  fs::create_directory(src);
  std::ofstream(src + "/a.txt", std::ios::binary) << "first";
  std::ofstream(src + "/b.txt", std::ios::binary) << "second";
  XdPtr g(xd_new_grp("g"));
  xd_add_item(g.get(), xd_new_file("f", src + "/a.txt"));
  xd_add_item(g.get(), xd_new_file("f", src + "/b.txt"));
  const std::string with_files = to_text(g.get(), true);

  int asked = 0;
  const std::string recv = dir_ + "/recv";
  const XmlDirFn make = [&] {
    ++asked;
    fs::create_directory(recv);
    return recv;
  };
  std::string err;
  // This document has a data block but no file, so the directory function must not be called and
  // recv is never created.
  XdPtr plain(xml_get_into(xml_memory_source("<g><v>1</v><d content-length=\"2\">ab</d></g>"), make, "", {},
                           XmlReadLimits{}, err));
  ASSERT_TRUE(plain) << err;
  EXPECT_EQ(0, asked);
  EXPECT_FALSE(fs::exists(recv));

  XdPtr back(xml_get_into(xml_memory_source(with_files), make, "", {}, XmlReadLimits{}, err));
  ASSERT_TRUE(back) << err;
  // Two files arrive, yet the directory is asked for only once, on the first.
  EXPECT_EQ(1, asked);
  EXPECT_EQ(recv + "/a.txt", back->child->value());
  EXPECT_EQ(recv + "/b.txt", back->child->next->value());
  EXPECT_EQ("second", slurp(back->child->next->value()));
}

TEST_F(XmlRead, SymlinkIsNotFollowed) {
  std::string target = dir_ + "/target";
  std::ofstream(target) << "keep";
  // x.bin already exists as a symlink, so the reader picks x-1.bin instead of writing through the
  // link.
  ASSERT_EQ(0, symlink(target.c_str(), (dir_ + "/x.bin").c_str()));
  std::string err;
  XdPtr back = read_text("<g><f filename=\"x.bin\">data</f></g>", err, dir_);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(dir_ + "/x-1.bin", back->child->value());
  EXPECT_EQ("keep", slurp(target));
  EXPECT_EQ("data", slurp(dir_ + "/x-1.bin"));
}

TEST_F(XmlRead, PeerFileNamesUseBaseNameOnly) {
  std::string err;
  // The directories of the sender's path are dropped, so the file lands directly in dir_.
  XdPtr back = read_text("<g><f filename=\"../../etc/evil\">x</f></g>", err, dir_);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(dir_ + "/evil", back->child->value());
}

TEST_F(XmlRead, Refusals) {
  struct Case {
    std::string doc, err;
  } cases[] = {
      {"<g><f filename=\"..\">x</f></g>", "invalid file name in element f"},
      {"<g><f filename=\"a/.\">x</f></g>", "invalid file name in element f"},
      {"<g><f filename=\"dir/\">x</f></g>", "invalid file name in element f"},
      {"<g><f filename=\"a&#x0a;b\">x</f></g>", "invalid file name in element f"},
      {"<g><d content-length=\"abc\">x</d></g>", "invalid content-length in element d"},
      {"<g><d content-length=\"-1\">x</d></g>", "invalid content-length in element d"},
      {"<g><d content-length=\"+1\">x</d></g>", "invalid content-length in element d"},
      {"<g><d content-length=\"\">x</d></g>", "invalid content-length in element d"},
      {"<g><d content-length=\"67108865\">x</d></g>",
       "invalid content-length in element d"},
      {"<g><d content-length=\"1\">abc</d></g>", "Too many bytes in data"},
      {"<g><d content-length=\"3\" content-transfer-encoding=\"base64\">YW*j</d></g>",
       "Invalid base64 data"},
      {"<g><" + std::string(32, 'n') + ">x</" + std::string(32, 'n') + "></g>",
       "element name too long: " + std::string(32, 'n')},
      {"<g><v>" + std::string(256, 'x') + "</v></g>", "value of element v too long"},
      {"<g><v a=\"" + std::string(256, 'x') + "\"/></g>",
       "value of attribute a too long in element v"},
      {"<g><d content-length=\"1\"><x/></d></g>", "element d holds both data and elements"},
      {repeat("<a>", XML_MAX_DEPTH + 1), "element a nested too deeply"},
      {"<g><a\xc3\xa9>x</a\xc3\xa9></g>", "non-ASCII element name"},
      {"<g><a b\xc3\xa9=\"1\">x</a></g>", "non-ASCII attribute name in element a"},
  };
  for (const auto& c : cases) {
    std::string err;
    XdPtr back = read_text(c.doc, err, dir_);
    EXPECT_FALSE(back) << c.doc;
    // The position is where the parser stood when the handler stopped it.
    EXPECT_TRUE(err.starts_with("line 1: col ") && err.ends_with(": " + c.err)) << err;
  }
  std::string err;
  // content-length 0 still yields a data block, of size zero.
  XdPtr zero = read_text("<g><d content-length=\"0\"></d></g>", err);
  ASSERT_TRUE(zero) << err;
  EXPECT_TRUE(zero->child->has_data());
  EXPECT_EQ(0u, zero->child->data_size());
}

TEST_F(XmlRead, FileLeftOpenByAFailureIsReported) {
  std::string err;
  // The stream ends inside the file element. The reader prefixes the parser's message, and col 26
  // is the length of the input.
  EXPECT_FALSE(read_text("<g><f filename=\"x.txt\">abc", err, dir_));
  EXPECT_EQ("temp file was not closed : line 1: col 26: no element found", err);
}

TEST_F(XmlRead, WideCharactersBecomeQuestionMarks) {
  std::string err;
  // Characters above 0xFF become '?', while é (U+00E9) is kept as the single byte 0xE9.
  XdPtr back = read_text("<g><v>a\xc4\x80" "b\xe2\x82\xac" "c\xf0\x9f\x98\x80" "d\xc3\xa9</v></g>", err);
  ASSERT_TRUE(back) << err;
  EXPECT_STREQ("a?b?c?d\xe9", back->child->value());
}

TEST_F(XmlRead, Framing) {
  struct Case {
    std::string text, err;
    bool tree;
  } cases[] = {
      {"HTTP/1.0 200 OK\nX: y\n\n<g><a>1</a></g>", "", true},
      {"  \n\t<g><a>1</a></g>\n\n", "", true},
      {"<g><a>1</a></g>junk", "line 1: col 15: junk after document element", false},
      {"", "Empty input stream", false},
      {"no document here\n", "Empty input stream", false},
      {"<g>\n</g>", "", false},
      {"<g><a>1</a>", "line 1: col 11: no element found", false},
  };
  for (const auto& c : cases) {
    std::string err;
    XdPtr back = read_text(c.text, err);
    EXPECT_EQ(c.tree, back != nullptr) << c.text;
    EXPECT_EQ(c.err, err) << c.text;
    if (back) {
      EXPECT_STREQ("1", back->child->value());
    }
  }
}

TEST_F(XmlRead, StopsReadingAtEndOfDocument) {
  std::string doc = "<g><a>1</a></g>\n";
  int reads = 0;
  // Every call after the first fails, so a second read would turn success into failure. The
  // 17-byte document fits the reader's 1,024-byte buffer.
  XmlReadFn src = [&](std::span<char> buf, std::string& e) -> long {
    if (reads++ > 0) {
      e = "read past the document";
      return -1;
    }
    std::memcpy(buf.data(), doc.data(), doc.size());
    return static_cast<long>(doc.size());
  };
  std::string err;
  XdPtr back(xml_get(src, "", "", err));
  EXPECT_TRUE(back) << err;
  EXPECT_EQ(1, reads);

  XmlReadFn broken = [](std::span<char>, std::string& e) -> long {
    e = "connection reset";
    return -1;
  };
  EXPECT_EQ(nullptr, xml_get(broken, "", "", err));
  // The source's own message is returned without a line and column prefix.
  EXPECT_EQ("connection reset", err);
}

TEST_F(XmlRead, EntryCallbackFreesProcessedEntries) {
  std::string doc = "<r><n>3</n><e><a>1</a></e><e><a>2</a></e></r>";
  std::vector<std::string> seen;
  // <n>3</n> has no child elements, so only the two <e> groups trigger calls. The last sibling is
  // the entry just completed, and returning 0 frees all children read so far.
  XmlEntryFn cb = [&](XdNode* first) {
    XdNode* last = first;
    while (last->next) last = last->next;
    seen.push_back(last->child->value());
    return 0;
  };
  std::string err;
  XdPtr back(xml_get_cb(xml_memory_source(doc), "", "", cb, err));
  ASSERT_TRUE(back) << err;
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), seen);
  // Every child was freed by the callback, including <n>, so the top-level element ends up empty.
  EXPECT_EQ(nullptr, back->child);
}

// Entries of the list at the path are handed on as they complete; what the
// taker leaves, and everything elsewhere, stays in the tree in its order.
TEST_F(XmlRead, ListEntriesAreTakenAtTheirPath) {
  const std::string doc =
      "<r><n>3</n><p><L><e><a>1</a></e><e><a>2</a></e><x/><e><a>3</a></e></L></p>"
      "<q><L><e><a>4</a></e></L></q></r>";
  std::vector<std::string> seen;
  // "P.l" matches p.L regardless of case. Entries under q.L and the empty <x/> are not handed
  // over, and returning 1 for "2" leaves that entry in the list.
  XmlEntries entries{"P.l", [&](XdNode* e) {
                       // The entry handed over is the newest child of its list, so it has no next
                       // sibling.
                       EXPECT_EQ(nullptr, e->next);
                       seen.push_back(e->child->value());
                       return seen.back() == "2" ? 1 : 0;
                     }};
  std::string err;
  XdPtr back(xml_get_entries(xml_memory_source(doc), {}, "", entries, XmlReadLimits{}, err));
  ASSERT_TRUE(back) << err;
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), seen);
  XdNode* list = xd_find_patt(back.get(), "p.L");
  ASSERT_NE(nullptr, list);
  ASSERT_NE(nullptr, list->child);
  EXPECT_STREQ("2", list->child->child->value());
  ASSERT_NE(nullptr, list->child->next);
  EXPECT_STREQ("x", list->child->next->name());
  EXPECT_EQ(nullptr, list->child->next->next);
  EXPECT_STREQ("4", xd_find_patt(back.get(), "q.L.e.a")->value());
  // A document that breaks off fails as it always does, whatever was taken.
  const std::string half = doc.substr(0, doc.size() / 2);
  std::string whole_err;
  EXPECT_EQ(nullptr, xml_get(xml_memory_source(half), "", "", whole_err));
  seen.clear();
  EXPECT_EQ(nullptr, xml_get_entries(xml_memory_source(half), {}, "", entries, XmlReadLimits{}, err));
  EXPECT_EQ(whole_err, err);
  EXPECT_EQ("line 1: col 51: unclosed token", err);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), seen);
}

TEST_F(XmlRead, EncodingAndIgnoredElements) {
  std::string err;
  // The encoding from the declaration is stored in upper case, and the processing instruction
  // inside <g> is skipped.
  XdPtr back = read_text(
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><g><?pi x?><v value=\"a\">"
      "<ascii13>b</ascii13></v></g>",
      err);
  ASSERT_TRUE(back) << err;
  EXPECT_STREQ("ISO-8859-1", back->encoding());
  // The value attribute and the text of the ascii13 element together give "ab", and v stays an
  // item rather than becoming a group.
  EXPECT_STREQ("ab", back->child->value());
  EXPECT_EQ(XD_ITEM, back->child->kind);
}

}  // namespace
