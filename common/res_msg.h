// Localised message tables.
//
// Six tables, one per language, hold the same 225 message ids: descriptions
// of code-table entries and further user-interface texts, some of them printf
// formats. Every text is an ISO 8859-1 string literal of at most 255
// characters; the tables are constant data compiled into the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/cm_text.h"

// One message: its id and its NUL-terminated text.
struct ResEntry {
  int32_t id;
  const char* text;
};

// A language's messages in ascending id order.
struct ResTable {
  std::string_view name;  // "english", "french", ...
  std::span<const ResEntry> entries;
};

extern const ResTable res_tbl_english;
extern const ResTable res_tbl_french;
extern const ResTable res_tbl_german;
extern const ResTable res_tbl_italian;
extern const ResTable res_tbl_spanish;
extern const ResTable res_tbl_piglatin;

// The language directory: english, french, german, italian, spanish and
// piglatin, in that order.
std::span<const ResTable* const> res_languages();

// The table whose name equals language ignoring case; the English table for an
// empty name and for any name not in the directory (so "british" reads
// English).
const ResTable& res_load_resource(CmText language);

// The text of message id in the language's table, or "" when the table has no
// such id. The view covers a NUL-terminated literal of static storage, so
// data() may be passed on as a C string or printf format.
std::string_view res_load_string(CmText language, int32_t id);
