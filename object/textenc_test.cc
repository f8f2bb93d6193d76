/*
 * Tests the line codec, file sections written by qx_encode and read by qx_decode, and the compose
 * helpers, using in-memory streams. Sink records each pair a decompose callback receives and
 * Source replays pairs to a compose reader, so a Sink's pairs can be fed straight back through a
 * Source. TextWriter and TextReader do the same through one "name=value" text line per pair,
 * driving the object decompose and compose functions end to end. TempDir gives each test a fresh
 * directory under /tmp for source and decoded files. Malformed-input cases check both the message
 * and how many pairs were consumed before the refusal.
 */
#include "object/textenc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "object/tqx.h"

namespace {

using Pair = std::pair<std::string, std::string>;

// Collects a decompose stream.
struct Sink {
  std::vector<Pair> pairs;
  // One kind per entry of pairs, kept in the same order.
  std::vector<int> kinds;
  // Null names and values are stored as empty strings, and 0 is always returned so the walk
  // continues.
  static int put(void* ctx, const char* name, const char* value, int kind) {
    auto* s = static_cast<Sink*>(ctx);
    s->pairs.emplace_back(name ? name : "", value ? value : "");
    s->kinds.push_back(kind);
    return 0;
  }
};

// Replays pairs to a compose reader.
struct Source {
  std::vector<Pair> pairs;
  std::size_t at = 0;
  static int get(void* ctx, char* name, char* value, int /*kind*/) {
    auto* s = static_cast<Source*>(ctx);
    // Returning -1 once every pair has been handed out is how a test simulates the input ending
    // early.
    if (s->at >= s->pairs.size()) return -1;
    const Pair& p = s->pairs[s->at++];
    // Names and values are cut at 255 characters, matching the 256-byte buffers the compose side
    // passes.
    std::snprintf(name, 256, "%s", p.first.c_str());
    std::snprintf(value, 256, "%s", p.second.c_str());
    return 0;
  }
};

// A fresh directory removed with its files at the end of the test.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/qxtextencXXXXXX";
    // mkdtemp replaces the trailing XXXXXX in tmpl and creates the directory; path_ keeps a copy
    // of the result.
    path_ = mkdtemp(tmpl);
  }
  // Removes the directory with everything decoded into it, even when an assertion failed.
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name, const std::string& body) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << body;
    return p;
  }

 private:
  std::string path_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string encode(const std::string& bytes) {
  std::array<char, QX_LINE_BUFSZ> line{};
  int n = qx_encode_str(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                        line);
  // "(fail)" stands in for a -1 result, so a refusal can be compared as text.
  return n < 0 ? "(fail)" : std::string(line.data(), static_cast<std::size_t>(n));
}

TEST(TextencTest, LineCodec) {
  // '#' is the count 3 plus 32, and "86)C" carries the group 0x616263 six bits at a time.
  EXPECT_EQ("#86)C", encode("abc"));
  EXPECT_EQ(" ", encode(""));
  // 45 bytes give 15 groups, so 1 + 4*15 = 61 characters; 64 bytes exceed the limit of 63 and are
  // refused.
  EXPECT_EQ(61u, encode(std::string(45, 'x')).size());
  EXPECT_EQ("(fail)", encode(std::string(64, 'x')));

  std::string all;
  // Bytes 1, 5, 9 and so on up to 249 give varied bit patterns in every position of a group.
  for (int i = 0; i < 63; ++i) all += static_cast<char>(i * 4 + 1);
  // The lengths cover empty input, each padding case of a last group (1, 2 and 3 bytes), a full
  // 45-byte line and the largest line of 63 bytes.
  for (std::size_t len : {0u, 1u, 2u, 3u, 44u, 45u, 63u}) {
    std::string line = encode(all.substr(0, len));
    std::array<unsigned char, 64> out{};
    ASSERT_EQ(static_cast<int>(len), qx_decode_str(line.c_str(), out)) << len;
    EXPECT_EQ(all.substr(0, len), std::string(reinterpret_cast<char*>(out.data()), len));
  }
  std::array<unsigned char, 64> out{};
  EXPECT_EQ(0, qx_decode_str("", out));
  // A count of 3 needs four data characters, and "86" supplies only two.
  EXPECT_EQ(-1, qx_decode_str("#86", out));  // shorter than its count
  // The trailing character beyond the four the count needs is ignored.
  EXPECT_EQ(3, qx_decode_str("#86)C`", out));
  std::array<unsigned char, 2> small{};
  // Three bytes do not fit into a two-byte buffer, even though the line itself is well formed.
  EXPECT_EQ(-1, qx_decode_str("#86)C", small));
}

TEST(TextencTest, EncodeFileSections) {
  TempDir dir;
  struct Case {
    std::size_t size;
    std::vector<std::size_t> lines;  // encoded line lengths
  } cases[] = {
      {0, {1}},
      {1, {5, 1}},
      {44, {61, 1}},
      {45, {61, 1}},
      {46, {61, 5, 1}},
      {90, {61, 61, 1}},
  };
  for (const Case& c : cases) {
    std::string path = dir.file("f" + std::to_string(c.size), std::string(c.size, 'q'));
    Sink sink;
    ASSERT_EQ(0, qx_encode(Sink::put, &sink, path.c_str(), "doc.txt"));
    ASSERT_EQ(c.lines.size() + 2, sink.pairs.size());
    EXPECT_EQ(Pair("filebeg", "doc.txt"), sink.pairs.front());
    EXPECT_EQ(Pair("fileend", "doc.txt"), sink.pairs.back());
    // Kinds 4, 5 and 6 are QX_KIND_FILEBEG, QX_KIND_FILEEND and QX_KIND_FILEDATA.
    EXPECT_EQ(4, sink.kinds.front());
    EXPECT_EQ(5, sink.kinds.back());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ("filedata", sink.pairs[i + 1].first);
      EXPECT_EQ(6, sink.kinds[i + 1]);
      EXPECT_EQ(c.lines[i], sink.pairs[i + 1].second.size()) << c.size << " line " << i;
    }
    // The line just before "fileend" is always the single blank terminator.
    EXPECT_EQ(" ", sink.pairs[sink.pairs.size() - 2].second);
  }
  Sink sink;
  // A path that cannot be opened fails before any pair is sent.
  EXPECT_EQ(-1, qx_encode(Sink::put, &sink, (dir.path() + "/missing").c_str(), nullptr));
}

TEST(TextencTest, DecodeRoundTripIntoDirectory) {
  TempDir src, dst;
  std::string body;
  // A thousand bytes cycling through 0 to 250 include NUL and control bytes, which must survive
  // the printable encoding.
  for (int i = 0; i < 1000; ++i) body += static_cast<char>(i % 251);
  std::string path = src.file("data.bin", body);
  Sink sink;
  // With a null name, "filebeg" carries the full source path, and decoding keeps only "data.bin".
  ASSERT_EQ(0, qx_encode(Sink::put, &sink, path.c_str(), nullptr));  // named by its path
  Source source{sink.pairs};
  char out[512];
  ASSERT_EQ(out, qx_decode(Source::get, &source, dst.path().c_str(), out, sizeof out));
  EXPECT_EQ(dst.path() + "/data.bin", out);
  EXPECT_EQ(body, read_file(out));
  struct stat st{};
  ASSERT_EQ(0, stat(out, &st));
  // Decoded files are created with mode 0600.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // A second copy of the same name never overwrites the first.
  Source again{sink.pairs};
  // The second decode stops when it tries to create the existing file, so the first copy's content
  // stays intact.
  EXPECT_EQ(nullptr, qx_decode(Source::get, &again, dst.path().c_str(), out, sizeof out));
  EXPECT_EQ(body, read_file(dst.path() + "/data.bin"));
}

TEST(TextencTest, DecodeRefusesMalformedSectionsWhereTheyGoWrong) {
  TempDir dir;
  const std::string data = encode("hello");
  struct Case {
    std::vector<Pair> pairs;
    const char* err;
    std::size_t read;   // pairs read when refused
    const char* left;   // a file that must not exist afterwards
  } cases[] = {
      {{{"filebeg", "a.txt"}, {"filedata", data}, {"filedata", " "}, {"objend", "x"}, {"after", ""}},
       "file section \"a.txt\" ends with \"objend\" instead of \"fileend\"", 4, "a.txt"},
      {{{"filebeg", "b.txt"}, {"filedata", data}}, "input ends inside file section \"b.txt\"", 2, "b.txt"},
      {{{"filebeg", "c.txt"}, {"filedata", "#86"}, {"filedata", " "}, {"fileend", "c.txt"}},
       "data line shorter than its byte count in file section \"c.txt\"", 2, "c.txt"},
      {{{"filebeg", "d.txt"}, {"filedata", data}, {"argchr1", "x"}, {"filedata", " "}, {"fileend", ""}},
       "unexpected \"argchr1\" in file section \"d.txt\"", 3, "d.txt"},
      {{{"filebeg", "e.txt"}, {"filedata", " "}}, "input ends before the end of file section \"e.txt\"", 2,
       "e.txt"},
      {{{"objbeg", "obj-ini"}, {"filebeg", "f.txt"}}, "file section expected, got \"objbeg\"", 1, nullptr},
      {{}, "input ends where a file section belongs", 0, nullptr},
      {{{"filebeg", "../../etc/.."}, {"filedata", " "}, {"fileend", ""}}, "unsafe file name \"../../etc/..\"", 1,
       nullptr},
      {{{"filebeg", "dir/"}, {"filedata", " "}, {"fileend", ""}}, "unsafe file name \"dir/\"", 1, nullptr},
      {{{"filebeg", "a\tb"}, {"filedata", " "}, {"fileend", ""}}, "unsafe file name \"a?b\"", 1, "a\tb"},
  };
  // Each case gives the expected message, the number of pairs consumed before the refusal, and a
  // name that must not exist afterwards. For example, "a.txt" reads filebeg, one data line, the
  // blank and the wrong closing pair (4 pairs), while "after" stays unread. "../../etc/.." has the
  // base name "..", and "dir/" has an empty base.
  for (const Case& c : cases) {
    Source source{c.pairs};
    char out[512];
    std::string err;
    EXPECT_EQ(nullptr, qx_decode(Source::get, &source, dir.path().c_str(), out, sizeof out, err)) << c.err;
    EXPECT_EQ(c.err, err);
    // After the input ends, at stays at the number of pairs there were, so the e.txt case counts
    // 2.
    EXPECT_EQ(c.read, source.at) << c.err;
    if (c.left) {
      // A refused section leaves no file under its name, including one created before the error
      // was found.
      EXPECT_NE(0, access((dir.path() + "/" + c.left).c_str(), F_OK)) << c.err;
    }
  }
  // A path from the peer only ever lands in the directory, under its base name.
  Source source{{{"filebeg", "/etc/x/../passwd"}, {"filedata", data}, {"filedata", " "},
                 {"fileend", ""}}};
  char out[512];
  ASSERT_NE(nullptr, qx_decode(Source::get, &source, dir.path().c_str(), out, sizeof out));
  // Only the base name is used, so the file lands directly in the test directory.
  EXPECT_EQ(dir.path() + "/passwd", out);
  EXPECT_EQ("hello", read_file(out));
  // A name already there is never written through.
  Source again{{{"filebeg", "passwd"}, {"filedata", " "}, {"fileend", ""}}};
  std::string err;
  EXPECT_EQ(nullptr, qx_decode(Source::get, &again, dir.path().c_str(), out, sizeof out, err));
  // The test expects the text "File exists" for the failed exclusive create.
  EXPECT_EQ("cannot create \"" + dir.path() + "/passwd\": File exists", err);
}

// The stream as text, one "name=value" line per pair; a path field whose
// file follows is written with the value "*", as compose expects.
struct TextWriter {
  std::string text;
  static int put(void* ctx, const char* name, const char* value, int kind) {
    // Start and stop markers carry no pair and are left out of the text.
    if (kind == QX_KIND_START || kind == QX_KIND_STOP) return 0;
    auto* w = static_cast<TextWriter*>(ctx);
    // A path field becomes "*", which tells compose that a file section follows.
    w->text.append(name).append("=").append(kind == QX_KIND_FILE ? "*" : value).append("\n");
    return 0;
  }
};

struct TextReader {
  std::istringstream in;
  static int get(void* ctx, char* name, char* value, int /*kind*/) {
    auto* r = static_cast<TextReader*>(ctx);
    std::string line;
    if (!std::getline(r->in, line)) return -1;
    const std::size_t eq = line.find('=');
    // A line without '=' ends the input just as running out of lines does.
    if (eq == std::string::npos) return -1;
    std::snprintf(name, 256, "%s", line.substr(0, eq).c_str());
    std::snprintf(value, 256, "%s", line.substr(eq + 1).c_str());
    return 0;
  }
};

TEST(TextencTest, ObjectsWithEmbeddedFilesRoundTripAsText) {
  TempDir src, dst;
  std::string binary;
  for (int i = 0; i < 300; ++i) binary += static_cast<char>((i * 7) % 256);
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"one", "x"},
      {"short", std::string(44, 'a')},
      {"full", std::string(45, 'b')},
      {"over", std::string(46, 'c')},
      {"binary", binary},
  };
  for (const auto& [name, body] : files) {
    const std::string path = src.file(name, body);
    TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
    Tqx_Set(req.get(), "argpath", path.c_str());
    Tqx_Set(req.get(), "argchr1", "after the file");
    TextWriter writer;
    ASSERT_EQ(0, Tqx_Decomp_Obj(req.get(), TextWriter::put, &writer, 1)) << name;
    // One line per started 45-byte block plus the terminator: 0 bytes give 1, 45 give 2 and 46
    // give 3.
    const std::size_t lines = (body.size() + QX_LINE_BYTES - 1) / QX_LINE_BYTES + 1;
    std::size_t found = 0;
    // Every "filedata" line follows another line, so searching for it with its leading newline
    // finds each occurrence.
    for (std::size_t at = writer.text.find("\nfiledata="); at != std::string::npos;
         at = writer.text.find("\nfiledata=", at + 1)) {
      ++found;
    }
    EXPECT_EQ(lines, found) << name;
    // The path field is written as "*" and is followed directly by the section that names the
    // source file.
    EXPECT_NE(std::string::npos, writer.text.find("\nargpath=*\nfilebeg=" + path + "\n")) << name;

    TextReader reader{std::istringstream(writer.text)};
    TqxPtr back(Tqx_Comp_Obj("obj-reqadm", TextReader::get, &reader, dst.path().c_str()));
    ASSERT_NE(nullptr, back) << name;
    // Compose replaces "*" with the path of the copy stored in dst.
    EXPECT_EQ(dst.path() + "/" + name, Tqx_Get_Char(back.get(), "argpath"));
    // A field after the file section is still read, which shows compose resumes right after
    // "fileend".
    EXPECT_STREQ("after the file", Tqx_Get_Char(back.get(), "argchr1"));
    EXPECT_EQ(body, read_file(dst.path() + "/" + name)) << name;
  }
}

TEST(TextencTest, ComposeFileRewritesSpoolPaths) {
  // An entry of dir, value, expected return and expected result: the rewritten path on success,
  // otherwise the message. A null dir, a path outside the spool and a deeper spool directory all
  // leave the value as it was.
  struct Case {
    const char* dir;
    const char* value;
    int rc;
    const char* want;
  } cases[] = {
      {"/in", "$NETSPOOL/a.tif", 0, "/in/a.tif"},
      {"/in/", "$NETSPOOL/a.tif", 0, "/in/a.tif"},
      {nullptr, "$NETSPOOL/a.tif", 0, "$NETSPOOL/a.tif"},
      {"/in", "/var/a.tif", 0, "/var/a.tif"},
      {"/in", "$NETSPOOL/sub/a.tif", 0, "$NETSPOOL/sub/a.tif"},
      // Refused, with the message instead of the path.
      {"/in", "$NETSPOOL/..", -1, "unsafe file name \"$NETSPOOL/..\""},
      {"/in", "*", -1, "input ends where a file section belongs"},
  };
  for (const Case& c : cases) {
    char path[256];
    std::snprintf(path, sizeof path, "%s", c.value);
    // The empty source makes the "*" case fail at once, without any file section to read.
    Source none;
    std::string err;
    EXPECT_EQ(c.rc, qx_compose_file(Source::get, &none, c.dir, path, sizeof path, err)) << c.value;
    EXPECT_EQ(c.want, c.rc == 0 ? std::string(path) : err);
  }
}

TEST(TextencTest, ComposeSkipDropsANestedObject) {
  Source source{{{"objbeg", "obj-x"}, {"objptr", "obj-y"}, {"objbeg", "obj-y"}, {"objend", "obj-y"},
                 {"objend", "obj-x"}, {"after", "1"}}};
  // The five pairs up to the balancing "objend" are consumed, and "after" is left for the caller.
  EXPECT_EQ(0, qx_compose_skip(Source::get, &source, "field", "obj-x"));
  EXPECT_EQ(5u, source.at);
  // A value without the "obj-" prefix reads nothing, so at stays at 5.
  EXPECT_EQ(0, qx_compose_skip(Source::get, &source, "field", "plain"));
  EXPECT_EQ(5u, source.at);
  std::string err;
  Source cut{{{"objbeg", "obj-x"}}};
  EXPECT_EQ(-1, qx_compose_skip(Source::get, &cut, "field", "obj-x", err));
  EXPECT_EQ("input ends inside nested object \"obj-x\"", err);
  Source wrong{{{"argchr1", "x"}, {"objend", "obj-x"}}};
  EXPECT_EQ(-1, qx_compose_skip(Source::get, &wrong, "field", "obj-x", err));
  EXPECT_EQ("nested object \"obj-x\" begins with \"argchr1\" instead of \"objbeg\"", err);
  // Only the offending first pair is consumed before the refusal.
  EXPECT_EQ(1u, wrong.at);
}

}  // namespace
