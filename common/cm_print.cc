/*
 * Replaces each byte cm_is_unprintable flags with '?', in a copy or in place; the cast keeps bytes
 * above 0x7F from being negative.
 */
#include "common/cm_print.h"

std::string cm_printable(std::string_view text) {
  std::string out(text);
  cm_make_printable(out);
  return out;
}

void cm_make_printable(std::string& text) {
  for (char& c : text) {
    if (cm_is_unprintable(static_cast<unsigned char>(c))) c = '?';
  }
}
