// Compiling a cron schedule: normalising the text into five fields and an
// action, checking each field's syntax, and filling the tables of allowed
// values.

#include "util/kut_cron.h"

#include <cstdarg>
#include <cstdio>
#include <span>
#include <vector>

namespace {

constexpr int kFields = 5;

// Name and bounds of each field, in field order.
struct FieldDef {
  const char* name;
  int lo;
  int hi;
};
constexpr FieldDef kFieldDefs[kFields] = {
    {"minutes", 0, 59}, {"hours", 0, 23}, {"days", 1, 31}, {"months", 1, 12}, {"week days", 0, 6},
};

// Numbers are read up to this value; anything larger is out of every field's
// bounds anyway.
constexpr int kNumberCap = 999999999;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int fail(std::string& err, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int fail(std::string& err, const char* fmt, ...) {
  char buf[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  err = buf;
  return -1;
}

// Splits text into the five fields (missing ones "*") and the action text.
int normalise(std::string_view text, std::vector<std::string>& fields, std::string& action,
              std::string& err) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i == text.size()) return fail(err, "empty string");

  std::string cur;
  // The last separator was a colon (or there was none yet): an empty field
  // ended by a colon here stands for "*".
  bool after_colon = true;
  for (; i < text.size() && fields.size() < kFields; ++i) {
    const char c = text[i];
    if (!is_blank(c) && c != ':') {
      cur += c;
      continue;
    }
    if (!cur.empty()) {
      fields.push_back(std::move(cur));
      cur.clear();
      after_colon = c == ':';
    } else if (c == ':') {
      if (after_colon) fields.emplace_back("*");
      after_colon = true;
    }
  }
  if (!cur.empty()) fields.push_back(std::move(cur));
  while (fields.size() < kFields) fields.emplace_back("*");

  // The action: runs of blanks become one space, none at either end.
  bool gap = false;
  for (; i < text.size(); ++i) {
    if (is_blank(text[i])) {
      gap = !action.empty();
      continue;
    }
    if (gap) action += ' ';
    gap = false;
    action += text[i];
  }
  return 0;
}

// The character-by-character check of field number num (1 to 5).
int check_syntax(std::string_view f, int num, std::string& err) {
  bool step_number = false;  // the number being read was introduced by "!"
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    const char prev = i > 0 ? f[i - 1] : '\0';
    const char next = i + 1 < f.size() ? f[i + 1] : '\0';
    switch (c) {
      case '*':
        if (i > 0) return fail(err, "chars before '*' in field %d", num);
        if (i + 1 < f.size()) return fail(err, "chars after '*' in field %d", num);
        break;
      case '!':
        if (!is_digit(next)) return fail(err, "non-digit follows '!' in field %d", num);
        step_number = true;
        break;
      case ',':
        if (!is_digit(prev)) return fail(err, "non-digit precedes ',' in field %d", num);
        if (!is_digit(next) && next != '!') return fail(err, "non-digit follows ',' in field %d", num);
        step_number = false;
        break;
      case '-':
        if (!is_digit(prev)) return fail(err, "non-digit precedes '-' in field %d", num);
        if (step_number) return fail(err, "'-' follows ! num in field %d", num);
        if (!is_digit(next)) return fail(err, "non-digit follows '-' in field %d", num);
        break;
      default:
        if (!is_digit(c)) return fail(err, "invalid char '%c' in field %d", c, num);
        break;
    }
  }
  return 0;
}

// Reads a decimal number at f[i]; false when there is no digit.
bool read_number(std::string_view f, std::size_t& i, int& value) {
  if (i >= f.size() || !is_digit(f[i])) return false;
  value = 0;
  for (; i < f.size() && is_digit(f[i]); ++i) {
    value = value > kNumberCap / 10 ? kNumberCap : value * 10 + (f[i] - '0');
  }
  return true;
}

// Fills the allowed values of one field; set[v - lo] stands for the value v.
int parse_field(std::string_view f, const FieldDef& def, std::span<bool> set, bool& wild,
                std::string& err) {
  if (f == "*") {
    for (bool& b : set) b = true;
    wild = true;
    return 0;
  }
  std::size_t i = 0;
  for (;;) {
    const bool step = i < f.size() && f[i] == '!';
    if (step) ++i;
    int a = 0;
    if (!read_number(f, i, a)) return fail(err, "invalid digit in %s field", def.name);
    // A step of zero selects nothing sensible and is refused like any other
    // value out of bounds.
    if (a < def.lo || a > def.hi || (step && a == 0)) {
      return fail(err, "invalid value %d in %s field", a, def.name);
    }
    if (step) {
      for (int v = def.lo; v <= def.hi; v += a) set[static_cast<std::size_t>(v - def.lo)] = true;
    } else if (i < f.size() && f[i] == '-') {
      ++i;
      int b = 0;
      if (!read_number(f, i, b)) return fail(err, "invalid digit in %s field", def.name);
      if (b < def.lo || b > def.hi) return fail(err, "invalid value %d in %s field", b, def.name);
      if (b <= a) return fail(err, "invalid range %d-%d in %s field", a, b, def.name);
      for (int v = a; v <= b; ++v) set[static_cast<std::size_t>(v - def.lo)] = true;
    } else {
      set[static_cast<std::size_t>(a - def.lo)] = true;
    }
    if (i == f.size()) return 0;
    if (f[i] != ',') return fail(err, "invalid character in %s field", def.name);
    ++i;
  }
}

}  // namespace

int Kut_cron_compile(KutCron& cron, std::string_view text, std::string& err) {
  cron = KutCron{};
  std::vector<std::string> fields;
  std::string action;
  if (normalise(text, fields, action, err) != 0) return -1;

  std::string flds;
  for (const std::string& f : fields) {
    if (!flds.empty()) flds += ' ';
    flds += f;
  }
  if (flds.size() >= KUT_CRON_TEXT_MAX) return fail(err, "time fields too long");
  if (action.size() >= KUT_CRON_TEXT_MAX) return fail(err, "action too long");

  for (int n = 0; n < kFields; ++n) {
    if (check_syntax(fields[static_cast<std::size_t>(n)], n + 1, err) != 0) return -1;
  }
  const std::span<bool> sets[kFields] = {cron.minutes, cron.hours, cron.days, cron.months,
                                         cron.wdays};
  for (std::size_t n = 0; n < kFields; ++n) {
    if (parse_field(fields[n], kFieldDefs[n], sets[n], cron.wild[n], err) != 0) {
      cron = KutCron{};
      return -1;
    }
  }
  cron.flds = std::move(flds);
  cron.what = std::move(action);
  cron.marker = KUT_CRON_MARKER;
  return 0;
}

int Kut_cron_compile(KutCron& cron, std::string_view text) {
  std::string err;
  return Kut_cron_compile(cron, text, err);
}

const std::string& Kut_cron_flds(const KutCron& cron) {
  static const std::string empty;
  return cron.marker == KUT_CRON_MARKER ? cron.flds : empty;
}

const std::string& Kut_cron_what(const KutCron& cron) {
  static const std::string empty;
  return cron.marker == KUT_CRON_MARKER ? cron.what : empty;
}
