/*
 * Runs ds_user_fetch against a temporary database that make_user_db fills with three users, whose
 * modes are stored as enumeration names or as digits. One table-driven test traces matching names,
 * mode conversion and names that must find no one. Another points telqdir at a missing database
 * and at a text file, and expects -1 with a message and no file created.
 */
#include "admclient/userdb.h"

#include <gtest/gtest.h>

#include <string>

#include "admclient/adm_test_util.h"
#include "config/ini_test_util.h"

namespace {

class UserDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CAROL is stored in upper case, and eve's mode is stored as digits rather than a name.
    ASSERT_TRUE(make_user_db(dir_.path(), {{"CAROL", "usr-admin"}, {"dave", "usr-reg"}, {"eve", "3842"}}));
  }
  TempDir dir_;
};

TEST_F(UserDbTest, LooksUsersUpByNameIgnoringCase) {
  struct Case {
    std::string name;
    int rc;
    int32_t usrmode;
  };
  // "carol" finds CAROL. "usr-admin" and the digits "3842" both give 3842, and "usr-reg" gives
  // 3841. A quoted injection and a name longer than DS_USER_NAME_MAX find no one.
  const Case cases[] = {
      {"carol", 0, 3842},
      {"Dave", 0, 3841},
      {"eve", 0, 3842},
      {"nobody", 1, -1},
      {"", 1, -1},
      {"x' OR '1'='1", 1, -1},
      {"carol" + std::string(DS_USER_NAME_MAX, 'x'), 1, -1},
  };
  for (const Case& c : cases) {
    // mode starts at 0, so an expected -1 shows that the function itself reset it.
    int32_t mode = 0;
    std::string err;
    EXPECT_EQ(c.rc, ds_user_fetch(dir_.path(), c.name, mode, err)) << c.name;
    EXPECT_EQ(c.usrmode, mode) << c.name;
    // No user found is not an error, so err stays empty.
    EXPECT_EQ("", err) << c.name;
  }
}

TEST_F(UserDbTest, ADatabaseThatCannotBeReadIsReported) {
  TempDir empty;
  TempDir garbage;
  // The parent directories are made so that the file exists but holds plain text rather than a
  // database.
  std::filesystem::create_directories(std::filesystem::path(ds_user_db_path(garbage.path())).parent_path());
  write_file(ds_user_db_path(garbage.path()), "not a database at all, just some text\n");
  for (const std::string& telqdir : {empty.path(), garbage.path()}) {
    int32_t mode = 0;
    std::string err;
    EXPECT_EQ(-1, ds_user_fetch(telqdir, "carol", mode, err)) << telqdir;
    EXPECT_NE(std::string::npos, err.find("Cannot open user database")) << err;
  }
  // Looking never creates the file.
  EXPECT_FALSE(std::filesystem::exists(ds_user_db_path(empty.path())));
}

}  // namespace
