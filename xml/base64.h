// Base64 with the standard alphabet ("+" and "/", "=" padding), encoded one
// line at a time and decoded incrementally across pieces of text.
#pragma once

#include <cstddef>
#include <span>
#include <string>

// Appends the base64 form of `bytes` (at most 48 bytes give one line of at
// most 64 characters) to out, padding the last group with "=".
void b64_encode(std::string& out, std::span<const unsigned char> bytes);

// Decodes base64 text arriving in pieces. Characters are gathered in groups of
// four; up to three left over from one piece are carried into the next. White
// space anywhere is skipped.
class B64Decoder {
 public:
  // Decodes `text`, appending the bytes to out. false on a character that is
  // not base64 or a group padded in a wrong place.
  bool feed(std::string_view text, std::string& out);
  // Whether characters are still carried (an incomplete last group).
  bool pending() const { return ncarry_ != 0; }

 private:
  char carry_[4] = {};
  int ncarry_ = 0;
};
