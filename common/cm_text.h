// A text argument that may come straight from a C string that is null, as the
// object model's string getters return for an empty field: a null pointer
// reads as the empty text. Otherwise it is a std::string_view.
#pragma once

#include <string>
#include <string_view>

struct CmText : std::string_view {
  CmText(const char* text) : std::string_view(text != nullptr ? text : "") {}  // NOLINT
  CmText(std::string_view text) : std::string_view(text) {}                    // NOLINT
  CmText(const std::string& text) : std::string_view(text) {}                  // NOLINT
};
