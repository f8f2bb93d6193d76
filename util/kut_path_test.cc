/*
 * Checks the path helpers on separator clean-up, appending, base and directory names, extension
 * handling, and creating nested directories under a fresh temporary directory.
 */
#include "util/kut_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(KutPath, Join) {
  EXPECT_EQ("/a/b/c", Kut_joinpath("/a/b//", "//c"));
  EXPECT_EQ("a/c", Kut_joinpath("a\\", "c"));
  std::string p = "/x//";
  EXPECT_EQ(3u, Kut_append_delim(p));
  EXPECT_EQ("/x/", p);
  std::string empty;
  Kut_append_delim(empty);
  EXPECT_EQ("/", empty);
  // The leading "/" of "/y/z" is dropped so the join does not double it, giving a length of 6.
  EXPECT_EQ(6u, Kut_appendpath(p, "/y/z"));
  EXPECT_EQ("/x/y/z", p);
  Kut_appendfmt(p, "adm-%05d-%02d", 42, 1);
  EXPECT_EQ("/x/y/z/adm-00042-01", p);
}

TEST(KutPath, BaseAndDirName) {
  EXPECT_EQ("c.txt", Kut_basename("/a/b\\c.txt"));
  EXPECT_EQ("plain", Kut_basename("plain"));
  EXPECT_EQ("/a/b", Kut_dirname("/a/b\\c.txt"));
  EXPECT_EQ(".", Kut_dirname("plain"));
  // "/etc" has only its leading separator, so its directory is the root.
  EXPECT_EQ("/", Kut_dirname("/etc"));
}

struct ExtCase {
  const char* path;
  const char* ext;
  const char* want;
};

TEST(KutPath, Extensions) {
  // The last row shows that only the final extension is removed. The third row shows that a dot in
  // a directory name is not an extension.
  const ExtCase cases[] = {
      {"adm-00042-01", "cmd", "adm-00042-01.cmd"},
      {"adm-00042-01.rsp", ".cmd", "adm-00042-01.cmd"},
      {"dir.d/file", "txt", "dir.d/file.txt"},
      {"file.tar.gz", "", "file.tar"},
  };
  for (const ExtCase& c : cases) {
    std::string p = c.path;
    Kut_set_file_ext(p, c.ext);
    EXPECT_EQ(c.want, p) << c.path;
  }
  EXPECT_EQ("gz", Kut_get_file_ext("file.tar.gz").value_or("?"));
  // The dot is in the directory part, so the base name has no extension.
  EXPECT_FALSE(Kut_get_file_ext("dir.d/file").has_value());
  std::string p = "a/b.c";
  Kut_rmv_file_ext(p);
  EXPECT_EQ("a/b", p);
}

TEST(KutPath, MakeDirPath) {
  // mkdtemp fills in the Xs and creates the directory, giving each run its own root.
  char tmpl[] = "/tmp/kut_path_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  std::string root = tmpl;
  std::string err;
  EXPECT_EQ(0, Kut_make_dir_path(root + "/one/two/three", 0775, err)) << err;
  EXPECT_TRUE(std::filesystem::is_directory(root + "/one/two/three"));
  // An existing directory counts as success.
  EXPECT_EQ(0, Kut_make_dir(root + "/one", 0775, err));
  std::FILE* f = std::fopen((root + "/file").c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ(-1, Kut_make_dir(root + "/file", 0775, err));
  EXPECT_EQ(root + "/file: not a directory", err);
  // Fails at the prefix that is a regular file, before "sub" is tried.
  EXPECT_EQ(-1, Kut_make_dir_path(root + "/file/sub", 0775, err));
  std::filesystem::remove_all(root);
}

}  // namespace
