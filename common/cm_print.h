// Text from the network on a terminal: control characters in it could move
// the cursor, rewrite what is shown or send the terminal commands, so they
// are shown as "?" wherever such text is printed for a person.
#pragma once

#include <string>
#include <string_view>

// True for the bytes that are shown as "?": C0 controls other than TAB and
// line feed, DEL, and the C1 controls 0x80-0x9F (texts are ISO 8859-1).
constexpr bool cm_is_unprintable(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7f && c <= 0x9f);
}

// The text with every unprintable byte replaced by "?".
std::string cm_printable(std::string_view text);

// The same, in place.
void cm_make_printable(std::string& text);
