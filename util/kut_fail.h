// The program-wide hook for internal assertion failures.
#pragma once

// A failure handler receives the line, the file and the failed expression.
using KutFailFn = void (*)(int line, const char* file, const char* expr);

// Installs fn as the failure handler and returns the previous one (null for
// none).
KutFailFn Kut_set_vfail_handler(KutFailFn fn);

// Calls the installed handler; does nothing when none is installed.
void Kut_vfail(int line, const char* file, const char* expr);

// The handler of the administration program: writes the four-line report
// "SERIOUS ERROR: Assertion failed!" with file, line and expression to
// standard error, then aborts the process.
[[noreturn]] void Kut_vfail_stderr(int line, const char* file, const char* expr);

// Reports a failed internal consistency check through the handler.
#define KUT_ASSERT(expr) ((expr) ? (void)0 : Kut_vfail(__LINE__, __FILE__, #expr))
