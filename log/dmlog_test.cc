/*
 * Tests the default-log façade on a log of each test's own, swapped in as the current log. They
 * cover file names after a reopen and append, installing and restoring the failure handler,
 * failure reports in forked death tests, writing to standard streams, hooks and a write that
 * fails. Hook calls are recorded through HookLog.
 */
#include "log/dmlog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "log/utlog_test_util.h"
#include "util/kut_fail.h"

namespace {

using namespace utlog_test;

// Runs a test on a log of its own as the current log.
class DmlogTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = utlog_set_current(&log_); }
  void TearDown() override {
    // Closing here also removes the failure handler, so the next test starts with the handler it
    // had before.
    dmlog_close();
    utlog_set_current(old_);
  }
  HookLog hooks_;  // outlives the close in TearDown
  Utlog log_;
  Utlog* old_ = nullptr;
  ScratchDir dir_;
};

TEST_F(DmlogTest, FacadeWritesToTheCurrentLog) {
  dmlog_set_flags(UTLOG_FLS);
  dmlog_age_logfiles(1);
  // The epilog writes the close reason as the last line of each file.
  dmlog_set_epilog(dmlog_dflt_epilog, nullptr);
  ASSERT_EQ(0, dmlog_open(dir_.path(), "app.log"));
  EXPECT_EQ(UTLOG_FLS, dmlog_get_flags());
  dmlog_writefmt("%s %d", "value", 42);
  dmlog_writestr("text");
  // '\0' draws dashes up to the line length, 80 here.
  dmlog_separator('\0');
  const unsigned char bytes[] = {'h', 'i'};
  // Two bytes give one row. The hex column is padded with spaces so that "hi" starts where a full
  // row's text would.
  dmlog_hexdump(bytes, 0);
  EXPECT_EQ(0, dmlog_reopen());
  dmlog_writestr("second file");
  dmlog_close();
  EXPECT_EQ("value 42\ntext\n" + std::string(80, '-') + "\n00000000  68 69" + std::string(45, ' ') +
                "hi\nlog continued in a new file on request\n",
            read_file(dir_.file("app-0.log")));
  EXPECT_EQ("second file\nlog closed\n", read_file(dir_.file("app.log")));
  // Appending keeps the text the previous open left in app.log.
  ASSERT_EQ(0, dmlog_append(dir_.path(), "app.log"));
  dmlog_writestr("appended");
  dmlog_close();
  EXPECT_EQ("second file\nlog closed\nappended\nlog closed\n", read_file(dir_.file("app.log")));
}

TEST_F(DmlogTest, OpeningInstallsTheFailureHandler) {
  // A known handler is put in first, so the checks can tell that the close restores exactly it.
  KutFailFn before = Kut_set_vfail_handler(Kut_vfail_stderr);
  ASSERT_EQ(0, dmlog_open(dir_.path(), "app.log"));
  EXPECT_EQ(dmlog_vfail, Kut_set_vfail_handler(dmlog_vfail));
  dmlog_close();
  EXPECT_EQ(Kut_vfail_stderr, Kut_set_vfail_handler(before));
}

TEST_F(DmlogTest, FailedCheckIsReportedInTheLog) {
  const std::string path = dir_.file("fail.log");
  // The statements run in a child process that aborts. The parent then reads the file the child
  // wrote.
  EXPECT_DEATH(
      {
        dmlog_set_flags(UTLOG_TMS);
        dmlog_open(dir_.path(), "fail.log");
        dmlog_writestr("working");
        KUT_ASSERT(1 + 1 == 3);
      },
      "");
  std::string text = read_file(path);
  EXPECT_NE(std::string::npos, text.find(": working\n")) << text;
  EXPECT_NE(std::string::npos, text.find(": SERIOUS ERROR: Assertion failed!\n")) << text;
  EXPECT_NE(std::string::npos, text.find(":   expr...: \"1 + 1 == 3\"\n")) << text;
  EXPECT_NE(std::string::npos, text.find(":   in file: ")) << text;
  // The file name may carry directories, so only its end is checked.
  EXPECT_NE(std::string::npos, text.find("dmlog_test.cc\n")) << text;
}

TEST_F(DmlogTest, FailedCheckWithoutALogGoesToStandardError) {
  // The fixture's log was never opened, so the report goes to standard error.
  EXPECT_DEATH(utlog_vfail(9, "b.cc", "n > 0"),
               "SERIOUS ERROR: Assertion failed!\n  in file: b.cc\n  on line: 9\n  expr...: \"n > 0\"\n");
}

TEST_F(DmlogTest, StandardErrorThenItsFileAfterTheFirstCycle) {
  utlog_open(nullptr, dir_.path(), "app.log", 2, UTLOG_USE);
  testing::internal::CaptureStderr();
  dmlog_writestr("on stderr");
  EXPECT_EQ(0, dmlog_reopen());
  dmlog_writestr("in the file");
  EXPECT_EQ("on stderr\n", testing::internal::GetCapturedStderr());
  dmlog_close();
  EXPECT_EQ("in the file\n", read_file(dir_.file("app.log")));
  // utlog_stdout writes to standard output.
  testing::internal::CaptureStdout();
  dmlog_stdout();
  dmlog_writestr("on stdout");
  dmlog_close();
  EXPECT_EQ("on stdout\n", testing::internal::GetCapturedStdout());
}

TEST_F(DmlogTest, LogFileBecomesStandardError) {
  const std::string path = dir_.file("std.log");
  EXPECT_EXIT(
      {
        dmlog_set_flags(UTLOG_STD | UTLOG_FLS);
        dmlog_open(dir_.path(), "std.log");
        std::fprintf(stderr, "through stderr\n");
        std::fflush(stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ("through stderr\n", read_file(path));
}

// The output hook sees every line, may change its category and may write
// lines itself without being entered again.
struct Filter {
  std::vector<std::string> seen;
  static int hook(void* arg, Utlog* log, int category, std::string_view text) {
    auto* f = static_cast<Filter*>(arg);
    f->seen.emplace_back(text);
    // The hook is busy while this runs, so "echoed" is written without entering the hook again. It
    // lands before "echo", whose own write comes after the hook returns.
    if (text == "echo") utlog_write_str(log, -1, "echoed");
    // Returning 0x2 for "drop" moves it to a category that the user flags 0x1 filter out.
    return text == "drop" ? 0x2 : category;
  }
};

TEST_F(DmlogTest, Hooks) {
  constexpr UtlogFlag kCats[] = {{0x1, true, "ONE", "ONE", "one"}, {0x2, true, "TWO", "TWO", "two"}};
  HookLog& hooks = hooks_;
  // With UTLOG_CKF and user flags 0x1, only lines whose category has bit 0x1, or no category, are
  // written.
  ASSERT_EQ(0, utlog_open(nullptr, dir_.path(), "app.log", 1, UTLOG_CKF | UTLOG_FLS, 0x1, kCats));
  hooks.attach(nullptr);
  // The open hook runs as soon as it is attached to an open log, with cycle count 0.
  EXPECT_EQ((std::vector<int>{0}), hooks.opens);  // called at once on an open log
  Filter filter;
  utlog_set_uo_rtn(nullptr, Filter::hook, &filter);
  utlog_write_str(nullptr, 0x1, "keep");
  utlog_write_str(nullptr, 0x1, "drop");
  utlog_write_str(nullptr, 0x2, "not written");
  // The façade writes with UTLOG_NOCAT, which the hook returns unchanged and which is always
  // written.
  dmlog_writestr("echo");
  utlog_set_uo_rtn(nullptr, nullptr, nullptr);
  dmlog_reopen();
  dmlog_close();
  EXPECT_EQ((std::vector<std::string>{"keep", "drop", "not written", "echo"}), filter.seen);
  EXPECT_EQ("keep\nechoed\necho\n", read_file(dir_.file("app-0.log")));
  EXPECT_EQ((std::vector<int>{0, 1}), hooks.opens);
  EXPECT_EQ((std::vector<int>{UTLOG_REOPEN, UTLOG_CLOSING}), hooks.closes);
}

TEST_F(DmlogTest, AFailedWriteIsReportedOnce) {
  HookLog& hooks = hooks_;
  hooks.attach(nullptr);
  dmlog_set_flags(UTLOG_FLS);
  // Writes to /dev/full fail with ENOSPC. UTLOG_FLS makes the failure show on the first line.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ASSERT_EQ(0, dmlog_handle(full));
  // The log wrote to its own copy of the handle, so closing this one does not affect it.
  close(full);
  EXPECT_EQ(-1, dmlog_writestr("lost"));
  EXPECT_NE(0u, dmlog_get_flags() & UTLOG_WFAIL);
  // After the failure mark is set, writes are skipped and report 0, and the error hook is not
  // called again.
  EXPECT_EQ(0, dmlog_writestr("not tried"));
  EXPECT_EQ((std::vector<int>{ENOSPC}), hooks.errors);
  // Setting the flags keeps the failure mark while the log is open.
  dmlog_set_flags(0);
  // While the log is open, UTLOG_FLS and the failure mark survive setting the flags to 0.
  EXPECT_EQ(UTLOG_FLS | UTLOG_WFAIL, dmlog_get_flags());
}

}  // namespace
