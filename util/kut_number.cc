/*
 * Parses numbers with C-style base prefixes or size suffixes and formats sizes back. Every parser
 * goes through the digits helper, which reads digits until the first one the base does not allow.
 */
#include "util/kut_number.h"

#include <cstdio>

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base used, so any other character ends a number.
  return 99;
}

// Digits of base from the start of s. Arithmetic wraps instead of overflowing.
uint64_t digits(std::string_view s, int base) {
  uint64_t v = 0;
  for (char c : s) {
    int d = digit_value(c);
    // For "089" in octal, '8' ends the number at once and gives 0.
    if (d >= base) break;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return v;
}

constexpr int64_t kKilo = 1024;
constexpr int64_t kMega = 1048576;
constexpr int64_t kGiga = 1073741824;

}  // namespace

int64_t Kut_atol(std::string_view s) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return 0;
  if (s[0] == '0' && s.size() > 1 && (s[1] == 'x' || s[1] == 'X')) {
    return static_cast<int64_t>(digits(s.substr(2), 16));
  }
  // A lone "0" leaves an empty octal remainder and gives 0.
  if (s[0] == '0') return static_cast<int64_t>(digits(s.substr(1), 8));
  return static_cast<int64_t>(digits(s, 10));
}

int Kut_atoi(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  uint64_t v = static_cast<uint64_t>(Kut_atol(s));
  // The negation is done on the unsigned value and then narrowed. "-010" reads as 8, then 0 - 8
  // wraps and reads back as -8.
  return static_cast<int>(static_cast<int64_t>(negative ? 0 - v : v));
}

int64_t Kut_stol(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  // Only decimal here, so "010" is 10. The suffix is looked at only right after the digits, so
  // "5x" is 5.
  uint64_t v = digits(s.substr(0, i), 10);
  if (i < s.size()) {
    switch (s[i]) {
      case 'k': case 'K': v *= kKilo; break;
      case 'm': case 'M': v *= kMega; break;
      case 'g': case 'G': v *= kGiga; break;
      default: break;
    }
  }
  return static_cast<int64_t>(v);
}

std::string Kut_ltos(int64_t n) {
  struct Unit {
    int64_t size;
    const char* suffix;
  };
  static constexpr Unit kUnits[] = {{kGiga, "g"}, {kMega, "m"}, {kKilo, "k"}};
  for (const Unit& u : kUnits) {
    // Largest unit first, so 2097152 shows as "2m" rather than "2048k". 1049600 is not a multiple
    // of 1048576 and falls through to "1025k". Zero and negative numbers are below every unit and
    // print plainly.
    if (n >= u.size && n % u.size == 0) return std::to_string(n / u.size) + u.suffix;
  }
  return std::to_string(n);
}

std::string Kut_inet_ntoa(struct in_addr addr) {
  // s_addr holds the address in network byte order, so its bytes in memory are already the dotted
  // parts in order.
  const auto* b = reinterpret_cast<const unsigned char*>(&addr.s_addr);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return buf;
}
