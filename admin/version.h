// The client's version: 6.1.0, build 447.
#pragma once

#include <cstddef>

constexpr int KUT_VERSION_MAJOR = 6;
constexpr int KUT_VERSION_MINOR = 1;
constexpr const char* KUT_VERSION_RELEASE = "0";
constexpr const char* KUT_VERSION_BUILD = "447";

// Writes "6.1.0" ("%d.%d.%s" of major, minor, release) into dst of `size`
// bytes, cut to fit. Returns dst; a null dst gives null and writes nothing.
char* Kut_version_string(char* dst, std::size_t size);

// Writes "version 6.1.0 build 447" into dst of `size` bytes, cut to fit.
// Returns dst; a null dst gives null and writes nothing.
char* Kut_version_build(char* dst, std::size_t size);
