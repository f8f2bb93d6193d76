/*
 * Thin helpers of the socket layer: error text from Kut_errno_text, printf-style formatting into a
 * std::string, and a plain sleep.
 */
#include "net/tcp_util.h"

#include <cstdarg>
#include <cstdio>
#include <thread>

#include "util/errno_text.h"

std::string tcp_sys_errstr(int err) { return Kut_errno_text(err); }

std::string tcp_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // A first pass with a null buffer measures the length, so the args are copied beforehand. A
  // result of 0 or below (empty text or an encoding error) returns an empty string.
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    // One extra byte holds vsnprintf's terminating zero; the resize below drops it.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

void tcp_sleep(std::chrono::milliseconds wait) {
  std::this_thread::sleep_for(wait);
}
