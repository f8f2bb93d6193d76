// Number conversions of the Kut_ family: C-style bases, size suffixes and
// their display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <netinet/in.h>

// 0 for an empty string or one that does not begin with a digit; "0x" or "0X"
// and hexadecimal digits; a leading "0" and octal digits; otherwise decimal.
// Conversion stops at the first character that is not a digit of the base.
int64_t Kut_atol(std::string_view s);

// As Kut_atol after an optional "+" or "-" sign.
int Kut_atoi(std::string_view s);

// Decimal digits followed by an optional size suffix: "k"/"K" times 1024,
// "m"/"M" times 1048576, "g"/"G" times 1073741824.
int64_t Kut_stol(std::string_view s);

// The inverse of Kut_stol for display: "3g", "5m" or "2k" when n is at least
// that unit and a multiple of it, else the plain decimal number.
std::string Kut_ltos(int64_t n);

// The four bytes of an IPv4 address as "%d.%d.%d.%d".
std::string Kut_inet_ntoa(struct in_addr addr);
