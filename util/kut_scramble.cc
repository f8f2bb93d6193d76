/*
 * Turns text into a printable scrambled form and back. Encoding runs standard base64 first, then
 * swaps the three base64 characters "+/=" for "*-_". Each character is then replaced through
 * KUT_SCRAMBLE_TABLE at an offset that grows with its position. Kut_decrypt_str runs the same
 * steps backwards and ends in a strict base64 decode, so an unknown character or bad padding gives
 * no result. The static_assert requires KUT_SCRAMBLE_PLAIN and the table to be 65 characters long.
 */
#include "util/kut_scramble.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kAlphabet = KUT_SCRAMBLE_PLAIN.size();
static_assert(kAlphabet == 65 && KUT_SCRAMBLE_TABLE.size() == kAlphabet);

// A character that is in neither alphabet; it never decodes.
constexpr char kBad = '?';

// The characters of base64 that are not in the plain alphabet, and theirs.
constexpr std::string_view kB64Special = "+/=";
constexpr std::string_view kPlainSpecial = "*-_";

char swap_special(char c, std::string_view from, std::string_view to) {
  // The specials pair by position: "+" with "*", "/" with "-", "=" with "_".
  const std::size_t k = from.find(c);
  return k == std::string_view::npos ? c : to[k];
}

std::string b64_encode(std::string_view bytes) {
  std::string out;
  // Four output characters per started group of three bytes, so 5 bytes give 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kB64[(v >> shift) & 0x3f];
  }
  // The last one or two bytes are padded: "ab" is 0x616200 and gives "YWI=", and a single byte
  // gives two characters and "==".
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (left == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kB64[(v >> 18) & 0x3f];
    out += kB64[(v >> 12) & 0x3f];
    out += left == 2 ? kB64[(v >> 6) & 0x3f] : '=';
    out += '=';
  }
  return out;
}

// Strict decoding: groups of four, "=" only as the last one or two
// characters of the text.
std::optional<std::string> b64_decode(std::string_view text) {
  // A length that is not a multiple of four cannot be made of whole groups.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    uint32_t v = 0;
    int pad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        // "=" is allowed only in the third or fourth place of the last group.
        if (!last || k < 2) return std::nullopt;
        ++pad;
        // A pad still shifts v, so the decoded bytes sit at the same bit positions as in a full
        // group.
        v <<= 6;
        continue;
      }
      const std::size_t d = kB64.find(c);
      // A real character after a pad is rejected.
      if (d == std::string_view::npos || pad > 0) return std::nullopt;
      v = v << 6 | static_cast<uint32_t>(d);
    }
    out += static_cast<char>(v >> 16 & 0xff);
    // One pad leaves two bytes; two pads leave one.
    if (pad < 2) out += static_cast<char>(v >> 8 & 0xff);
    if (pad < 1) out += static_cast<char>(v & 0xff);
  }
  return out;
}

}  // namespace

std::string Kut_encrypt_str(std::string_view text) {
  std::string s = b64_encode(text);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t k = KUT_SCRAMBLE_PLAIN.find(swap_special(s[i], kB64Special, kPlainSpecial));
    // The index depends on the position, so the same character is looked up at different table
    // places. With k = 3 at i = 64, the table character at 67 % 65 = 2 is used.
    s[i] = k == std::string_view::npos ? kBad : KUT_SCRAMBLE_TABLE[(k + i) % kAlphabet];
  }
  return s;
}

std::optional<std::string> Kut_decrypt_str(std::string_view text) {
  std::string s(text);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t k = KUT_SCRAMBLE_TABLE.find(s[i]);
    if (k == std::string_view::npos) {
      s[i] = kBad;
      continue;
    }
    // (k - i) modulo 65 without going below zero.
    const char plain = KUT_SCRAMBLE_PLAIN[(k + kAlphabet - i % kAlphabet) % kAlphabet];
    // For i = 70 and k = 3, the index above is 3 + 65 - 5 = 63. The swap then turns "*", "-" and
    // "_" back into "+", "/" and "=" before decoding.
    s[i] = swap_special(plain, kPlainSpecial, kB64Special);
  }
  return b64_decode(s);
}
