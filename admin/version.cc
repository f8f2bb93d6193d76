/*
 * Formats the version constants into caller buffers with snprintf, which cuts the text to fit.
 * Kut_version_build reuses Kut_version_string through a 32-byte local buffer.
 */
#include "admin/version.h"

#include <cstdio>

char* Kut_version_string(char* dst, std::size_t size) {
  if (dst == nullptr || size == 0) return dst;
  std::snprintf(dst, size, "%d.%d.%s", KUT_VERSION_MAJOR, KUT_VERSION_MINOR, KUT_VERSION_RELEASE);
  return dst;
}

char* Kut_version_build(char* dst, std::size_t size) {
  if (dst == nullptr || size == 0) return dst;
  char version[32];
  Kut_version_string(version, sizeof version);
  std::snprintf(dst, size, "version %s build %s", version, KUT_VERSION_BUILD);
  return dst;
}
