/*
 * Checks that the installed handler is called and handed back on replacement, and that the
 * standard error handler prints its report and aborts.
 */
#include "util/kut_fail.h"

#include <gtest/gtest.h>

namespace {

int g_line = 0;
void record(int line, const char*, const char*) { g_line = line; }

TEST(KutFail, HandlerIsCalledAndReplaced) {
  KutFailFn old = Kut_set_vfail_handler(record);
  Kut_vfail(42, "f.cc", "x");
  EXPECT_EQ(42, g_line);
  // Putting the old handler back leaves the program-wide hook as it was for other tests.
  EXPECT_EQ(record, Kut_set_vfail_handler(old));
}

TEST(KutFail, StderrHandlerReportsAndAborts) {
  EXPECT_DEATH(Kut_vfail_stderr(7, "a.cc", "p != 0"),
               "SERIOUS ERROR: Assertion failed!\n  in file: a.cc\n  on line: 7\n  expr...: \"p != 0\"\n");
}

}  // namespace
