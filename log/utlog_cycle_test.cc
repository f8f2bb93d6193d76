/*
 * Tests how logs turn over: copy names, aging files one step older, and the limits on lines, size
 * and scheduled times that close a file and start a new one. utlog_age_file moves copies oldest
 * first and stops at the first copy that cannot move, so a failure overwrites nothing. HookLog
 * records opens, the reasons for closes, and errors. An injected fake clock drives cron schedules
 * without waiting. The file tests check the created mode, and the refusal of symbolic links and of
 * files owned by another user. They also check how utlog_handle_open ages a file or appends to it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "log/utlog.h"
#include "log/utlog_file.h"
#include "log/utlog_test_util.h"

namespace {

using namespace utlog_test;

std::string numbered(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

TEST(UtlogAge, NumberedNames) {
  // The width follows count, not n. A count of 3 gives "%d". A count of 12 gives "%02d", so 3
  // becomes "03". A count of 999 gives three digits, and 1000 gives four.
  EXPECT_EQ("app-0.log", utlog_copy_name("app.log", 0, 3));
  EXPECT_EQ("app-03.log", utlog_copy_name("app.log", 3, 12));
  EXPECT_EQ("/var/app-003.log", utlog_copy_name("/var/app.log", 3, 999));
  EXPECT_EQ("app-0003.log", utlog_copy_name("app.log", 3, 1000));
  // The dot in the directory "d.x" is not taken as an extension, so the number goes at the end.
  EXPECT_EQ("/d.x/app-1", utlog_copy_name("/d.x/app", 1, 3));
}

TEST(UtlogAge, MovesEveryCopyOneOn) {
  ScratchDir dir;
  const std::string app = dir.file("app.log");
  for (const char* name : {"app.log", "app-0.log", "app-1.log", "app-2.log", "app-3.log"}) {
    write_file(dir.file(name), name);
  }
  // With a count of 3, copy 2 becomes 3, 1 becomes 2 and 0 becomes 1, and then app.log becomes
  // copy 0. The old copy 3 is overwritten and app.log no longer exists.
  ASSERT_EQ(0, utlog_age_file(app, 3));
  EXPECT_FALSE(exists(app));
  EXPECT_EQ("app.log", read_file(dir.file("app-0.log")));
  EXPECT_EQ("app-0.log", read_file(dir.file("app-1.log")));
  EXPECT_EQ("app-1.log", read_file(dir.file("app-2.log")));
  EXPECT_EQ("app-2.log", read_file(dir.file("app-3.log")));

  // Two-digit numbers from a count of ten; gaps are passed over.
  write_file(app, "new");
  // No two-digit name exists yet, so each rename fails with ENOENT and is skipped. Only app.log
  // moves, and the one-digit copies are left alone.
  ASSERT_EQ(0, utlog_age_file(app, 12));
  EXPECT_EQ("new", read_file(dir.file("app-00.log")));
  // Nothing for a count of 0, a missing file or a symbolic link.
  write_file(app, "kept");
  EXPECT_EQ(0, utlog_age_file(app, 0));
  EXPECT_EQ(0, utlog_age_file(dir.file("none.log"), 3));
  ASSERT_EQ(0, symlink(app.c_str(), dir.file("link.log").c_str()));
  // lstat sees a link rather than a regular file, so nothing is renamed and both the link and its
  // target stay.
  EXPECT_EQ(0, utlog_age_file(dir.file("link.log"), 3));
  EXPECT_TRUE(exists(dir.file("link.log")));
  EXPECT_EQ("kept", read_file(app));
}

TEST(UtlogAge, AFailedMoveLosesNothing) {
  ScratchDir dir;
  const std::string app = dir.file("app.log");
  write_file(app, "current\n");
  write_file(dir.file("app-0.log"), "zero");
  write_file(dir.file("app-1.log"), "one");
  // Copy 1 cannot move onto a directory, so nothing below it may move.
  std::filesystem::create_directories(dir.file("app-2.log/inside"));
  // Copy 1 is renamed first and fails on the directory with an error other than ENOENT. This
  // returns -1 before copy 0 or app.log is touched.
  EXPECT_EQ(-1, utlog_age_file(app, 2));
  EXPECT_EQ("current\n", read_file(app));
  EXPECT_EQ("zero", read_file(dir.file("app-0.log")));
  EXPECT_EQ("one", read_file(dir.file("app-1.log")));

  // A log that cycles keeps writing its file and reports the failure.
  Utlog log;
  HookLog hooks;
  hooks.attach(&log);
  ASSERT_EQ(0, utlog_append(&log, dir.path(), "app.log", 2, UTLOG_FLS));
  utlog_write_str(&log, -1, "before");
  // Reopening still returns 0; the aging failure reaches only the error hook, and writing goes on
  // in the same app.log.
  EXPECT_EQ(0, utlog_reopen(&log));
  utlog_write_str(&log, -1, "after");
  utlog_close(&log);
  ASSERT_EQ(1u, hooks.errors.size());
  EXPECT_NE(0, hooks.errors[0]);
  // All three lines share the one file and both copies are unchanged, so nothing was lost.
  EXPECT_EQ("current\nbefore\nafter\n", read_file(app));
  EXPECT_EQ("zero", read_file(dir.file("app-0.log")));
  EXPECT_EQ("one", read_file(dir.file("app-1.log")));
}

TEST(UtlogLimits, LineLimitKeepsNumberedCopies) {
  ScratchDir dir;
  Utlog log;
  HookLog hooks;
  hooks.attach(&log);
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 2, UTLOG_FLS));
  utlog_set_lines_max(&log, 100);
  for (int i = 1; i <= 450; ++i) utlog_write_fmt(&log, -1, "line %d", i);
  EXPECT_EQ(4, utlog_get_cycles(&log));
  EXPECT_EQ(50, utlog_get_lines(&log));
  utlog_close(&log);
  // The hundredth line ends a file; three old files are kept.
  EXPECT_EQ(numbered(401, 450), read_file(dir.file("app.log")));
  EXPECT_EQ(numbered(301, 400), read_file(dir.file("app-0.log")));
  EXPECT_EQ(numbered(201, 300), read_file(dir.file("app-1.log")));
  EXPECT_EQ(numbered(101, 200), read_file(dir.file("app-2.log")));
  EXPECT_FALSE(exists(dir.file("app-3.log")));
  // Five files were opened. Four were closed by the line limit and the last by closing the log.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), hooks.opens);
  EXPECT_EQ((std::vector<int>{UTLOG_LINES, UTLOG_LINES, UTLOG_LINES, UTLOG_LINES, UTLOG_CLOSING}), hooks.closes);
}

TEST(UtlogLimits, ThreadsShareOneLog) {
  ScratchDir dir;
  Utlog log;
  // A count of 20 gives two-digit copy names, which are rebuilt below with utlog_copy_name.
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 20, UTLOG_TID));
  utlog_set_lines_max(&log, 100);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 200; ++i) utlog_write_fmt(&log, -1, "thread %d line %d", t, i);
    });
  }
  for (std::thread& t : threads) t.join();
  // A file changes only when a line arrives after it is full. So 800 lines make seven cycles and
  // leave 100 lines in app.log beside seven full copies.
  EXPECT_EQ(7, utlog_get_cycles(&log));
  utlog_close(&log);
  std::string all = read_file(dir.file("app.log"));
  for (int n = 0; n < 7; ++n) {
    const std::string copy = read_file(utlog_copy_name(dir.file("app.log"), n, 20));
    EXPECT_EQ(100, std::count(copy.begin(), copy.end(), '\n'));
    all += copy;
  }
  // No line from any thread was lost or written twice across the eight files.
  EXPECT_EQ(800, std::count(all.begin(), all.end(), '\n'));
  for (int t = 0; t < 4; ++t) {
    // The last line of each thread is present after the ": " that ends the thread-id prefix.
    EXPECT_NE(std::string::npos, all.find(": thread " + std::to_string(t) + " line 199\n"));
  }
}

TEST(UtlogLimits, SizeLimit) {
  ScratchDir dir;
  Utlog log;
  HookLog hooks;
  hooks.attach(&log);
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 1, UTLOG_FLS));
  utlog_set_size_max(&log, 100);
  const std::string line(19, 'x');  // 20 bytes with the line end
  for (int i = 0; i < 12; ++i) utlog_write_str(&log, -1, line);
  // Twelve 20-byte lines make 240 bytes. That is two files of exactly 100 bytes, with 40 bytes
  // left in the current file.
  EXPECT_EQ(40, utlog_get_size(&log));
  utlog_close(&log);
  EXPECT_EQ(100u, read_file(dir.file("app-0.log")).size());
  EXPECT_EQ(40u, read_file(dir.file("app.log")).size());
  // The first close was caused by the size limit.
  EXPECT_EQ(UTLOG_SIZE, hooks.closes.front());
}

TEST(UtlogLimits, AppendTakesSizeAndLinesFromTheFile) {
  ScratchDir dir;
  write_file(dir.file("app.log"), "one\ntwo\n");
  Utlog log;
  ASSERT_EQ(0, utlog_append(&log, dir.path(), "app.log", 1, UTLOG_FLS));
  // Appending counts the two newlines and eight bytes already in the file, so the limit of 3 is
  // reached by "three".
  EXPECT_EQ(2, utlog_get_lines(&log));
  EXPECT_EQ(8, utlog_get_size(&log));
  utlog_set_lines_max(&log, 3);
  utlog_write_str(&log, -1, "three");
  utlog_write_str(&log, -1, "four");
  utlog_close(&log);
  EXPECT_EQ("one\ntwo\nthree\n", read_file(dir.file("app-0.log")));
  EXPECT_EQ("four\n", read_file(dir.file("app.log")));
  // Opening (not appending) ages the file and starts an empty one.
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 1, UTLOG_FLS));
  EXPECT_EQ(0, utlog_get_lines(&log));
  utlog_close(&log);
  EXPECT_EQ("four\n", read_file(dir.file("app-0.log")));
  EXPECT_EQ("one\ntwo\nthree\n", read_file(dir.file("app-1.log")));
}

TEST(UtlogCycle, CronTimesWithAnInjectedClock) {
  ZoneGuard zone("UTC0");
  ScratchDir dir;
  Utlog log;
  HookLog hooks;
  hooks.attach(&log);
  utlog_set_clock(&log, fake_clock);
  // The fake clock is set two minutes before midnight UTC, so midnight is the next scheduled time.
  fake_now() = utc(2024, 5, 1, 23, 58, 0);
  std::string err;
  const std::time_t midnight = std::chrono::system_clock::to_time_t(utc(2024, 5, 2, 0, 0, 0));
  EXPECT_EQ(midnight, utlog_set_cycle_times(&log, "0 0 * * *", err));
  // A text that does not compile leaves the schedule as it was.
  EXPECT_EQ(0, utlog_set_cycle_times(&log, "61 0 * * *", err));
  EXPECT_EQ("invalid value 61 in minutes field", err);
  EXPECT_EQ("0 0 * * *", utlog_get_cycle_times(&log));
  EXPECT_EQ(midnight, utlog_get_next_cycle(&log));

  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 3, UTLOG_FLS));
  utlog_write_str(&log, -1, "before midnight");
  // One millisecond before midnight still belongs to the old file.
  fake_now() = utc(2024, 5, 1, 23, 59, 59, 999);
  utlog_write_str(&log, -1, "still before");
  fake_now() = utc(2024, 5, 2, 0, 0, 0);
  utlog_write_str(&log, -1, "after midnight");
  // After the cycle, the next time moves on one day, 86400 seconds.
  EXPECT_EQ(midnight + 86400, utlog_get_next_cycle(&log));
  utlog_close(&log);
  EXPECT_EQ("before midnight\nstill before\n", read_file(dir.file("app-0.log")));
  EXPECT_EQ("after midnight\n", read_file(dir.file("app.log")));
  EXPECT_EQ(UTLOG_TIME, hooks.closes.front());

  // An empty text clears the schedule.
  EXPECT_EQ(0, utlog_set_cycle_times(&log, " ", err));
  EXPECT_EQ(0, utlog_get_next_cycle(&log));
}

TEST(UtlogCycle, NextTimeCountsFromTheFilesModificationTime) {
  ZoneGuard zone("UTC0");
  ScratchDir dir;
  const std::string app = dir.file("app.log");
  write_file(app, "yesterday\n");
  const std::time_t written = std::chrono::system_clock::to_time_t(utc(2024, 5, 1, 12, 0, 0));
  struct timeval times[2] = {{written, 0}, {written, 0}};
  // Both access and modification times are set to noon, which is what the next cycle is counted
  // from.
  ASSERT_EQ(0, utimes(app.c_str(), times));

  Utlog log;
  utlog_set_clock(&log, fake_clock);
  fake_now() = utc(2024, 5, 3, 8, 0, 0);
  ASSERT_EQ(0, utlog_append(&log, dir.path(), "app.log", 3, UTLOG_FLS));
  std::string err;
  // Midnight after the last write has passed: the next line starts a new file.
  EXPECT_EQ(written + 12 * 3600, utlog_set_cycle_times(&log, "0 0 * * *", err));
  utlog_write_str(&log, -1, "today");
  EXPECT_EQ(std::chrono::system_clock::to_time_t(utc(2024, 5, 4, 0, 0, 0)), utlog_get_next_cycle(&log));
  utlog_close(&log);
  EXPECT_EQ("yesterday\n", read_file(dir.file("app-0.log")));
  EXPECT_EQ("today\n", read_file(app));
}

TEST(UtlogFiles, CreatedPrivateAndNeverThroughALink) {
  ScratchDir dir;
  // A umask of 022 removes no bits from 0600 or 0640, so the modes seen are those the log asked
  // for.
  const mode_t old_mask = umask(022);
  Utlog log;
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 0, 0));
  utlog_close(&log);
  struct stat st {};
  ASSERT_EQ(0, stat(dir.file("app.log").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  utlog_set_file_mode(&log, 0640);
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "other.log", 0, 0));
  utlog_close(&log);
  ASSERT_EQ(0, stat(dir.file("other.log").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  umask(old_mask);

  // A link placed where the log goes is not written through: the log falls
  // back to standard error and reports why.
  write_file(dir.file("target"), "precious");
  ASSERT_EQ(0, symlink(dir.file("target").c_str(), dir.file("link.log").c_str()));
  HookLog hooks;
  hooks.attach(&log);
  // Opening with O_NOFOLLOW fails with ELOOP on the link. Each call returns -1 and reports ELOOP
  // once, and the target is never written.
  EXPECT_EQ(-1, utlog_append(&log, dir.path(), "link.log", 0, 0));
  EXPECT_EQ(-1, utlog_open(&log, dir.path(), "link.log", 0, 0));
  utlog_close(&log);
  EXPECT_EQ((std::vector<int>{ELOOP, ELOOP}), hooks.errors);
  EXPECT_EQ("precious", read_file(dir.file("target")));
  EXPECT_EQ(-1, utlog_open_file(dir.file("link.log"), 0600, true));
}

TEST(UtlogFiles, AFileOfSomeoneElseIsRefused) {
  // Giving a file to another uid needs root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  ScratchDir dir;
  const std::string path = dir.file("app.log");
  write_file(path, "theirs");
  ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
  errno = 0;
  // The file is regular and owned by another uid, so it is closed with EPERM before any
  // truncation, and its content stays.
  EXPECT_EQ(-1, utlog_open_file(path, 0600, true));
  EXPECT_EQ(EPERM, errno);
  EXPECT_EQ("theirs", read_file(path));
}

TEST(UtlogFiles, HandleOpenAgesOrAppends) {
  ScratchDir dir;
  write_file(dir.file("h.log"), "old\n");
  // Appending opens at the end without aging, so "new" follows "old".
  int fd = utlog_handle_open(dir.path(), "h.log", 2, true);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(4, write(fd, "new\n", 4));
  close(fd);
  EXPECT_EQ("old\nnew\n", read_file(dir.file("h.log")));
  // Without appending, the file is aged to h-0.log and a new, empty h.log is created.
  fd = utlog_handle_open(dir.path(), "h.log", 2, false);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ("", read_file(dir.file("h.log")));
  EXPECT_EQ("old\nnew\n", read_file(dir.file("h-0.log")));
}

}  // namespace
