/*
 * Implements session messages and small text helpers. Every error line goes to standard error as
 * "<prog>: <text>" through fail. failf formats into a string and then calls fail, and usage_error
 * follows fail with the hint.
 */
#include "admin/session.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "admin/version.h"
#include "common/cm_print.h"

namespace {

// fwrite takes an explicit length, so views that are not NUL-terminated print correctly.
void put(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int AdmSession::fail(std::string_view message) const {
  put(stderr, prog);
  put(stderr, ": ");
  put(stderr, cm_printable(message));
  std::fputc('\n', stderr);
  return 1;
}

int AdmSession::failf(const char* format, ...) const {
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  // The first pass with a null buffer only measures the length. ap is used up by it, hence the
  // copy for the second pass, which writes n characters plus the terminator into the string's
  // buffer. A negative n leaves the message empty.
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string message(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, again);
  va_end(again);
  return fail(message);
}

void AdmSession::hint() const {
  put(stderr, "Type \"");
  put(stderr, prog);
  std::fputc(' ', stderr);
  put(stderr, cmd);
  put(stderr, " -help\" for help\n");
}

int AdmSession::usage_error(std::string_view message) const {
  fail(message);
  hint();
  return 1;
}

int adm_help_word(const char* arg) {
  if (arg == nullptr) return 0;
  const std::string_view a = arg;
  if (a == "-?" || a == "-help" || a == "--help") return 1;
  if (a == "-??" || a == "-helpall" || a == "--helpall") return 2;
  if (a == "-version" || a == "--version") return 3;
  return 0;
}

void adm_print_version(std::string_view prog, bool newline) {
  char version[64];
  put(stdout, prog);
  put(stdout, ": ");
  // Kut_version_build fills the 64-byte buffer, and its result is printed.
  put(stdout, Kut_version_build(version, sizeof version));
  if (newline) std::fputc('\n', stdout);
}

std::string adm_fill(std::string_view text, std::string_view value) {
  const std::size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += value;
  // "Device %s enabled" with "tty1": at is 7, giving "Device " + "tty1" + " enabled".
  out += text.substr(at + 2);
  return out;
}
