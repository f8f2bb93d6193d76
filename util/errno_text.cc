#include "util/errno_text.h"

#include <cstring>

std::string Kut_errno_text(int errnum) {
  char buf[256];
  // The GNU strerror_r returns a pointer to the text, which may or may not be buf.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  return text ? std::string(text) : std::string("Unknown error");
}
