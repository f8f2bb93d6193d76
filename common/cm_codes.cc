/*
 * Answers lookups on the code tables. Each public function hands one table span to a private
 * helper that scans the rows in listing order, so the first matching row wins wherever a keyword
 * or value repeats. Keywords are compared with Kut_strccmp. Descriptions come from res_load_string
 * by the row's message id. Misses turn into fall-backs such as "?", -1, 0 or a default row's
 * value, never an error. The same file formats short local dates per language, and converts
 * permission masks between text and bits using cm_authmask_tbl.
 */
#include "common/cm_codes.h"

#include <charconv>
#include <cstdio>

#include "common/res_msg.h"
#include "util/kut_string.h"

namespace {

constexpr std::string_view kUnknown = "?";

// Returns the first row whose keyword matches, so "cancel" finds the CANCEL row with value 2, not
// the one with 3. Trailing spaces are part of the keyword, so "BUSY" misses "BUSY  ".
const CmCode* by_keyword(std::span<const CmCode> table, CmText keyword) {
  for (const CmCode& row : table) {
    if (Kut_strccmp(row.keyword, keyword) == 0) return &row;
  }
  return nullptr;
}

// First row with the value; where two rows share a value the later one can never be found by
// value.
const CmCode* by_value(std::span<const CmCode> table, int32_t value) {
  for (const CmCode& row : table) {
    if (row.value == value) return &row;
  }
  return nullptr;
}

// Gives an empty view when no row has its default flag set; callers that look up the default then
// search for an empty keyword.
std::string_view default_of(std::span<const CmCode> table) {
  for (const CmCode& row : table) {
    if (row.dflt) return row.keyword;
  }
  return {};
}

int ok_in(std::span<const CmCode> table, CmText keyword) {
  return by_keyword(table, keyword) != nullptr ? 1 : 0;
}

// Both outcomes view text with static storage (a table literal or kUnknown), so the returned view
// outlives the call.
std::string_view keyword_or_unknown(const CmCode* row) {
  return row != nullptr ? std::string_view(row->keyword) : kUnknown;
}

// A null row yields "?" without consulting the resources at all.
std::string_view desc_or_unknown(CmText language, const CmCode* row) {
  return row != nullptr ? res_load_string(language, row->msgid) : kUnknown;
}

const CmLang* lang_by_keyword(CmText keyword) {
  for (const CmLang& row : cm_lang_tbl) {
    if (Kut_strccmp(row.keyword, keyword) == 0) return &row;
  }
  return nullptr;
}

// Value 0 is checked before the table, so no row needs value 0; the six spaces match the width of
// the padded keywords.
std::string_view result_to_str(std::span<const CmCode> table, int32_t value) {
  if (value == 0) return "      ";
  return keyword_or_unknown(by_value(table, value));
}

std::string_view result_to_desc(std::span<const CmCode> table, CmText language,
                                int32_t value) {
  if (value == 0) return "";
  return desc_or_unknown(language, by_value(table, value));
}

// A null keyword gives 0, but an empty string is searched like any keyword and gives -1.
int32_t result_fr_str(std::span<const CmCode> table, const char* keyword) {
  if (keyword == nullptr) return 0;
  const CmCode* row = by_keyword(table, keyword);
  return row != nullptr ? row->value : -1;
}

}  // namespace

std::string_view cm_flow_default() { return default_of(cm_flow_tbl); }
std::string_view cm_spkr_default() { return default_of(cm_spkr_tbl); }
std::string_view cm_prior_default() { return default_of(cm_prior_tbl); }
std::string_view cm_pglen_default() { return default_of(cm_pglen_tbl); }
std::string_view cm_reso_default() { return default_of(cm_reso_tbl); }

// CmLang rows differ from CmCode rows, so default_of cannot be reused here; the result is the
// first row with dflt set.
std::string_view cm_lang_default() {
  for (const CmLang& row : cm_lang_tbl) {
    if (row.dflt) return row.keyword;
  }
  return {};
}

int cm_flow_ok(CmText keyword) { return ok_in(cm_flow_tbl, keyword); }
int cm_spkr_ok(CmText keyword) { return ok_in(cm_spkr_tbl, keyword); }
int cm_prior_ok(CmText keyword) { return ok_in(cm_prior_tbl, keyword); }
int cm_pglen_ok(CmText keyword) { return ok_in(cm_pglen_tbl, keyword); }
int cm_reso_ok(CmText keyword) { return ok_in(cm_reso_tbl, keyword); }
int cm_lang_ok(CmText keyword) { return lang_by_keyword(keyword) != nullptr ? 1 : 0; }

int32_t cm_flow_n2v(CmText keyword) {
  const CmCode* row = by_keyword(cm_flow_tbl, keyword);
  return row != nullptr ? row->value : -1;
}

std::string_view cm_flow_v2n(int32_t value) {
  return keyword_or_unknown(by_value(cm_flow_tbl, value));
}

int32_t cm_spkr_n2v(CmText keyword) {
  const CmCode* row = by_keyword(cm_spkr_tbl, keyword);
  return row != nullptr ? row->value : -1;
}

std::string_view cm_spkr_v2n(int32_t value) {
  return keyword_or_unknown(by_value(cm_spkr_tbl, value));
}

int32_t cm_pglen_size(CmText keyword) {
  const CmCode* row = by_keyword(cm_pglen_tbl, keyword);
  return row != nullptr ? row->value : -1;
}

// Depends on kPrior being sorted by ascending level. Level 35 stops at "m" (40), the first row
// with value >= 35. Levels of 0 or below give "l", since 20 is already at least that.
std::string_view cm_prior_to_str(int32_t level) {
  for (const CmCode& row : cm_prior_tbl) {
    if (row.value >= level) return row.keyword;
  }
  return kUnknown;
}

// Exact match only, unlike cm_prior_to_str: 35 gives "?" here even though it prints as "m".
std::string_view cm_prior_desc(CmText language, int32_t level) {
  return desc_or_unknown(language, by_value(cm_prior_tbl, level));
}

int32_t cm_prior_fr_str(CmText keyword) {
  // An empty keyword is replaced by the default row's keyword; an unknown keyword falls back to 40
  // rather than -1, unlike cm_reso_fr_str.
  const CmCode* row = by_keyword(cm_prior_tbl, keyword.empty() ? cm_prior_default() : keyword);
  return row != nullptr ? row->value : 40;
}

std::string_view cm_reso_to_str(int32_t value) {
  return keyword_or_unknown(by_value(cm_reso_tbl, value));
}

std::string_view cm_reso_desc(CmText language, int32_t value) {
  return desc_or_unknown(language, by_value(cm_reso_tbl, value));
}

int32_t cm_reso_fr_str(CmText keyword) {
  const CmCode* row = by_keyword(cm_reso_tbl, keyword.empty() ? cm_reso_default() : keyword);
  return row != nullptr ? row->value : -1;
}

std::string_view cm_aresult_to_str(int32_t value) { return result_to_str(cm_aresult_tbl, value); }
std::string_view cm_rresult_to_str(int32_t value) { return result_to_str(cm_rresult_tbl, value); }

std::string_view cm_aresult_to_desc(CmText language, int32_t value) {
  return result_to_desc(cm_aresult_tbl, language, value);
}

std::string_view cm_rresult_to_desc(CmText language, int32_t value) {
  return result_to_desc(cm_rresult_tbl, language, value);
}

int32_t cm_aresult_fr_str(const char* keyword) { return result_fr_str(cm_aresult_tbl, keyword); }
int32_t cm_rresult_fr_str(const char* keyword) { return result_fr_str(cm_rresult_tbl, keyword); }

int32_t cm_lang_id(CmText keyword) {
  const CmLang* row = lang_by_keyword(keyword);
  // Unknown keywords fall back to the English id instead of signalling failure.
  return row != nullptr ? row->id : CM_LANG_ENGLISH;
}

// t 0 is replaced by the current time before conversion; the result is copied out of the local
// buffer into the returned string.
std::string cm_lang_tmstr(int32_t id, std::time_t t) {
  if (t < 0) return "<unknown>";
  if (t == 0) t = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return "<unknown>";
  // tm_mon counts from 0, so March is 2 and prints as 03.
  const int month = tm.tm_mon + 1;
  char buf[48];
  // The default branch covers English, PigLatin and any other id, 0 included.
  switch (id) {
    case CM_LANG_FRENCH:
    case CM_LANG_ITALIAN:
    case CM_LANG_SPANISH:
    case CM_LANG_BRITISH:
      std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d", tm.tm_mday, month, tm.tm_hour,
                    tm.tm_min);
      break;
    case CM_LANG_GERMAN:
      std::snprintf(buf, sizeof buf, "%02d.%02d %02d:%02d", tm.tm_mday, month, tm.tm_hour,
                    tm.tm_min);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d", month, tm.tm_mday, tm.tm_hour,
                    tm.tm_min);
      break;
  }
  return buf;
}

// Both masks are zeroed first. On a -1 return from an unknown keyword, any bits set by earlier
// words stay in place. For example, "login:admin" leaves allow at 1.
int cm_authmask_str_to_int(CmText text, int32_t& allow, int32_t& deny) {
  allow = 0;
  deny = 0;
  if (text.empty()) return 0;
  if (text[0] >= '0' && text[0] <= '9') {
    int32_t value = 0;
    // The end pointer is ignored, so parsing stops at the first non-digit ("7x" gives 7). A value
    // too large for int32_t makes from_chars fail and the function return -1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec != std::errc()) return -1;
    allow = value;
    return 0;
  }
  while (!text.empty()) {
    const std::size_t colon = text.find(':');
    std::string_view word = text.substr(0, colon);
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    // Empty items from "::", a leading colon or a trailing colon are skipped.
    if (word.empty()) continue;
    bool denied = false;
    // Only one of "!", "~" or "-" is removed, then one optional "+". So "-+covers" denies bit 4,
    // while "+-covers" leaves "-covers" and fails the lookup.
    if (word[0] == '!' || word[0] == '~' || word[0] == '-') {
      denied = true;
      word.remove_prefix(1);
    }
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    const CmAuthBit* found = nullptr;
    for (const CmAuthBit& row : cm_authmask_tbl) {
      if (Kut_strccmp(row.keyword, word) == 0) {
        found = &row;
        break;
      }
    }
    if (found == nullptr) return -1;
    (denied ? deny : allow) |= found->bit;
  }
  return 0;
}

std::string cm_authmask_int_to_str(int32_t mask) {
  // -1 has every bit set but still prints as "none".
  if (mask == 0 || mask == -1) return "none";
  std::string out;
  // Bits appear in table order, not bit order. Bits with no row are ignored, so a mask of 32 alone
  // gives an empty string rather than "none".
  for (const CmAuthBit& row : cm_authmask_tbl) {
    if ((mask & row.bit) == 0) continue;
    if (!out.empty()) out += ':';
    out += row.keyword;
  }
  return out;
}

const CmAuthBit* cm_authmask_entry(int n) {
  // The negative check comes before the unsigned cast, so -1 cannot wrap into a large index.
  if (n < 0 || static_cast<std::size_t>(n) >= cm_authmask_tbl.size()) return nullptr;
  return &cm_authmask_tbl[static_cast<std::size_t>(n)];
}
