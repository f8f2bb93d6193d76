/*
 * Checks how the environment module picks its directories, installation root, user name and host
 * from environment variables and an installation file. Each case changes variables only through
 * ScopedEnv, which puts the previous value back when it goes out of scope. ScopedEnv also resets
 * the module's state on both changes, so a value worked out under one setting is not carried into
 * the next expectation.
 */
#include "util/kut_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
    // The reset comes after the change so the next Kut_get_ call sees the new setting instead of a
    // value kept from before.
    Kut_env_reset_for_tests();
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
    Kut_env_reset_for_tests();
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(KutEnv, HomedirFallsBackToDot) {
  ScopedEnv zemhome("ZEMHOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  EXPECT_EQ("./.telqor", Kut_get_homedir());
}

TEST(KutEnv, HomedirFromHomeOrZemhome) {
  ScopedEnv home("HOME", "/home/ann");
  {
    ScopedEnv zemhome("ZEMHOME", nullptr);
    EXPECT_EQ("/home/ann/.telqor", Kut_get_homedir());
  }
  // ZEMHOME takes precedence over HOME and is used as given, without "/.telqor" appended.
  ScopedEnv zemhome("ZEMHOME", "/srv/priv");
  EXPECT_EQ("/srv/priv", Kut_get_homedir());
}

TEST(KutEnv, TempdirsAreCached) {
  ScopedEnv zemtemp("ZEMTEMP", nullptr);
  ScopedEnv zemtmp("ZEMTMP", "/var/zt");
  ScopedEnv temp("TEMP", "/var/t");
  EXPECT_EQ("/var/zt", Kut_get_tempdir());
  EXPECT_EQ("/var/t", Kut_get_usertemp());
  const std::string* first = &Kut_get_tempdir();
  // Changed without a reset, and the same string object still comes back: the tempdir is read once
  // and kept until Kut_env_reset_for_tests. The zemtmp object restores the variable at the end.
  setenv("ZEMTMP", "/elsewhere", 1);
  EXPECT_EQ(first, &Kut_get_tempdir());
  EXPECT_EQ("/var/zt", Kut_get_workdir());
}

TEST(KutEnv, FindTelqdirReadsShellFragment) {
  ScopedEnv telqor("TELQOR", nullptr);
  char path[] = "/tmp/kut_env_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the first line that assigns exactly TELQOR counts. The comment line and the TELQORX line
  // are passed over, and the quotes and trailing spaces are stripped. The later TELQOR line is
  // ignored.
  const char text[] = "# installation\nTELQORX=/wrong\nTELQOR=\"/opt/fax\"  \nTELQOR=/later\n";
  ASSERT_EQ(static_cast<ssize_t>(sizeof text - 1), write(fd, text, sizeof text - 1));
  close(fd);
  EXPECT_EQ("/opt/fax", Kut_find_telqdir(path));
  // Finding the directory also exports it as TELQOR.
  EXPECT_STREQ("/opt/fax", std::getenv("TELQOR"));
  // Clears what the first call exported, so the second lookup starts from the same state.
  unsetenv("TELQOR");
  EXPECT_EQ("", Kut_find_telqdir("/nonexistent/telqor.sh"));
  std::remove(path);
}

TEST(KutEnv, GetTelqdirMustExitsWithoutInstallation) {
  ScopedEnv telqor("TELQOR", "/opt/fax");
  EXPECT_STREQ("/opt/fax", Kut_get_telqdir(1));
  unsetenv("TELQOR");
  Kut_env_reset_for_tests();
  // The exit case can only be checked where the default installation file is absent.
  if (Kut_find_telqdir() == "") {  // no /etc/telqor.sh on this machine
    EXPECT_EQ(nullptr, Kut_get_telqdir(0));
    EXPECT_EXIT(Kut_get_telqdir(1), testing::ExitedWithCode(1), "^TELQOR environment not set\n$");
  }
}

TEST(KutEnv, UsrnameAndHost) {
  ScopedEnv user("ZEMUSER", "fred");
  EXPECT_EQ("fred", Kut_get_usrname());
  EXPECT_EQ(1, Kut_host_is_local("LocalHost"));
  EXPECT_EQ(1, Kut_host_is_local("127.0.0.1"));
  std::string host = Kut_get_hostname();
  // A name made of the local host name followed by a domain counts as local; one with extra text
  // before it does not.
  EXPECT_EQ(1, Kut_host_is_local(host + ".example.org"));
  EXPECT_EQ(0, Kut_host_is_local("x" + host));
  EXPECT_STREQ("telqor", Kut_zem_adm_name());
}

}  // namespace
