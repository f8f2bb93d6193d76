// Writing lines: which lines go where, the prefix, wrapping, limits, hex
// dumps, separators.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "log/utlog_internal.h"

namespace {

bool shares(int category, std::uint32_t flags) {
  // UTLOG_NOCAT passes every filter; otherwise the bits must overlap, so category 0x2 passes with
  // flags 0x3 but not with 0x1.
  return category == UTLOG_NOCAT || (static_cast<std::uint32_t>(category) & flags) != 0;
}

bool goes_to_log(const Utlog& L, int category) {
  // After a failed write nothing goes to the file until the next open clears UTLOG_WFAIL.
  if (!utlog_open_now(L) || (L.sysflags & UTLOG_WFAIL)) return false;
  // Without UTLOG_CKF every line goes to the file; with it, only categories that share bits with
  // the user flags.
  return !(L.sysflags & UTLOG_CKF) || shares(category, L.usrflags);
}

bool goes_to_ckp(const Utlog& L, int category) {
  if (!L.ckp_active || L.ckp_fd < 0) return false;
  return !(L.sysflags & UTLOG_CKF) || shares(category, L.ckpflags);
}

void strip_trailing_space(std::string& s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
}

// The line as written: with UTLOG_WRP one longer than the line length goes
// on over further lines, each after the prefix with ">" as its last
// character (or straight on without a prefix).
std::string lay_out(const Utlog& L, const std::string& line, std::size_t prefix_len) {
  const std::size_t len = static_cast<std::size_t>(L.line_len);
  if (!(L.sysflags & UTLOG_WRP) || line.size() <= len) return line + '\n';
  // The continuation prefix ends in '>' where the prefix ends in the space of ": ".
  std::string cont = line.substr(0, prefix_len);
  if (!cont.empty()) cont.back() = '>';
  std::string out = line.substr(0, len) + '\n';
  std::string_view rest = std::string_view(line).substr(len);
  // When the prefix is as long as the line length or longer, the rest of the line goes out on a
  // single continuation line.
  const std::size_t room = len > cont.size() ? len - cont.size() : rest.size();
  while (rest.size() > room) {
    out.append(cont).append(rest.substr(0, room)).append("\n");
    rest.remove_prefix(room);
  }
  out.append(cont).append(rest).append("\n");
  return out;
}

std::string format(const char* fmt, va_list ap) {
  va_list again;
  va_copy(again, ap);
  // The first call only measures and uses up ap, so the copy feeds the second call; an empty
  // result or a format error gives empty text.
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  std::string text;
  if (n > 0) {
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, again);
    text.assign(buf.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  return text;
}

}  // namespace

int utlog_emit(Utlog& L, int category, std::string_view text, UtlogLine kind) {
  // A separator right after another separator is dropped before any hook runs.
  if (kind == UtlogLine::sep && L.sep_written) return 0;
  const bool hook = L.output_hook.fn && !L.output_hook.busy;
  // An output hook sees the line even when neither the file nor the checkpoint takes it.
  if (!hook && !goes_to_log(L, category) && !goes_to_ckp(L, category)) return 0;
  if (hook) category = utlog_call_output(L, category, text);

  const std::string prefix = kind == UtlogLine::nl ? std::string() : utlog_prefix(L, category, utlog_now(L));
  // Hex lines start no cycle, so a dump is never split across two files.
  if (kind != UtlogLine::hex) utlog_check_cycle(L);
  // The destinations are checked again, because a cycle may have changed the target or failed.
  const bool to_log = goes_to_log(L, category);
  const bool to_ckp = goes_to_ckp(L, category);
  if (!to_log && !to_ckp) return 0;

  std::string line = prefix;
  if (kind == UtlogLine::sep) {
    const int room = L.line_len - static_cast<int>(prefix.size());
    // The separator fills the room after the prefix, with at least one character; a length of 20
    // with no prefix gives 20 of them.
    line.append(static_cast<std::size_t>(std::max(room, 1)), text.empty() ? '-' : text[0]);
  } else {
    line += text;
  }
  strip_trailing_space(line);
  const std::string out = lay_out(L, line, prefix.size());

  int rc = 0;
  if (to_log) {
    const bool written = std::fwrite(out.data(), 1, out.size(), L.out) == out.size();
    // A failed write or flush sets UTLOG_WFAIL, so later lines skip the file, and leaves the line
    // and size counts as they were.
    if (!written || ((L.sysflags & UTLOG_FLS) && std::fflush(L.out) != 0)) {
      const int err = errno;
      L.sysflags |= UTLOG_WFAIL;
      utlog_call_error(L, err);
      rc = -1;
    } else {
      ++L.lines;
      L.size += static_cast<std::int64_t>(out.size());
    }
    // Only lines meant for the file change sep_written, failed ones included; checkpoint-only
    // lines leave it alone.
    L.sep_written = kind == UtlogLine::sep;
  }
  if (to_ckp) utlog_ckp_write(L, out);
  return rc;
}

int utlog_write_var(Utlog* log, int category, const char* fmt, va_list ap) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return utlog_emit(L, category, format(fmt ? fmt : "", ap), UtlogLine::text);
}

int utlog_write_fmt(Utlog* log, int category, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int rc = utlog_write_var(log, category, fmt, ap);
  va_end(ap);
  return rc;
}

int utlog_write_str(Utlog* log, int category, std::string_view text) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  return utlog_emit(L, category, text, UtlogLine::text);
}

int utlog_write_hex(Utlog* log, int category, std::span<const unsigned char> bytes, std::size_t offset) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  constexpr std::size_t kPerLine = 16;
  int rc = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kPerLine) {
    char line[96];
    // The offset is added to each line's position and printed as 8 hex digits.
    int n = std::snprintf(line, sizeof line, "%08zx  ", offset + at);
    std::string chars;
    for (std::size_t i = 0; i < kPerLine; ++i) {
      // An extra space after the eighth byte splits each line into two groups of 8.
      const char* gap = i == 7 ? "  " : " ";
      if (at + i < bytes.size()) {
        const unsigned char b = bytes[at + i];
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02x%s", b, gap);
        chars += std::isprint(b) ? static_cast<char>(b) : '.';
      } else {
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "  %s", gap);
      }
    }
    // One failed line makes the result -1, but the remaining lines are still written.
    if (utlog_emit(L, category, std::string(line) + " " + chars, UtlogLine::hex) != 0) rc = -1;
  }
  return rc;
}

int utlog_write_sep(Utlog* log, int category, char c) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  const char ch = c == '\0' ? '-' : c;
  return utlog_emit(L, category, std::string_view(&ch, 1), UtlogLine::sep);
}

int utlog_write_nl(Utlog* log) {
  Utlog& L = utlog_ref(log);
  UtlogLock guard(L.lock);
  // UTLOG_NOCAT passes every filter, and an nl line gets no prefix.
  return utlog_emit(L, UTLOG_NOCAT, {}, UtlogLine::nl);
}
