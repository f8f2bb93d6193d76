/*
 * Looks up localised messages. A language name picks one of six constant tables, ignoring ASCII
 * case and falling back to English. A message id is then found by walking that table from its
 * start, and an id that is not present gives "".
 */
#include "common/res_msg.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<const ResTable*, 6> kLanguages = {
    &res_tbl_english, &res_tbl_french,  &res_tbl_german,
    &res_tbl_italian, &res_tbl_spanish, &res_tbl_piglatin,
};

// Each byte goes through an unsigned char before tolower, since negative chars are undefined
// there.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const ResTable* const> res_languages() { return kLanguages; }

const ResTable& res_load_resource(CmText language) {
  for (const ResTable* table : kLanguages) {
    if (same_name(table->name, language)) return *table;
  }
  return res_tbl_english;
}

std::string_view res_load_string(CmText language, int32_t id) {
  // The tables are small; a walk from the start is all it takes.
  for (const ResEntry& entry : res_load_resource(language).entries) {
    if (entry.id == id) return entry.text;
  }
  return "";
}
