// Formats, templates and header texts.

#include <cctype>
#include <ctime>
#include <optional>

#include "common/cm_codes.h"
#include "common/flddsp.h"
#include "common/flddsp_internal.h"
#include "object/tqx_cached.h"

using namespace flddsp;

namespace {

// The longest directive argument, strftime result and template tag name.
constexpr std::size_t kArgMax = 511;
// The buffer holds kTimeTextMax characters plus the terminator; a longer strftime result gives 0,
// so the directive shows nothing.
constexpr std::size_t kTimeTextMax = 127;
constexpr std::size_t kTplNameMax = 31;

// Only ASCII digits count, since callers turn each one into a number by subtracting '0'.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The n-th comma-separated word of text, or "".
std::string_view nth_word(std::string_view text, int n) {
  // Each pass drops one word and its comma: for "w0,w1,w2" and n 1, the second pass returns "w1".
  // A negative n, or one past the last word, gives an empty text.
  for (int i = 0;; ++i) {
    std::size_t comma = text.find(',');
    if (i == n) return text.substr(0, comma);
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
}

// Pads or cuts text to exactly width characters.
std::string fit(std::string text, std::size_t width, bool left, bool zero) {
  if (text.size() < width) {
    std::size_t pad = width - text.size();
    // Zero padding applies only to right-aligned text; left-aligned text is padded with spaces
    // after it.
    if (left) {
      text.append(pad, ' ');
    } else {
      text.insert(0, pad, zero ? '0' : ' ');
    }
  } else if (text.size() > width) {
    // Cutting keeps the start when left-aligned and the end otherwise, so "abcdefgh" cut to 5
    // gives "abcde" or "defgh".
    text = left ? text.substr(0, width) : text.substr(text.size() - width);
  }
  return text;
}

// The text of one directive, or nothing when the letter does not suit the
// entry's type.
std::optional<std::string> directive(char letter, const TqxObj* obj, const TqxObj* entry,
                                     const std::optional<std::string>& arg, int32_t language) {
  // The field's text is read once whatever the letter; each case either checks the entry's type or
  // passes the text through.
  int32_t type = Tqx_Cached_Get_I32(entry, "tgtype", TYP_ENUM);
  std::string text;
  cm_fld_get_field(obj, entry, text);
  switch (letter) {
    case 's':
      return text;
    case 'd':
      if (type != TYP_WORD && type != TYP_LONG) return std::nullopt;
      return text;
    case 'b':
    case 'B': {
      if (type != TYP_BOOL) return std::nullopt;
      if (!arg) {
        if (letter == 'B') {
          for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
      }
      // Any result but 1 counts as off. Off takes the second word, or nothing when the argument
      // has only one.
      bool on = Tqx_Str_To_Bool(text.c_str()) == 1;
      if (on) return std::string(nth_word(*arg, 0));
      return std::string(arg->find(',') == std::string::npos ? "" : nth_word(*arg, 1));
    }
    case 'E': {
      if (type != TYP_ENUM) return std::nullopt;
      int32_t code = Tqx_Str_To_Enum(text.c_str());
      // The low byte of the code picks the word, and unset (-1) picks the first; for low byte 3,
      // "w0,w1,w2,w3" gives "w3", and too few words give an empty text.
      if (arg) return std::string(nth_word(*arg, code == -1 ? 0 : code & 0xff));
      if (code == -1) return std::string("unset");
      std::string_view name = Tqx_Enum_To_Str(code);
      // Longer names lose their first four characters, so "typ-enum" shows as "enum"; shorter
      // names give an empty text.
      return std::string(name.size() > 4 ? name.substr(4) : std::string_view());
    }
    case 'T': {
      if (type != TYP_TIME) return std::nullopt;
      int32_t t = local_to_time(text);
      if (t == -1) return std::string("-unset-");
      if (!arg) return cm_lang_tmstr(language, t);
      std::time_t tt = t == 0 ? std::time(nullptr) : t;
      std::tm tm{};
      localtime_r(&tt, &tm);
      char out[kTimeTextMax + 1];
      // An empty argument, or a result longer than the buffer, leaves n at 0.
      std::size_t n = arg->empty() ? 0 : std::strftime(out, sizeof out, arg->c_str(), &tm);
      return std::string(out, n);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Walks the format once, copying text and giving each % directive the next entry of list in order.
// It stops once buf reaches CM_FLD_LINE_MAX, and always returns 0.
int cm_fld_obj_to_fmt(std::string& buf, const TqxObj* obj, const TqxObj* list,
                      std::string_view format, int32_t language) {
  buf.clear();
  TqxItems entries(list);
  auto next = entries.begin();
  std::size_t i = 0;
  const std::size_t n = format.size();
  while (i < n && buf.size() < CM_FLD_LINE_MAX) {
    char c = format[i];
    if (c == '\\') {
      // A trailing lone backslash is kept. Any escaped character other than n, r and t stands for
      // itself, so "\x" gives "x".
      if (i + 1 == n) {
        put(buf, c);
        break;
      }
      char e = format[i + 1];
      put(buf, e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
      i += 2;
      continue;
    }
    if (c != '%' || i + 1 == n) {
      put(buf, c);
      ++i;
      continue;
    }
    if (format[i + 1] == '%') {
      put(buf, '%');
      i += 2;
      continue;
    }
    // With no entries left, the % is copied and the rest of the directive follows as plain text:
    // "%s %s" with one tag gives "fax1 %s".
    if (!(next != entries.end())) {
      put(buf, '%');
      ++i;
      continue;
    }
    // The entry is taken before parsing, so a malformed or mismatched directive still uses it up.
    const TqxObj* entry = *next;
    ++next;

    std::size_t j = i + 1;
    bool left = false;
    if (format[j] == '-' || format[j] == '+') left = format[j++] == '-';
    std::size_t width = 0;
    bool zero = false;
    bool dot = false;
    bool bad = false;
    std::optional<std::string> arg;
    while (j < n) {
      char d = format[j];
      if (is_digit(d)) {
        if (!dot) {
          // A leading 0 asks for zero padding. Digits after the dot change nothing, so "%5.2s" is
          // width 5 and "%.9s" shows the whole text. The clamp stops a huge width from
          // overflowing.
          if (d == '0' && width == 0) zero = true;
          width = std::min<std::size_t>(width * 10 + (d - '0'), CM_FLD_LINE_MAX);
        }
        ++j;
      } else if (d == '.' && !dot) {
        dot = true;
        ++j;
      } else if (d == '(') {
        std::size_t close = format.find(')', j + 1);
        if (close == std::string_view::npos) {
          bad = true;
          break;
        }
        // The argument runs to the first ')' and is cut to kArgMax characters; a later argument
        // replaces an earlier one.
        arg = std::string(format.substr(j + 1, std::min(close - j - 1, kArgMax)));
        j = close + 1;
      } else {
        break;
      }
    }
    // A bad directive shows a star, and parsing resumes at the character that stopped it: "%5!"
    // gives "*!" and "%(abc" gives "*(abc".
    if (bad || j == n || !std::isalpha(static_cast<unsigned char>(format[j]))) {
      put(buf, '*');
      i = j;
      continue;
    }
    std::optional<std::string> text = directive(format[j], obj, entry, arg, language);
    i = j + 1;
    if (!text) {
      put(buf, '*');
      continue;
    }
    put(buf, width == 0 ? *text : fit(std::move(*text), width, left, zero));
  }
  return 0;
}

// Replaces each ${name,spec:default} that has a later '}'; "${dst" stays as written. Returns -1
// with an empty buf when list is null, else 0.
int cm_fld_obj_to_tpl(std::string& buf, const TqxObj* obj, const TqxObj* list,
                      std::string_view tpl) {
  buf.clear();
  if (list == nullptr) return -1;
  std::size_t i = 0;
  const std::size_t n = tpl.size();
  std::string value;
  while (i < n && buf.size() < CM_FLD_LINE_MAX) {
    std::size_t close = std::string_view::npos;
    if (tpl[i] == '$' && i + 1 < n && tpl[i + 1] == '{') close = tpl.find('}', i + 2);
    if (close == std::string_view::npos) {
      put(buf, tpl[i++]);
      continue;
    }
    std::string_view ref = tpl.substr(i + 2, close - i - 2);
    i = close + 1;

    std::size_t k = 0;
    while (k < ref.size() && is_alnum(ref[k])) ++k;
    std::string_view name = ref.substr(0, k);
    std::size_t width = 0, prec = 0;
    bool left = false, zero = false, in_prec = false;
    // '-' left-aligns, '.' sends later digits to the precision, a leading 0 asks for zero padding,
    // and other characters are skipped up to ':'.
    if (k < ref.size() && ref[k] == ',') {
      for (++k; k < ref.size() && ref[k] != ':'; ++k) {
        char c = ref[k];
        if (c == '-') {
          left = true;
        } else if (c == '.') {
          in_prec = true;
        } else if (is_digit(c)) {
          std::size_t& num = in_prec ? prec : width;
          if (c == '0' && !in_prec && width == 0) zero = true;
          num = std::min<std::size_t>(num * 10 + (c - '0'), CM_FLD_LINE_MAX);
        }
      }
    }
    std::optional<std::string_view> dflt;
    if (k < ref.size() && ref[k] == ':') dflt = ref.substr(k + 1);

    const TqxObj* entry = name.size() <= kTplNameMax ? cm_fld_find(list, name) : nullptr;
    if (entry != nullptr) {
      cm_fld_get_field(obj, entry, value);
      // An empty or "-1" field counts as unset and takes the default when one is given.
      if ((value.empty() || value == "-1") && dflt) value = *dflt;
    } else {
      value = dflt.value_or("");
    }

    // A precision fixes the length exactly. "${dsc,10.3}" on "abcdefgh" gives "fgh", and
    // "${dsc,2.5}" gives "defgh" because width 2 does not limit precision 5.
    if (prec > 0 && (width == 0 || width > prec)) width = prec;
    if (width == 0) {
      put(buf, value);
      continue;
    }
    // A width alone only cuts and never pads: "${dst,10}" on "fax1" gives "fax1", while
    // "${dst,.10}" pads it to ten characters.
    std::size_t len = prec > 0 ? prec : std::min(width, value.size());
    put(buf, fit(value, len, left, zero));
  }
  return 0;
}

// Expands %d and %% first, then turns escapes, including \f, into characters. Since escapes come
// second, a backslash just before %d drops itself and leaves the page number. put keeps the output
// within the line limit.
std::string cm_fld_header_text(std::string_view header, int page) {
  // Only "%d" and "%%" are directives; a header is never a printf format.
  std::string expanded;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == '%' && i + 1 < header.size() && header[i + 1] == 'd') {
      expanded += std::to_string(page);
      ++i;
    } else if (header[i] == '%' && i + 1 < header.size() && header[i + 1] == '%') {
      expanded += '%';
      ++i;
    } else {
      expanded += header[i];
    }
  }
  std::string out;
  for (std::size_t i = 0; i < expanded.size(); ++i) {
    char c = expanded[i];
    if (c == '\\' && i + 1 < expanded.size()) {
      char e = expanded[++i];
      c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 'f' ? '\f' : e;
    }
    put(out, c);
  }
  return out;
}
