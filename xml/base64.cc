/*
 * Encodes bytes three at a time into four characters and decodes four significant characters at a
 * time through a lookup table built at compile time. The table maps each byte to its alphabet
 * index or to a code for padding, white space or an invalid character. feed keeps up to three
 * characters in the decoder's carry between calls, so a group may straddle two pieces of text.
 */
#include "xml/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for the alphabet, 64 for "=", 65 for white space, 255 otherwise.
constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 255;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
  t['='] = 64;
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) t[c] = 65;
  return t;
}
constexpr std::array<uint8_t, 256> kTable = make_table();

}  // namespace

void b64_encode(std::string& out, std::span<const unsigned char> bytes) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // A full group packs 24 bits into v and splits them into four 6-bit indexes; e.g. bytes 0x00
    // 0x00 0x01 give indexes 0, 0, 0, 1.
    uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // One or two leftover bytes are shifted into the top of v as if followed by zeros; one byte
  // yields two characters and "==", two bytes three characters and "=".
  uint32_t v = uint32_t{bytes[i]} << 16;
  if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
  out += kAlphabet[(v >> 18) & 63];
  out += kAlphabet[(v >> 12) & 63];
  out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  out += '=';
}

bool B64Decoder::feed(std::string_view text, std::string& out) {
  for (char ch : text) {
    uint8_t code = kTable[static_cast<unsigned char>(ch)];
    if (code == 65) continue;
    if (code == 255) return false;
    carry_[ncarry_++] = ch;
    if (ncarry_ < 4) continue;
    ncarry_ = 0;
    uint8_t a = kTable[static_cast<unsigned char>(carry_[0])];
    uint8_t b = kTable[static_cast<unsigned char>(carry_[1])];
    uint8_t c = kTable[static_cast<unsigned char>(carry_[2])];
    uint8_t d = kTable[static_cast<unsigned char>(carry_[3])];
    // Padding may not stand in either of the first two positions, and a padded third position
    // requires a padded fourth, so a group with only its third character padded is refused.
    if (a == 64 || b == 64 || (c == 64 && d != 64)) return false;
    uint32_t v = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c == 64 ? 0u : c} << 6) |
                 (d == 64 ? 0u : d);
    out += static_cast<char>((v >> 16) & 0xff);
    if (c != 64) out += static_cast<char>((v >> 8) & 0xff);
    if (d != 64) out += static_cast<char>(v & 0xff);
  }
  return true;
}
