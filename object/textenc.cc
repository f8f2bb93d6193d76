// Embedded files and the 6-bit line codec of the decompose and compose stream.

#include "object/textenc.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "object/qx_internal.h"
#include "util/errno_text.h"

// Null-terminated list of the pair names that frame objects and embedded file sections.
const char* const qx_obj_kwrds[] = {"objbeg", "objend", "filebeg", "filedata", "fileend", nullptr};


// Name and value buffers of a compose reader.
constexpr std::size_t kPairBuf = 256;

// The output length is one count character plus four characters per started group of three bytes.
// For 3 bytes, (3+2)/3 = 1 group gives 1+4 = 5 characters, so out needs 6 with the NUL. At most 63
// bytes are accepted, so the count character n+32 stays at or below 95. An empty span yields the
// single blank that ends a file section.
int qx_encode_str(std::span<const unsigned char> bytes, std::span<char> out) {
  const std::size_t n = bytes.size();
  const std::size_t len = 1 + 4 * ((n + 2) / 3);
  if (n > QX_LINE_MAX_BYTES || out.size() < len + 1) return -1;
  std::size_t o = 0;
  out[o++] = static_cast<char>(n + 32);
  for (std::size_t i = 0; i < n; i += 3) {
    unsigned b0 = bytes[i];
    // Past the end of the input the group is padded with zero bytes; the decoder relies on the
    // count character to drop them again.
    unsigned b1 = i + 1 < n ? bytes[i + 1] : 0;
    unsigned b2 = i + 2 < n ? bytes[i + 2] : 0;
    unsigned group = (b0 << 16) | (b1 << 8) | b2;
    // Example for "abc": the group 0x616263 splits into 24, 22, 9 and 35, which plus 32 give
    // "86)C" after the count character '#'.
    for (int shift = 18; shift >= 0; shift -= 6) {
      out[o++] = static_cast<char>(((group >> shift) & 0x3f) + 32);
    }
  }
  out[o] = '\0';
  return static_cast<int>(o);
}

// A null or empty line decodes to 0 bytes, the same as the blank terminator line, so callers treat
// both as the end of a file.
int qx_decode_str(const char* line, std::span<unsigned char> out) {
  if (line == nullptr || line[0] == '\0') return 0;
  // Masking to six bits keeps every character in 0..63, so the count never exceeds 63 and a '`'
  // decodes to 0 just like a blank.
  auto six = [](char c) { return static_cast<unsigned>((static_cast<unsigned char>(c) - 32) & 0x3f); };
  const std::size_t n = six(line[0]);
  if (out.size() < n) return -1;
  const std::size_t need = 4 * ((n + 2) / 3);
  // Only the characters the count requires are checked; anything after them is ignored.
  if (std::strlen(line + 1) < need) return -1;
  const char* p = line + 1;
  for (std::size_t i = 0; i < n; i += 3, p += 4) {
    unsigned group = (six(p[0]) << 18) | (six(p[1]) << 12) | (six(p[2]) << 6) | six(p[3]);
    out[i] = static_cast<unsigned char>(group >> 16);
    // The padding bytes of the last group are never stored, so out needs room for exactly n bytes.
    if (i + 1 < n) out[i + 1] = static_cast<unsigned char>(group >> 8);
    if (i + 2 < n) out[i + 2] = static_cast<unsigned char>(group);
  }
  return static_cast<int>(n);
}

// Reads the file in 45-byte blocks and sends each block as one line. A short read ends the loop,
// and ferror tells a read failure apart from end of file. A file whose size is a multiple of 45
// takes one more read that returns 0, so only the terminator follows its last full line.
int qx_encode(QxDecompFn callback, void* ctx, const char* path, const char* name) {
  if (path == nullptr) return -1;
  const bool from_stdin = std::strcmp(path, "-") == 0;
  if (name == nullptr || name[0] == '\0') name = from_stdin ? "stdin" : path;

  auto closer = [](std::FILE* f) { std::fclose(f); };
  // The deleter closes only a file opened here; for "-" the pointer stays null and stdin is left
  // open. Every early return closes the file.
  std::unique_ptr<std::FILE, decltype(closer)> owned(nullptr, closer);
  std::FILE* in = stdin;
  if (!from_stdin) {
    owned.reset(std::fopen(path, "rb"));
    if (!owned) return -1;
    in = owned.get();
  }
  // Any non-zero callback result aborts at once with -1; no later pairs are sent.
  if (callback(ctx, "filebeg", name, QX_KIND_FILEBEG) != 0) return -1;
  std::array<unsigned char, QX_LINE_BYTES> block{};
  std::array<char, QX_LINE_BUFSZ> line{};
  for (;;) {
    std::size_t got = std::fread(block.data(), 1, block.size(), in);
    if (got > 0) {
      qx_encode_str(std::span(block.data(), got), line);
      if (callback(ctx, "filedata", line.data(), QX_KIND_FILEDATA) != 0) return -1;
    }
    if (got < block.size()) {
      if (std::ferror(in)) return -1;
      break;
    }
  }
  // The empty span encodes to the single blank that marks the end of the data.
  qx_encode_str({}, line);
  if (callback(ctx, "filedata", line.data(), QX_KIND_FILEDATA) != 0) return -1;
  return callback(ctx, "fileend", name, QX_KIND_FILEEND) != 0 ? -1 : 0;
}

// The part of a path after its last "/".
static std::string_view base_name(std::string_view path) {
  // A trailing slash yields an empty base, which safe_base refuses ("dir/" becomes "").
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name that can only stand for a file directly inside the target directory.
static bool safe_base(std::string_view base) {
  // "." and ".." would name the directory itself or its parent. Control characters, DEL and '/'
  // are refused as well.
  if (base.empty() || base == "." || base == "..") return false;
  for (char c : base) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '/') return false;
  }
  return true;
}

// dir joined with base into out; false when it does not fit.
static bool join(const char* dir, std::string_view base, char* out, std::size_t size) {
  std::string p = dir;
  // A slash is added only when dir lacks one, so "/in" and "/in/" both give "/in/a.tif".
  if (!p.empty() && p.back() != '/') p += '/';
  p += base;
  // The joined path plus its NUL must fit into size bytes.
  if (p.size() >= size) return false;
  std::memcpy(out, p.c_str(), p.size() + 1);
  return true;
}

// Text from the input made fit for a one-line message.
static std::string shown(std::string_view text) {
  // At most 64 characters are quoted, with "..." appended beyond that and control characters
  // replaced by '?'. A tab in "a\tb" shows as "a?b".
  constexpr std::size_t kMax = 64;
  std::string out = "\"";
  for (char c : text.substr(0, kMax)) {
    auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7f ? '?' : c;
  }
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

// Returns -1 so callers can store the message and fail in one statement.
static int fail(std::string& err, std::string message) {
  err = std::move(message);
  return -1;
}

// Reads the next pair into name and value, each kept NUL-terminated.
static bool next_pair(QxReadFn reader, void* ctx, char* name, char* value) {
  // Both buffers are cleared first, so a reader that fails or writes nothing leaves empty strings,
  // not stale text from the previous pair.
  name[0] = value[0] = '\0';
  if (reader(ctx, name, value, 1) == -1) return false;
  // Forcing a NUL into the last byte bounds both strings even when a reader fills all kPairBuf
  // bytes.
  name[kPairBuf - 1] = value[kPairBuf - 1] = '\0';
  return true;
}

static int write_all(int fd, const unsigned char* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, bytes + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, since retrying it would never make progress.
    if (w <= 0) return -1;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

// Writes the decoded lines of a section to fd up to the empty line and checks
// the closing "fileend"; stops at the first pair that does not belong.
static int copy_section(QxReadFn reader, void* ctx, int fd, const std::string& file, std::string& err) {
  char name[kPairBuf], value[kPairBuf];
  // Sized for the largest count a line can declare (63), so any line that passes qx_decode_str
  // fits.
  std::array<unsigned char, QX_LINE_MAX_BYTES> bytes{};
  for (;;) {
    if (!next_pair(reader, ctx, name, value)) return fail(err, "input ends inside file section " + file);
    if (!qx_name_eq(name, "filedata")) {
      return fail(err, "unexpected " + shown(name) + " in file section " + file);
    }
    int n = qx_decode_str(value, bytes);
    if (n < 0) return fail(err, "data line shorter than its byte count in file section " + file);
    // The empty line ends the data. Exactly one more pair must follow, and it must be "fileend";
    // its value is not compared.
    if (n == 0) break;
    if (write_all(fd, bytes.data(), static_cast<std::size_t>(n)) != 0) {
      return fail(err, "cannot write file section " + file + ": " + Kut_errno_text(errno));
    }
  }
  if (!next_pair(reader, ctx, name, value)) return fail(err, "input ends before the end of file section " + file);
  if (!qx_name_eq(name, "fileend")) {
    return fail(err, "file section " + file + " ends with " + shown(name) + " instead of \"fileend\"");
  }
  return 0;
}

char* qx_decode(QxReadFn reader, void* ctx, const char* dir, char* path_out,
                std::size_t path_size, std::string& err) {
  if (dir == nullptr || path_out == nullptr) {
    fail(err, "no directory for a file section");
    return nullptr;
  }
  char name[kPairBuf], value[kPairBuf];
  if (!next_pair(reader, ctx, name, value)) {
    fail(err, "input ends where a file section belongs");
    return nullptr;
  }
  if (!qx_name_eq(name, "filebeg")) {
    fail(err, "file section expected, got " + shown(name));
    return nullptr;
  }
  // Only the base name of the peer's value is used: "/etc/x/../passwd" becomes "passwd" inside
  // dir.
  std::string_view base = base_name(value);
  if (!safe_base(base)) {
    fail(err, "unsafe file name " + shown(value));
    return nullptr;
  }
  if (!join(dir, base, path_out, path_size)) {
    fail(err, "file path too long for " + shown(base));
    return nullptr;
  }

  // With O_CREAT, O_EXCL fails when anything already has the name, including a symlink. That
  // failure happens before any write, and this path never unlinks, so an existing file stays
  // untouched.
  int fd = ::open(path_out, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    fail(err, "cannot create " + shown(path_out) + ": " + Kut_errno_text(errno));
    return nullptr;
  }
  // The quoted section name labels every message copy_section may produce.
  int rc = copy_section(reader, ctx, fd, shown(value), err);
  // A close error is reported only if copying succeeded, so the first error's message is the one
  // kept.
  if (::close(fd) != 0 && rc == 0) rc = fail(err, "cannot write " + shown(path_out) + ": " + Kut_errno_text(errno));
  if (rc != 0) {
    ::unlink(path_out);
    return nullptr;
  }
  return path_out;
}

char* qx_decode(QxReadFn reader, void* ctx, const char* dir, char* path_out,
                std::size_t path_size) {
  std::string err;
  return qx_decode(reader, ctx, dir, path_out, path_size, err);
}

int qx_compose_file(QxReadFn reader, void* ctx, const char* dir, char* path,
                    std::size_t path_size, std::string& err) {
  if (dir == nullptr || dir[0] == '\0' || path == nullptr) return 0;
  // The section is decoded into a 4096-byte local buffer first, because the caller's path buffer
  // may be smaller than the decoded path.
  if (std::strcmp(path, "*") == 0) {
    std::array<char, 4096> local{};
    if (qx_decode(reader, ctx, dir, local.data(), local.size(), err) == nullptr) return -1;
    const std::size_t len = std::strlen(local.data());
    // When the decoded path does not fit the caller's buffer, the file already written is removed
    // before failing.
    if (len >= path_size) {
      ::unlink(local.data());
      return fail(err, "file path too long for " + shown(local.data()));
    }
    std::memcpy(path, local.data(), len + 1);
    return 0;
  }
  std::string_view p = path;
  constexpr std::string_view kSpool = "$NETSPOOL/";
  // Values outside the spool prefix, and values with a deeper directory part, are left unchanged
  // and return 0.
  if (p.substr(0, kSpool.size()) != kSpool) return 0;
  std::string base(p.substr(kSpool.size()));
  if (base.find('/') != std::string::npos) return 0;  // a deeper directory part
  if (!safe_base(base)) return fail(err, "unsafe file name " + shown(path));
  return join(dir, base, path, path_size) ? 0 : fail(err, "file path too long for " + shown(base));
}

int qx_compose_file(QxReadFn reader, void* ctx, const char* dir, char* path,
                    std::size_t path_size) {
  std::string err;
  return qx_compose_file(reader, ctx, dir, path, path_size, err);
}

int qx_compose_skip(QxReadFn reader, void* ctx, const char* /*name*/, const char* value,
                    std::string& err) {
  // For a value without the "obj-" prefix nothing is read from the reader.
  if (value == nullptr || std::strncmp(value, "obj-", 4) != 0) return 0;
  char n[kPairBuf], v[kPairBuf];
  // The nested object opens with its own "objbeg".
  if (!next_pair(reader, ctx, n, v)) return fail(err, "input ends before nested object " + shown(value));
  if (!qx_name_eq(n, "objbeg")) {
    return fail(err, "nested object " + shown(value) + " begins with " + shown(n) + " instead of \"objbeg\"");
  }
  // The opening "objbeg" has been consumed, so depth starts at 1. Pairs other than objbeg and
  // objend are read and dropped. For objbeg, objptr, objbeg, objend, objend the depth goes 1, 1,
  // 2, 1, 0, and reading stops right after the balancing "objend".
  int depth = 1;
  while (depth > 0) {
    if (!next_pair(reader, ctx, n, v)) return fail(err, "input ends inside nested object " + shown(value));
    if (qx_name_eq(n, "objbeg")) {
      ++depth;
    } else if (qx_name_eq(n, "objend")) {
      --depth;
    }
  }
  return 0;
}

int qx_compose_skip(QxReadFn reader, void* ctx, const char* name, const char* value) {
  std::string err;
  return qx_compose_skip(reader, ctx, name, value, err);
}
