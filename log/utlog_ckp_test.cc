/*
 * Tests checkpoint files from start to end. With UTLOG_CKF set, a line goes to the log when its
 * category shares a bit with the user flags, and it is copied to ".ckp-" plus the log's name when
 * it shares a bit with the checkpoint flags. Suspend and resume stop and restart copying. Insert
 * replays the copied text into the log and updates its line and size counts. Rewind empties the
 * file, and closing deletes it. A log whose writes fail, or a closed log, makes insert return -1
 * and leaves the text in place.
 */
#include "log/utlog_ckp.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "log/utlog_test_util.h"

namespace {

using namespace utlog_test;

// With user flags 0x1 and checkpoint flags 0x2, RUN lines go only to the log and DBG lines only to
// the checkpoint.
constexpr UtlogFlag kCats[] = {
    {0x1, true, "RUN", "RUNNING", "what runs"},
    {0x2, true, "DBG", "DEBUG", "details"},
};

TEST(UtlogCkp, WriteSuspendResumeAndReplay) {
  ScratchDir dir;
  Utlog log;
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 0, UTLOG_CKF | UTLOG_FLS, 0x1, kCats));
  ASSERT_EQ(0, utlog_ckp_open(&log, 0x2));
  const std::string ckp = dir.file(".ckp-app.log");
  struct stat st {};
  ASSERT_EQ(0, stat(ckp.c_str(), &st));
  // No file mode was set, so the checkpoint takes the log's default mode, 0600.
  EXPECT_EQ(0600u, st.st_mode & 0777);

  utlog_write_str(&log, 0x1, "run");       // the log only
  utlog_write_str(&log, 0x2, "detail 1");  // the checkpoint only
  // Category -1 has every bit set, so it matches both 0x1 and 0x2 and lands in both files.
  utlog_write_str(&log, -1, "both");
  EXPECT_EQ("detail 1\nboth\n", read_file(ckp));
  utlog_ckp_suspend(&log);
  utlog_write_str(&log, 0x2, "dropped");
  utlog_ckp_resume(&log);
  utlog_write_str(&log, 0x2, "detail 2");
  EXPECT_EQ("run\nboth\n", read_file(dir.file("app.log")));
  // Lines copied to the checkpoint do not count toward the log's lines until they are inserted.
  EXPECT_EQ(2, utlog_get_lines(&log));

  ASSERT_EQ(0, utlog_ckp_insert(&log));
  // Inserted text goes after what the log already holds, in copy order; "dropped" is absent
  // because it was written while copying was suspended.
  EXPECT_EQ("run\nboth\ndetail 1\nboth\ndetail 2\n", read_file(dir.file("app.log")));
  EXPECT_EQ(5, utlog_get_lines(&log));
  // Insert adds the replayed bytes to the log's size, so the size still matches the file on disk.
  EXPECT_EQ(static_cast<std::int64_t>(read_file(dir.file("app.log")).size()), utlog_get_size(&log));
  EXPECT_EQ("", read_file(ckp));

  // Rewinding drops what was copied; an empty checkpoint inserts nothing.
  utlog_write_str(&log, 0x2, "not wanted");
  ASSERT_EQ(0, utlog_ckp_rewind(&log));
  EXPECT_EQ(0, utlog_ckp_insert(&log));
  EXPECT_EQ(5, utlog_get_lines(&log));

  utlog_close(&log);
  EXPECT_FALSE(exists(ckp));
}

TEST(UtlogCkp, WithoutCheckFlagsEveryLineIsCopied) {
  ScratchDir dir;
  Utlog log;
  ASSERT_EQ(0, utlog_open(&log, dir.path(), "app.log", 0, UTLOG_FLS));
  ASSERT_EQ(0, utlog_ckp_open(&log));
  // Without UTLOG_CKF the checkpoint flags are not checked, so category 0x4 is copied although no
  // flag matches it.
  utlog_write_str(&log, 0x4, "any");
  EXPECT_EQ("any\n", read_file(dir.file(".ckp-app.log")));
  EXPECT_EQ(0, utlog_ckp_close(&log));
  EXPECT_FALSE(exists(dir.file(".ckp-app.log")));
  // The checkpoint file is gone after close, so insert has nothing to replay and fails.
  EXPECT_EQ(-1, utlog_ckp_insert(&log));
}

TEST(UtlogCkp, ContentThatCannotBeCopiedStays) {
  ScratchDir dir;
  Utlog log;
  HookLog hooks;
  hooks.attach(&log);
  // A log whose writes never reach the disk.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // Writes to /dev/full fail with ENOSPC, so every replay into this log fails.
  ASSERT_EQ(0, utlog_handle(&log, dir.path(), "app.log", 0, UTLOG_CKF | UTLOG_FLS, 0x1, kCats, {}, full));
  close(full);
  ASSERT_EQ(0, utlog_ckp_open(&log, 0x2));
  utlog_write_str(&log, 0x2, "kept for later");
  EXPECT_EQ(-1, utlog_ckp_insert(&log));
  // The one error reported is the ENOSPC from the failed replay, and the text stays in the
  // checkpoint for a later try.
  EXPECT_EQ((std::vector<int>{ENOSPC}), hooks.errors);
  EXPECT_EQ("kept for later\n", read_file(dir.file(".ckp-app.log")));

  // A closed log takes nothing either.
  utlog_close(&log);
  ASSERT_EQ(0, utlog_ckp_open(&log));
  utlog_write_str(&log, -1, "still kept");
  EXPECT_EQ(-1, utlog_ckp_insert(&log));
  EXPECT_EQ("still kept\n", read_file(dir.file(".ckp-app.log")));
  utlog_ckp_close(&log);
}

}  // namespace
