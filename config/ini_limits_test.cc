// The INI reader on hostile files: large tables in linear time, files that
// are not regular files, over-long lines and files past the size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "config/cfg_list.h"
#include "config/ini.h"
#include "config/ini_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;

// Restores the size limit when a test ends.
struct SizeLimit {
  explicit SizeLimit(std::size_t bytes) { cfg_set_max_file_size(bytes); }
  ~SizeLimit() { cfg_set_max_file_size(0); }
};

TEST(IniLimits, ManySectionsAndEntriesReadInLinearTime) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "[s" + std::to_string(i) + ":i]\nk=" + std::to_string(i) + "\n";
  text += "[big]\n";
  for (int i = 0; i < 50000; ++i) text += "Key" + std::to_string(i) + "=v\n";
  text += "KEY7=again\n[S3:I]\nk=three\n";
  write_file(dir.file("big.ini"), text);

  const auto start = Clock::now();
  CfgTbl tbl;
  ASSERT_EQ(CfgReadEnd::complete, cfg_read_tbl(dir.file("big.ini"), tbl).end);
  CfgList merged;
  cfg_load(merged, dir.file("big.ini"), "big", "");
  const auto took = Clock::now() - start;
  // A quadratic reader takes minutes here, a linear one about a second even
  // on a busy machine under the sanitizers.
  EXPECT_LT(took, std::chrono::seconds(30));

  ASSERT_EQ(50001u, tbl.size());
  EXPECT_EQ("s0", tbl.front().name);
  EXPECT_EQ("big", tbl.back().name);
  const CfgSection* s3 = cfg_find_obj(tbl, "s3", "i");
  ASSERT_NE(nullptr, s3);
  ASSERT_EQ(1u, s3->entries.size());
  EXPECT_EQ("three", s3->entries.front().value);
  ASSERT_EQ(50000u, tbl.back().entries.size());
  EXPECT_EQ("again", cfg_find_ent(tbl.back(), "key7")->value);
  EXPECT_EQ("Key0", tbl.back().entries.front().name);
  EXPECT_EQ(50000u, merged.size());
  EXPECT_EQ("again", *cfg_fetch_attr(merged, "key7"));
}

TEST(IniLimits, OnlyRegularFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo.ini").c_str(), 0600));
  ASSERT_EQ(0, ::symlink("/dev/zero", dir.file("zero.ini").c_str()));
  ::mkdir(dir.file("dir.ini").c_str(), 0700);
  struct Case {
    std::string path;
    int error;
  } cases[] = {{dir.file("fifo.ini"), EINVAL}, {dir.file("zero.ini"), EINVAL}, {dir.file("dir.ini"), EISDIR}};
  for (const Case& c : cases) {
    CfgTbl tbl;
    cfg_add_entry(tbl, "old", "", "k", "v");
    const auto start = Clock::now();
    CfgReadResult r = cfg_read_tbl(c.path, tbl);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << c.path;
    EXPECT_EQ(CfgReadEnd::unreadable, r.end) << c.path;
    EXPECT_EQ(c.error, r.error) << c.path;
    EXPECT_TRUE(tbl.empty()) << c.path;
    EXPECT_TRUE(cfg_load_tbl(c.path).empty()) << c.path;
  }
}

TEST(IniLimits, FilesPastTheSizeLimitAreRefused) {
  TempDir dir;
  write_file(dir.file("t.ini"), "[a]\nx=1\ny=2\n");
  {
    SizeLimit limit(8);
    CfgTbl tbl;
    CfgReadResult r = cfg_read_tbl(dir.file("t.ini"), tbl);
    EXPECT_EQ(CfgReadEnd::unreadable, r.end);
    EXPECT_EQ(EFBIG, r.error);
    EXPECT_TRUE(tbl.empty());
    // A stream that grows past the limit while it is read is refused as well.
    std::FILE* in = std::fopen(dir.file("t.ini").c_str(), "r");
    ASSERT_NE(nullptr, in);
    r = cfg_read_stream(in, tbl);
    std::fclose(in);
    EXPECT_EQ(CfgReadEnd::unreadable, r.end);
    EXPECT_EQ(EFBIG, r.error);
    EXPECT_TRUE(tbl.empty());
  }
  EXPECT_EQ(CFG_MAX_FILE_SIZE, cfg_max_file_size());
  CfgTbl tbl;
  EXPECT_EQ(CfgReadEnd::complete, cfg_read_tbl(dir.file("t.ini"), tbl).end);
}

TEST(IniLimits, AnOverlongLineIsNotKept) {
  // 64 MiB on one line, from a stream that has no size to check up front:
  // reading stops at the line limit instead of holding the line.
  std::FILE* in = std::tmpfile();
  ASSERT_NE(nullptr, in);
  const std::string block(1 << 20, 'v');
  std::fputs("[a]\nok=1\nx=", in);
  for (int i = 0; i < 64; ++i) std::fwrite(block.data(), 1, block.size(), in);
  std::fputs("\ny=2\n", in);
  std::rewind(in);
  SizeLimit limit(std::size_t{1} << 30);
  CfgTbl tbl;
  const auto start = Clock::now();
  CfgReadResult r = cfg_read_stream(in, tbl);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_LT(std::ftell(in), static_cast<long>(CFG_LINELEN + 64));
  std::fclose(in);
  EXPECT_EQ(CfgReadEnd::stopped, r.end);
  EXPECT_EQ(3, r.line);
  ASSERT_EQ(1u, tbl.size());
  EXPECT_EQ("1", cfg_find_ent(tbl.front(), "ok")->value);
}

}  // namespace
