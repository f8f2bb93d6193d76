/*
 * Keeps one trace level and one trace file for each side, read and write, as function statics.
 * tcp_rd_debug and tcp_wr_debug set the level and open or close "<dir>/rdNNNNN.dbg" or
 * "wrNNNNN.dbg", named by the process id. tcp_trace writes timestamped event lines, and
 * tcp_trace_data writes a dump of raw bytes. Both do nothing while the level is 0 or no file is
 * open, and flush after each write.
 */
#include "net/tcp_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "net/tcp_util.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

struct TraceState {
  int level = 0;
  std::unique_ptr<FILE, FileCloser> file;
};

// Any side other than read maps to the write state.
TraceState& state(TraceSide side) {
  static TraceState read_side;
  static TraceState write_side;
  return side == TraceSide::read ? read_side : write_side;
}

// Opens `path` for appending without following a link. Only a plain file that
// belongs to us and has a single name is accepted; its mode is narrowed to
// 0600 if it was wider.
std::unique_ptr<FILE, FileCloser> open_trace_file(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link at `path`. The checks below reject anything but a regular
  // file owned by the effective user with one link.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st;
  bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
  if (ours && (st.st_mode & 07777) != 0600) ours = ::fchmod(fd, 0600) == 0;
  FILE* f = ours ? ::fdopen(fd, "a") : nullptr;
  // The descriptor is closed on rejection or when fdopen fails, so none is left open.
  if (f == nullptr) ::close(fd);
  return std::unique_ptr<FILE, FileCloser>(f);
}

// Level 0 closes the file. A nonzero level while the file is open only changes the level. If the
// file cannot be opened, the level drops to 0 and that is returned, so the caller sees tracing is
// off.
int set_level(TraceSide side, int level, const std::string& dir) {
  TraceState& st = state(side);
  if (level == 0) {
    st.file.reset();
  } else if (!st.file) {
    const char* form = side == TraceSide::read ? "%s/rd%05d.dbg" : "%s/wr%05d.dbg";
    st.file = open_trace_file(tcp_fmt(form, dir.c_str(), static_cast<int>(::getpid())));
    if (!st.file) level = 0;
  }
  st.level = level;
  return level;
}

// Only tab, line feed, carriage return and backslash are escaped, so each level-1 dump stays on
// one line; other bytes pass through unchanged.
void put_escaped(std::string& out, std::span<const char> bytes) {
  for (char c : bytes) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

}  // namespace

int tcp_rd_debug(int level, const std::string& dir) { return set_level(TraceSide::read, level, dir); }
int tcp_wr_debug(int level, const std::string& dir) { return set_level(TraceSide::write, level, dir); }

int tcp_trace_level(TraceSide side) { return state(side).level; }

void tcp_trace(TraceSide side, std::string_view event) {
  TraceState& st = state(side);
  if (st.level == 0 || !st.file) return;
  // %.*s prints the view by its length, since it need not be terminated.
  std::fprintf(st.file.get(), "======= %s %.*s\n", tcp_timestr().c_str(), static_cast<int>(event.size()), event.data());
  std::fflush(st.file.get());
}

void tcp_trace_data(TraceSide side, std::span<const char> bytes) {
  TraceState& st = state(side);
  if (st.level == 0 || !st.file) return;
  tcp_debug(st.file.get(), st.level, bytes);
  std::fflush(st.file.get());
}

std::string tcp_timestr() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  return tcp_fmt("%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                 tm.tm_min, tm.tm_sec);
}

// Level 1 gives one escaped line. From 64 bytes on, it shows the first 32 and the last 33 around
// "...": for 100 bytes, bytes 0–31, then "...", then 67–99. Any other level gives a hex dump with
// 16 bytes per line, a 6-digit hex offset, groups of 4, a padded last line and a printable-ASCII
// column.
std::string tcp_dump(int level, std::span<const char> bytes) {
  std::string out;
  if (level == 1) {
    if (bytes.size() >= 64) {
      put_escaped(out, bytes.first(32));
      out += "...";
      put_escaped(out, bytes.last(33));
    } else {
      put_escaped(out, bytes);
    }
    out += '\n';
    return out;
  }
  for (size_t off = 0; off < bytes.size(); off += 16) {
    std::span<const char> line = bytes.subspan(off, std::min<size_t>(16, bytes.size() - off));
    out += tcp_fmt("%06zx ", off);
    std::string text;
    for (size_t i = 0; i < 16; ++i) {
      if (i > 0 && i % 4 == 0) out += ' ';
      if (i < line.size()) {
        auto b = static_cast<unsigned char>(line[i]);
        out += tcp_fmt("%02x", b);
        text += (b >= 0x20 && b < 0x7f) ? static_cast<char>(b) : '.';
      } else {
        out += "  ";
      }
    }
    out += "  ";
    out += text;
    out += '\n';
  }
  return out;
}

void tcp_debug(FILE* stream, int level, std::span<const char> bytes) {
  std::string text = tcp_dump(level, bytes);
  std::fwrite(text.data(), 1, text.size(), stream);
}
