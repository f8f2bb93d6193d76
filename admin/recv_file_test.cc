/*
 * Tests name screening and adm_move_file. Each move test gets a fresh mkdtemp directory, removed
 * in TearDown. The cross-file-system case needs /dev/shm on a different device to reach the copy
 * path, and skips otherwise.
 */
#include "admin/recv_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RecvFile, LocalNameIsTheBaseNameOfASafeName) {
  const struct {
    std::string name;
    std::string local;
  } cases[] = {
      {"fax001.tif", "fax001.tif"},
      {"sub/dir/fax.tif", "fax.tif"},
      {"../../etc/passwd", "passwd"},
      {"a\\b.txt", "b.txt"},
      {"..", ""},
      {".", ""},
      {"dir/..", ""},
      {"dir/", ""},
      {"", ""},
      {"/etc/passwd", ""},
      {"\\share\\x", ""},
      {std::string("bad\x01name"), ""},
      {"esc\x1b[2J", ""},
      {"del\x7f", ""},
      {"caf\xe9.tif", "caf\xe9.tif"},
  };
  // "../../etc/passwd" reduces to "passwd", while "/etc/passwd" is refused outright because it is
  // absolute.
  for (const auto& c : cases) EXPECT_EQ(c.local, adm_local_name(c.name)) << c.name;
  // Showing a name masks its control bytes instead of refusing it.
  EXPECT_EQ("esc?[2J and ?", adm_shown_name("esc\x1b[2J and \x7f"));
}

class RecvFileMove : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "recv-file-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(templ.data()));
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary streams keep the embedded NUL of the copy test intact.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(RecvFileMove, ReplacesTheTargetAndNotWhatALinkNames) {
  const fs::path outside = dir_ / "outside";
  write(outside, "keep");
  write(dir_ / "from", "new bytes");
  // `to` is a link to `outside`; the move must replace the link and leave "keep" in `outside`.
  fs::create_symlink(outside, dir_ / "to");
  std::string err;
  ASSERT_EQ(0, adm_move_file((dir_ / "from").string(), (dir_ / "to").string(), err)) << err;
  EXPECT_FALSE(fs::exists(dir_ / "from"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "to"));
  EXPECT_EQ("new bytes", read(dir_ / "to"));
  EXPECT_EQ("keep", read(outside));
}

TEST_F(RecvFileMove, FailureLeavesBothFiles) {
  write(dir_ / "from", "bytes");
  // A non-empty directory at `to` makes rename fail with an error other than EXDEV, so no copy is
  // tried.
  fs::create_directories(dir_ / "to" / "full");
  std::string err;
  EXPECT_EQ(-1, adm_move_file((dir_ / "from").string(), (dir_ / "to").string(), err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ("bytes", read(dir_ / "from"));
  EXPECT_TRUE(fs::is_directory(dir_ / "to" / "full"));
}

// Across file systems the file is copied beside the target and renamed over
// it; runs where a second file system is at hand.
TEST_F(RecvFileMove, CopiesAcrossFileSystems) {
  struct stat here {}, shm {};
  // The copy path is reached only when /dev/shm is writable and has a different st_dev from the
  // test directory.
  if (::stat(dir_.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second file system";
  }
  std::string templ = "/dev/shm/recv-file-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(templ.data()));
  const fs::path other = templ;
  // An embedded NUL checks that bytes are copied, not C strings.
  write(other / "from", std::string("a\0b", 3));
  write(dir_ / "to", "old");
  std::string err;
  EXPECT_EQ(0, adm_move_file((other / "from").string(), (dir_ / "to").string(), err)) << err;
  EXPECT_EQ(std::string("a\0b", 3), read(dir_ / "to"));
  EXPECT_FALSE(fs::exists(other / "from"));
  // Only `to` remains in the directory, so no temporary copy was left behind.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  fs::remove_all(other);
}

}  // namespace
