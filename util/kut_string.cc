/*
 * Case-insensitive comparisons, a wild-card matcher and a quote-aware field splitter, plus small
 * in-place edits. Every comparison reads characters through lower_at, which lowers only ASCII A to
 * Z and gives 0 past the end, so a string compares below a longer string that starts with it.
 * Kut_awk_s runs a Splitter field by field from the start of the string and collects text only for
 * the requested field; Kut_awk, Kut_make_str_list and Kut_substr build on it.
 */
#include "util/kut_string.h"

#include <algorithm>

namespace {

int lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// The character at i, or 0 past the end, lowered.
int lower_at(std::string_view s, std::size_t i) {
  return i < s.size() ? lower(static_cast<unsigned char>(s[i])) : 0;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_skipped(char c) { return is_space(c) || c == '-' || c == '_'; }

// A non-zero difference for a failed match whose characters may be equal.
int mismatch(int p, int t) { return p != t ? p - t : 1; }

}  // namespace

int Kut_strccmp(std::string_view a, std::string_view b) {
  for (std::size_t i = 0;; ++i) {
    int ca = lower_at(a, i);
    int cb = lower_at(b, i);
    // Past both ends both sides read 0, so the loop ends; "ab" against "abc" returns 0 - 'c'.
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

int Kut_strccmpc(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && is_skipped(a[i])) ++i;
    while (j < b.size() && is_skipped(b[j])) ++j;
    // Both indexes have already passed their skipped characters, so "-list-" and "LIST" reach
    // their ends together and compare equal.
    int ca = lower_at(a, i);
    int cb = lower_at(b, j);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
    ++i;
    ++j;
  }
}

int Kut_strccmpn(std::string_view a, std::string_view b) {
  // Only the length of a bounds the loop; a shorter b reads 0, so "server" against "ser" gives 'v'
  // - 0.
  for (std::size_t i = 0; i < a.size(); ++i) {
    int ca = lower_at(a, i);
    int cb = lower_at(b, i);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

int Kut_strwcmp(std::string_view pattern, std::string_view text) {
  std::size_t t = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p, ++t) {
    char pc = pattern[p];
    if (pc == '*') return 0;
    // This is tested after "*", so "*" matches even a used-up text; any other pattern character
    // left returns its lowered value, so "?" fails against "".
    if (t >= text.size()) return lower(static_cast<unsigned char>(pc));
    int tc = lower_at(text, t);
    if (pc == '?') continue;
    if (pc == '[') {
      std::size_t close = pattern.find(']', p + 1);
      if (close == std::string_view::npos) continue;  // matches any one character
      std::string_view set = pattern.substr(p + 1, close - p - 1);
      bool hit = std::any_of(set.begin(), set.end(),
                             [tc](char s) { return lower(static_cast<unsigned char>(s)) == tc; });
      if (!hit) return mismatch('[', tc);
      // The loop's ++p then steps past "]", and ++t past the one text character the set matched.
      p = close;
      continue;
    }
    int lc = lower(static_cast<unsigned char>(pc));
    if (lc != tc) return lc - tc;
  }
  // 0 only when the text is used up as well; "abc" against "abcd" gives -'d'.
  return -lower_at(text, t);
}

void Kut_strcpyz(std::span<char> dst, std::string_view src) {
  if (dst.empty()) return;
  std::size_t n = std::min(src.size(), dst.size() - 1);
  std::copy_n(src.begin(), n, dst.begin());
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), '\0');
}

void Kut_strip(std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && is_space(s[end - 1])) --end;
  s.resize(end);
}

void Kut_strupper(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

int Kut_is_all_digits(std::string_view s) {
  if (s.empty()) return 0;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) ? 1 : 0;
}

namespace {

struct Splitter {
  std::string_view str;
  std::string_view delims;
  bool white;  // the set splits on any white space

  bool is_delim(char c) const {
    return (white && is_space(c)) || delims.find(c) != std::string_view::npos;
  }

  std::size_t skip_space(std::size_t i) const {
    while (i < str.size() && is_space(str[i])) ++i;
    return i;
  }

  // Reads the field starting at pos into out; returns the offset of the
  // character that ended it (str.size() at the end).
  std::size_t read_field(std::size_t pos, std::string* out) const {
    char quote = 0;
    std::size_t i = pos;
    while (i < str.size()) {
      char c = str[i];
      // A backslash and the next character are copied and passed together, so that character
      // neither closes a quote nor ends the field; a backslash that is the last character of str
      // is handled as an ordinary character.
      if (c == '\\' && i + 1 < str.size()) {
        if (out) out->append(str.substr(i, 2));
        i += 2;
        continue;
      }
      // Inside a quote only the same quote character closes it; the quote characters that open and
      // close are not copied.
      if (quote) {
        if (c == quote) {
          quote = 0;
        } else if (out) {
          out->push_back(c);
        }
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (is_delim(c)) {
        break;
      } else if (out) {
        out->push_back(c);
      }
      ++i;
    }
    return i;
  }

  // The offset after the delimiter at end: past it and the white space that
  // follows; after white space also past one non-white delimiter. *hard tells
  // whether a non-white delimiter was passed, which opens a field even at the
  // end of the string.
  std::size_t after_delim(std::size_t end, bool* hard) const {
    *hard = !is_space(str[end]);
    // Callers pass end < str.size(). With " =;" and "key = value", field 0 ends at the blank, the
    // blank is skipped, the "=" is passed as well, and i lands on "value".
    std::size_t i = skip_space(end + 1);
    if (!*hard && i < str.size() && is_delim(str[i])) {
      *hard = true;
      i = skip_space(i + 1);
    }
    return i;
  }
};

}  // namespace

std::optional<std::string> Kut_awk_s(std::string_view str, int n, std::string_view delims,
                                     std::size_t* next, char* ended) {
  if (n < 0) return std::nullopt;
  // An empty set, or a set holding white space or a zero byte, splits on runs of white space.
  bool white = delims.empty() ||
               std::any_of(delims.begin(), delims.end(), [](char c) { return is_space(c) || c == '\0'; });
  Splitter sp{str, delims, white};
  std::size_t pos = sp.skip_space(0);
  bool hard = false;  // the field was opened by a non-white delimiter
  for (int field = 0;; ++field) {
    // No field starts at the end of the string unless a non-white delimiter opened it: "a," has an
    // empty field 1 but no field 2.
    if (pos >= str.size() && !hard) return std::nullopt;
    std::string out;
    std::size_t end = sp.read_field(pos, field == n ? &out : nullptr);
    if (field == n) {
      Kut_strip(out);
      if (next) *next = end < str.size() ? sp.after_delim(end, &hard) : str.size();
      if (ended) *ended = end < str.size() ? str[end] : '\0';
      return out;
    }
    if (end >= str.size()) return std::nullopt;
    pos = sp.after_delim(end, &hard);
  }
}

std::optional<std::string> Kut_awk(std::string_view str, int n, char delim) {
  if (delim == '\0') return Kut_awk_s(str, n, std::string_view());
  return Kut_awk_s(str, n, std::string_view(&delim, 1));
}

int Kut_substr(std::string_view str, std::string_view word, char delim) {
  for (const std::string& field : Kut_make_str_list(str, delim)) {
    if (Kut_strccmp(field, word) == 0) return 1;
  }
  return 0;
}

std::vector<std::string> Kut_make_str_list(std::string_view str, char delim) {
  std::vector<std::string> fields;
  // Fields 0, 1, 2 and so on are requested until one is missing; each call scans str again from
  // its start.
  for (int n = 0;; ++n) {
    std::optional<std::string> field = Kut_awk(str, n, delim);
    if (!field) break;
    fields.push_back(std::move(*field));
  }
  return fields;
}
