/*
 * Holds the single program-wide failure handler behind KUT_ASSERT. It starts null, so failed
 * checks are ignored until Kut_set_vfail_handler installs one such as Kut_vfail_stderr.
 */
#include "util/kut_fail.h"

#include <cstdio>
#include <cstdlib>

namespace {
KutFailFn g_fail_handler = nullptr;
}  // namespace

KutFailFn Kut_set_vfail_handler(KutFailFn fn) {
  KutFailFn old = g_fail_handler;
  g_fail_handler = fn;
  return old;
}

void Kut_vfail(int line, const char* file, const char* expr) {
  if (g_fail_handler) g_fail_handler(line, file, expr);
}

void Kut_vfail_stderr(int line, const char* file, const char* expr) {
  std::fprintf(stderr, "SERIOUS ERROR: Assertion failed!\n");
  std::fprintf(stderr, "  in file: %s\n", file ? file : "");
  std::fprintf(stderr, "  on line: %d\n", line);
  std::fprintf(stderr, "  expr...: \"%s\"\n", expr ? expr : "");
  // Flushed so the whole report is out before abort ends the process.
  std::fflush(stderr);
  std::abort();
}
