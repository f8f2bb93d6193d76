/*
 * Tests adm_trace_save and adm_trace_name, each in a fresh temporary directory. They cover the
 * name format, that only the saved copy hides the password, which existing entries at the copy's
 * path may be replaced, and that an open trace directory is narrowed to 0700. Every case checks
 * its outcome on disk.
 */
#include "admclient/adm_trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "admclient/adm_test_util.h"
#include "config/ini_test_util.h"

namespace fs = std::filesystem;

namespace {

// The password is a top-level item, which is where the mask in adm_trace_save looks for it;
// clientid gives the copy a value the tests can find.
XdPtr envelope(const char* passwd) {
  XdPtr doc(xd_new_grp("obj-cmdrsp"));
  xd_add_item(doc.get(), xd_new_item("clientid", "bob"));
  xd_add_item(doc.get(), xd_new_item("passwd", passwd));
  return doc;
}

class AdmTraceTest : public ::testing::Test {
 protected:
  std::string dir() const { return tmp_.path() + "/" + ADM_TRACE_DIR; }
  // Session 42 and reference 7 pad to 00042 and 07, and every save here uses the extension cmd.
  std::string file() const { return dir() + "/adm-00042-07.cmd"; }

  TempDir tmp_;
  // Declared after tmp_, so the directory exists before ZEMTEMP names it, and the variable is
  // restored before the directory goes; dir() expects the trace directory under this path.
  ScopedEnv zemtemp_{"ZEMTEMP", tmp_.path().c_str()};
};

TEST_F(AdmTraceTest, NamesCarrySessionAndReference) {
  EXPECT_EQ("adm-04711-03", adm_trace_name(4711, 3));
  // The widths are minimums: 100 gets three digits and 123456 six, and nothing is cut.
  EXPECT_EQ("adm-04711-100", adm_trace_name(4711, 100));
  EXPECT_EQ("adm-123456-01", adm_trace_name(123456, 1));
}

TEST_F(AdmTraceTest, ThePasswordIsMaskedInTheCopyOnly) {
  XdPtr doc = envelope("secret");
  std::string err;
  ASSERT_EQ(0, adm_trace_save(42, 7, "cmd", doc.get(), false, err)) << err;
  const std::string text = read_file(file());
  EXPECT_NE(std::string::npos, text.find("<passwd>*</passwd>")) << text;
  EXPECT_EQ(std::string::npos, text.find("secret")) << text;
  // After the save, the in-memory document has its real value back.
  EXPECT_STREQ("secret", xd_find_next(doc->child, "passwd")->value());
}

TEST_F(AdmTraceTest, AnEarlierCopyIsReplacedOnlyWhenItIsAFileOfOurOwn) {
  TempDir outside;
  const std::string target = outside.path() + "/victim";
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> setup;
    int rc;
  };
  const Case cases[] = {
      {"none yet", [](const std::string&) {}, 0},
      {"own stale copy", [](const std::string& p) { write_file(p, "old run"); }, 0},
      {"symbolic link", [&](const std::string& p) { fs::create_symlink(target, p); }, -1},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, -1},
      {"another user's file", [](const std::string& p) {
         write_file(p, "theirs");
         if (::chown(p.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
           fs::remove(p);  // not privileged: a dangling link stands in for it
           fs::create_symlink("/nonexistent", p);
         }
       }, -1},
  };
  // Each case starts from an empty trace directory and rewrites the outside target, so a write
  // through a link in any case would change target.
  for (const Case& c : cases) {
    fs::remove_all(dir());
    fs::create_directory(dir());
    write_file(target, "keep me");
    c.setup(file());
    XdPtr doc = envelope("*");
    std::string err;
    EXPECT_EQ(c.rc, adm_trace_save(42, 7, "cmd", doc.get(), false, err)) << c.what;
    EXPECT_EQ("keep me", read_file(target)) << c.what;
    if (c.rc == 0) {
      struct stat st {};
      ASSERT_EQ(0, ::lstat(file().c_str(), &st)) << c.what;
      EXPECT_EQ(0600u, st.st_mode & 0777) << c.what;
      EXPECT_NE(std::string::npos, read_file(file()).find("<clientid>bob</clientid>")) << c.what;
    }
  }
}

TEST_F(AdmTraceTest, AnOpenTraceDirectoryOfOurOwnIsMadePrivate) {
  // The mode is set after creation because create_directory's mode is reduced by the umask; 0777
  // gives group and others bits that the save must remove.
  fs::create_directory(dir());
  ::chmod(dir().c_str(), 0777);
  XdPtr doc = envelope("*");
  std::string err;
  ASSERT_EQ(0, adm_trace_save(42, 7, "cmd", doc.get(), false, err)) << err;
  struct stat st {};
  ASSERT_EQ(0, ::stat(dir().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
}

}  // namespace
