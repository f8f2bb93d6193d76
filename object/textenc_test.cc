#include "object/textenc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "object/tqx.h"

namespace {

using Pair = std::pair<std::string, std::string>;

// Collects a decompose stream.
struct Sink {
  std::vector<Pair> pairs;
  std::vector<int> kinds;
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
    if (s->at >= s->pairs.size()) return -1;
    const Pair& p = s->pairs[s->at++];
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
    path_ = mkdtemp(tmpl);
  }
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
  return n < 0 ? "(fail)" : std::string(line.data(), static_cast<std::size_t>(n));
}

TEST(TextencTest, LineCodec) {
  EXPECT_EQ("#86)C", encode("abc"));
  EXPECT_EQ(" ", encode(""));
  EXPECT_EQ(61u, encode(std::string(45, 'x')).size());
  EXPECT_EQ("(fail)", encode(std::string(64, 'x')));

  std::string all;
  for (int i = 0; i < 63; ++i) all += static_cast<char>(i * 4 + 1);
  for (std::size_t len : {0u, 1u, 2u, 3u, 44u, 45u, 63u}) {
    std::string line = encode(all.substr(0, len));
    std::array<unsigned char, 64> out{};
    ASSERT_EQ(static_cast<int>(len), qx_decode_str(line.c_str(), out)) << len;
    EXPECT_EQ(all.substr(0, len), std::string(reinterpret_cast<char*>(out.data()), len));
  }
  std::array<unsigned char, 64> out{};
  EXPECT_EQ(0, qx_decode_str("", out));
  EXPECT_EQ(-1, qx_decode_str("#86", out));  // shorter than its count
  EXPECT_EQ(3, qx_decode_str("#86)C`", out));
  std::array<unsigned char, 2> small{};
  EXPECT_EQ(-1, qx_decode_str("#86)C", small));
}

TEST(TextencTest, EncodeFileSections) {
  TempDir dir;
  struct Case {
    std::size_t size;
    std::vector<std::size_t> lines;  // encoded line lengths
  } cases[] = {
      {0, {1}},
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
    EXPECT_EQ(4, sink.kinds.front());
    EXPECT_EQ(5, sink.kinds.back());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ("filedata", sink.pairs[i + 1].first);
      EXPECT_EQ(6, sink.kinds[i + 1]);
      EXPECT_EQ(c.lines[i], sink.pairs[i + 1].second.size()) << c.size << " line " << i;
    }
    EXPECT_EQ(" ", sink.pairs[sink.pairs.size() - 2].second);
  }
  Sink sink;
  EXPECT_EQ(-1, qx_encode(Sink::put, &sink, (dir.path() + "/missing").c_str(), nullptr));
}

TEST(TextencTest, DecodeRoundTripIntoDirectory) {
  TempDir src, dst;
  std::string body;
  for (int i = 0; i < 1000; ++i) body += static_cast<char>(i % 251);
  std::string path = src.file("data.bin", body);
  Sink sink;
  ASSERT_EQ(0, qx_encode(Sink::put, &sink, path.c_str(), nullptr));  // named by its path
  Source source{sink.pairs};
  char out[512];
  ASSERT_EQ(out, qx_decode(Source::get, &source, dst.path().c_str(), out, sizeof out));
  EXPECT_EQ(dst.path() + "/data.bin", out);
  EXPECT_EQ(body, read_file(out));
  struct stat st{};
  ASSERT_EQ(0, stat(out, &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // A second copy of the same name never overwrites the first.
  Source again{sink.pairs};
  EXPECT_EQ(nullptr, qx_decode(Source::get, &again, dst.path().c_str(), out, sizeof out));
  EXPECT_EQ(body, read_file(dst.path() + "/data.bin"));
}

TEST(TextencTest, DecodeRefusesBadSections) {
  TempDir dir;
  std::string data = encode("hello");
  struct Case {
    const char* what;
    std::vector<Pair> pairs;
    const char* left;  // a file that must not exist afterwards
  } cases[] = {
      {"wrong end", {{"filebeg", "a.txt"}, {"filedata", data}, {"filedata", " "}, {"objend", "x"}},
       "a.txt"},
      {"cut short", {{"filebeg", "b.txt"}, {"filedata", data}}, "b.txt"},
      {"not a file", {{"objbeg", "obj-ini"}}, nullptr},
      {"dot dot", {{"filebeg", "../../etc/.."}, {"filedata", " "}, {"fileend", ""}}, nullptr},
      {"empty", {{"filebeg", "dir/"}, {"filedata", " "}, {"fileend", ""}}, nullptr},
      {"control", {{"filebeg", "a\tb"}, {"filedata", " "}, {"fileend", ""}}, "a\tb"},
  };
  for (const Case& c : cases) {
    Source source{c.pairs};
    char out[512];
    EXPECT_EQ(nullptr, qx_decode(Source::get, &source, dir.path().c_str(), out, sizeof out))
        << c.what;
    if (c.left) {
      EXPECT_NE(0, access((dir.path() + "/" + c.left).c_str(), F_OK)) << c.what;
    }
  }
  // A path from the peer only ever lands in the directory, under its base name.
  Source source{{{"filebeg", "/etc/x/../passwd"}, {"filedata", data}, {"filedata", " "},
                 {"fileend", ""}}};
  char out[512];
  ASSERT_NE(nullptr, qx_decode(Source::get, &source, dir.path().c_str(), out, sizeof out));
  EXPECT_EQ(dir.path() + "/passwd", out);
  EXPECT_EQ("hello", read_file(out));
}

TEST(TextencTest, ComposeFileRewritesSpoolPaths) {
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
      {"/in", "$NETSPOOL/..", -1, nullptr},
  };
  for (const Case& c : cases) {
    char path[256];
    std::snprintf(path, sizeof path, "%s", c.value);
    Source none;
    EXPECT_EQ(c.rc, qx_compose_file(Source::get, &none, c.dir, path, sizeof path)) << c.value;
    if (c.want) {
      EXPECT_STREQ(c.want, path);
    }
  }
}

TEST(TextencTest, ComposeSkipDropsANestedObject) {
  Source source{{{"objbeg", "obj-x"}, {"objptr", "obj-y"}, {"objbeg", "obj-y"}, {"objend", "obj-y"},
                 {"objend", "obj-x"}, {"after", "1"}}};
  EXPECT_EQ(0, qx_compose_skip(Source::get, &source, "field", "obj-x"));
  EXPECT_EQ(5u, source.at);
  EXPECT_EQ(0, qx_compose_skip(Source::get, &source, "field", "plain"));
  EXPECT_EQ(5u, source.at);
  Source cut{{{"objbeg", "obj-x"}}};
  EXPECT_EQ(-1, qx_compose_skip(Source::get, &cut, "field", "obj-x"));
}

}  // namespace
