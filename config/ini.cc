/*
 * Reads INI text into tables of sections and entries, edits those tables, and writes them back.
 * cfg_read_tbl checks that a path names a regular file within the size limit, then hands the
 * stream to cfg_read_stream. cfg_read_stream pulls bounded lines with next_line and passes each to
 * parse_line, which adds to the table through a TableIndex, so repeated sections and entries merge
 * in place in time linear in the file. The edit functions do plain linear lookups with the same
 * cut, case-blind names. Writing formats the table with cfg_format_tbl, which quotes or refuses
 * whatever would not read back, and replaces the file through a temporary that is renamed into
 * place.
 */
#include "config/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "util/errno_text.h"
#include "util/kut_path.h"
#include "util/kut_string.h"

namespace {

// Once fdopen has succeeded, fclose here also closes the descriptor, so cfg_read_tbl must not
// close fd itself after that point.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Includes '\r', so trimming also drops the carriage return from lines of a CRLF file.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The same quote mark must open and close a text of at least two characters: "\"a\"" and "'a'"
// count as quoted, while "\"a'" and a lone "\"" do not.
bool quoted(std::string_view s) { return s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]; }

std::string_view unquote(std::string_view s) { return quoted(s) ? s.substr(1, s.size() - 2) : s; }

// Names are kept to CFG_NAMELEN characters.
std::string_view cut(std::string_view name) { return name.substr(0, std::min(name.size(), CFG_NAMELEN)); }

// A section or instance name as stored: cut, and without surrounding blanks,
// which a header cannot hold.
std::string_view header_part(std::string_view name) { return trim(cut(trim(name))); }

// The stored name of a section: "TELQOR" is "COMMON".
std::string_view section_name(std::string_view name) {
  // header_part trims before cutting, so leading blanks do not use up the 23 characters. It trims
  // again after cutting, so a cut that ends in a blank loses that blank: "abcdefghijklmnopqrstuv
  // wxyz" becomes the 22 characters before its space.
  name = header_part(name);
  return Kut_strccmp(name, "TELQOR") == 0 ? std::string_view("COMMON") : name;
}

// Both sides are cut first, so two names that agree in their first CFG_NAMELEN characters count as
// the same name.
bool same_name(std::string_view a, std::string_view b) { return Kut_strccmp(cut(a), cut(b)) == 0; }

// A process-wide limit, checked against st_size in cfg_read_tbl before reading and against the
// running byte count in next_line during reading.
std::size_t g_max_file_size = CFG_MAX_FILE_SIZE;

// A name as the index knows it: cut and lowered as same_name compares.
std::string fold(std::string_view name) {
  // The key is cut before lowering, so names that agree in their first CFG_NAMELEN characters
  // share one key; only ASCII A to Z is lowered.
  std::string key(cut(name));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// The index of a table being read, beside the kept file order: sections by
// name and instance, and each section's entries by name, so that reading a
// file takes time in proportion to its size.
class TableIndex {
 public:
  // Stores pointers and iterators into tbl. These stay valid because std::list never moves its
  // elements, but the index must not be used after the table is cleared.
  explicit TableIndex(CfgTbl& tbl) : tbl_(tbl) {}

  // cfg_add_obj, found through the index.
  CfgSection& section(std::string_view name, std::string_view instance) {
    std::string key = fold(section_name(name));
    // '\n' never occurs in a line from next_line, so as a separator it keeps any two different
    // name and instance pairs from giving the same key.
    key += '\n';
    key += fold(header_part(instance));
    // The lookup and the insertion of a null slot are one hash operation; the slot is filled once
    // the section has been appended.
    auto [it, added] = sections_.try_emplace(std::move(key), nullptr);
    if (added) {
      // Appending keeps file order: a section met again later, as "[COMMON]" after "[TELQOR]",
      // keeps its first position.
      tbl_.push_back(CfgSection{std::string(section_name(name)), std::string(header_part(instance)), {}});
      it->second = &tbl_.back();
    }
    return *it->second;
  }

  // cfg_add_ent with a value, found through the index.
  void entry(CfgSection& section, std::string_view name, std::string_view value) {
    // Entries are indexed per section address, which stays fixed while the list grows.
    auto& entries = entries_[&section];
    auto [it, added] = entries.try_emplace(fold(name), section.entries.end());
    if (added) {
      section.entries.push_back(CfgEnt{std::string(cut(name)), std::string(value), std::nullopt});
      it->second = std::prev(section.entries.end());
    } else {
      // A repeated name keeps its first spelling and position but takes the newest value: "Key7=v"
      // followed by "KEY7=again" leaves one entry, Key7, with the value "again".
      it->second->value = std::string(value);
    }
  }

 private:
  CfgTbl& tbl_;
  std::unordered_map<std::string, CfgSection*> sections_;
  std::unordered_map<const CfgSection*, std::unordered_map<std::string, CfgList::iterator>> entries_;
};

// Parses one line into the table. false when the line is not INI syntax.
bool parse_line(std::string_view line, TableIndex& index, CfgSection*& current) {
  line = trim(line);
  if (line.empty() || line[0] == '#' || line[0] == ';') return true;
  if (line[0] == '[') {
    // Anything after the first ']' is ignored, so "[COMMON] trailing text" opens COMMON. A ']'
    // inside a name therefore cannot be read back.
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view inner = line.substr(1, close - 1);
    // Only the first ':' splits the header, so an instance may itself contain ':'. A header with
    // no colon has an empty instance.
    std::size_t colon = inner.find(':');
    std::string_view name = trim(inner.substr(0, colon));
    std::string_view instance = colon == std::string_view::npos ? std::string_view() : trim(inner.substr(colon + 1));
    current = &index.section(name, instance);
    return true;
  }
  // An entry that appears before any header has no section to go into, so it stops the reading.
  if (current == nullptr) return false;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  // The line is already trimmed, so "name =  " also ends at '=' and neither adds the entry nor
  // changes one that exists.
  if (eq + 1 == line.size()) return true;  // "name=" carries nothing
  // Trimming happens before unquoting, so quotes are the only way for blanks at either end to
  // survive: "\" a \"" gives " a ".
  std::string_view name = unquote(trim(line.substr(0, eq)));
  std::string_view value = unquote(trim(line.substr(eq + 1)));
  // One leading '!' is dropped after unquoting; format_entry writes an extra '!' to make up for
  // it.
  if (!value.empty() && value[0] == '!') value.remove_prefix(1);
  index.entry(*current, name, value);
  return true;
}

enum class LineRead { line, end, too_long, too_big };

// Reads the next line, without its line feed, into `line`, which never holds
// more than CFG_LINELEN + 1 bytes: a line longer than that is reported as
// soon as that is known, without the rest of it being read. `total` counts
// the bytes read from the stream, which may not pass the file size limit.
LineRead next_line(std::FILE* in, std::string& line, std::size_t& total) {
  line.clear();
  bool any = false;
  for (int c; (c = getc_unlocked(in)) != EOF;) {
    any = true;
    // Every byte counts, line feeds included. With a limit of 8, the twelve bytes
    // "[a]\nx=1\ny=2\n" fail on the ninth byte, although no line is long.
    if (++total > g_max_file_size) return LineRead::too_big;
    if (c == '\n') return LineRead::line;
    line.push_back(static_cast<char>(c));
    // Stops once CFG_LINELEN + 1 bytes are held, so "x=" plus 1048 characters (1050 in all) is too
    // long, and the rest of a huge line is never read.
    if (line.size() > CFG_LINELEN) return LineRead::too_long;
  }
  // A last line without a line feed still counts; only a call that reads no byte at all reports
  // the end.
  return any ? LineRead::line : LineRead::end;
}

CfgReadResult unreadable(int error) {
  CfgReadResult result;
  result.end = CfgReadEnd::unreadable;
  result.error = error;
  return result;
}

}  // namespace

std::size_t cfg_max_file_size() { return g_max_file_size; }

void cfg_set_max_file_size(std::size_t bytes) { g_max_file_size = bytes > 0 ? bytes : CFG_MAX_FILE_SIZE; }

CfgReadResult cfg_read_tbl(const std::string& path, CfgTbl& tbl) {
  // The table is cleared first, so every early return below leaves it empty rather than holding
  // the caller's old contents.
  tbl.clear();
  // Without blocking: opening a FIFO for reading would wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT means missing; any other failure to open is reported as unreadable.
    if (errno == ENOENT) {
      CfgReadResult result;
      result.end = CfgReadEnd::missing;
      result.error = errno;
      return result;
    }
    return unreadable(errno);
  }
  struct stat st;
  int problem = 0;
  if (::fstat(fd, &st) != 0) {
    problem = errno;
  } else if (S_ISDIR(st.st_mode)) {
    problem = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    problem = EINVAL;  // a FIFO, device or socket is no INI file
  } else if (static_cast<std::uintmax_t>(st.st_size) > g_max_file_size) {
    problem = EFBIG;
  } else {
    int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored for the reads, because O_NONBLOCK was needed only to keep open
    // from waiting.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) problem = errno;
  }
  FilePtr in(problem == 0 ? ::fdopen(fd, "r") : nullptr);
  if (!in) {
    // A failed check already holds its error number; only a failed fdopen takes errno here.
    if (problem == 0) problem = errno;
    ::close(fd);
    return unreadable(problem);
  }
  return cfg_read_stream(in.get(), tbl);
}

CfgReadResult cfg_read_stream(std::FILE* in, CfgTbl& tbl) {
  tbl.clear();
  CfgReadResult result;
  CfgSection* current = nullptr;
  // The index lives only for this call; edits made later with cfg_add_obj or cfg_add_ent use
  // linear lookups.
  TableIndex index(tbl);
  std::string line;
  line.reserve(CFG_LINELEN + 1);
  std::size_t total = 0;
  // errno is cleared so that its value after the loop can be laid to the stream; if ferror is set
  // while errno is still 0, the result is EIO.
  errno = 0;
  for (;;) {
    LineRead got = next_line(in, line, total);
    if (got == LineRead::end) break;
    if (got == LineRead::too_big) {
      // Unlike a stopped read, going past the size limit throws away everything already parsed.
      tbl.clear();
      return unreadable(EFBIG);
    }
    ++result.line;
    // An over-long line or one with a zero byte cannot be kept exactly.
    bool fits = got == LineRead::line && line.find('\0') == std::string::npos;
    if (!fits || !parse_line(line, index, current)) {
      result.end = CfgReadEnd::stopped;
      return result;
    }
  }
  if (std::ferror(in)) return unreadable(errno ? errno : EIO);
  // A complete read reports no line number.
  result.line = 0;
  return result;
}

CfgTbl cfg_load_tbl(const std::string& path) {
  CfgTbl tbl;
  // The result is dropped. A missing or unreadable file gives an empty table; a stopped read gives
  // the sections built before the stop.
  cfg_read_tbl(path, tbl);
  return tbl;
}

CfgSection* cfg_find_obj(CfgTbl& tbl, std::string_view name, std::string_view instance) {
  // The search is linear. The instance is trimmed and cut the way a stored instance was before the
  // two are compared.
  std::string_view want = section_name(name);
  for (CfgSection& s : tbl) {
    if (same_name(s.name, want) && same_name(s.instance, header_part(instance))) return &s;
  }
  return nullptr;
}

const CfgSection* cfg_find_obj(const CfgTbl& tbl, std::string_view name, std::string_view instance) {
  return cfg_find_obj(const_cast<CfgTbl&>(tbl), name, instance);
}

CfgSection& cfg_add_obj(CfgTbl& tbl, std::string_view name, std::string_view instance) {
  if (CfgSection* s = cfg_find_obj(tbl, name, instance)) return *s;
  // A new section is stored under its canonical name, so a later search by "TELQOR", or by a
  // longer name, matches it.
  tbl.push_back(CfgSection{std::string(section_name(name)), std::string(header_part(instance)), {}});
  return tbl.back();
}

CfgEnt* cfg_find_ent(CfgSection& section, std::string_view name) {
  for (CfgEnt& e : section.entries) {
    if (same_name(e.name, name)) return &e;
  }
  return nullptr;
}

const CfgEnt* cfg_find_ent(const CfgSection& section, std::string_view name) {
  return cfg_find_ent(const_cast<CfgSection&>(section), name);
}

int cfg_add_ent(CfgSection& section, std::string_view name, std::optional<std::string_view> value) {
  auto it = std::find_if(section.entries.begin(), section.entries.end(),
                         [name](const CfgEnt& e) { return same_name(e.name, name); });
  // With no value the entry is removed if it is present; an absent name is not an error.
  if (!value) {
    if (it != section.entries.end()) section.entries.erase(it);
    return 0;
  }
  if (it != section.entries.end()) {
    it->value = std::string(*value);
  } else {
    // Only the name is cut. The value is stored whole, and its length is checked only when it is
    // written.
    section.entries.push_back(CfgEnt{std::string(cut(name)), std::string(*value), std::nullopt});
  }
  return 0;
}

CfgTbl& cfg_add_entry(CfgTbl& tbl, std::string_view name, std::string_view instance, std::string_view entry,
                      std::optional<std::string_view> value) {
  cfg_add_ent(cfg_add_obj(tbl, name, instance), entry, value);
  return tbl;
}

CfgTbl& cfg_del_object(CfgTbl& tbl, std::string_view name, std::string_view instance) {
  std::string_view want = section_name(name);
  tbl.remove_if([&](const CfgSection& s) {
    // An empty instance matches every instance; "tty1" matches only that instance, after trimming
    // and cutting.
    return same_name(s.name, want) && (instance.empty() || same_name(s.instance, header_part(instance)));
  });
  return tbl;
}

namespace {

// The explicit length of 2 keeps the zero byte in the set. A zero byte is refused because
// cfg_read_stream stops at any line that holds one.
bool has_line_break(std::string_view s) { return s.find_first_of(std::string_view("\n\0", 2)) != s.npos; }

bool needs_quotes(std::string_view s) {
  // Quotes are needed exactly when reading would change the text: a blank at either end would be
  // trimmed, and "'single'" would lose its quotes.
  return !s.empty() && (is_blank(s.front()) || is_blank(s.back()) || quoted(s));
}

// The text of a name or value as written, so that reading gives it back.
std::string quote(std::string_view s) {
  if (!needs_quotes(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

bool format_header(const CfgSection& s, std::string& out, std::string& err) {
  auto bad = [](std::string_view n, bool instance) {
    // An instance may contain ':'. A blank at either end, a ']' or a line break would read back
    // differently.
    return has_line_break(n) || n.find(']') != n.npos || (!instance && n.find(':') != n.npos) || trim(n) != n;
  };
  if (bad(s.name, false) || bad(s.instance, true)) {
    err = "Section name cannot be written: " + s.name;
    return false;
  }
  out += s.instance.empty() ? "[" + s.name + "]\n" : "[" + s.name + ":" + s.instance + "]\n";
  return true;
}

bool format_entry(const CfgEnt& e, std::string& out, std::string& err) {
  if (e.name.find('=') != std::string::npos || has_line_break(e.name) ||
      (e.value && has_line_break(*e.value))) {
    err = "Entry cannot be written: " + e.name;
    return false;
  }
  // A name starting with '#', ';' or '[' would turn the line into a comment or a header, so it is
  // quoted even where quote would leave it bare.
  bool protect = !e.name.empty() && (e.name[0] == '#' || e.name[0] == ';' || e.name[0] == '[');
  std::string line = protect ? "\"" + e.name + "\"" : quote(e.name);
  line += '=';
  // "name=" alone is skipped on reading, so an empty value has to be written as "\"\"". For
  // example, "! both " is written as "\"!! both \"", and reading it trims, unquotes and drops one
  // '!'.
  if (e.value && e.value->empty()) {
    line += "\"\"";
  } else if (e.value) {
    // A leading "!" is dropped on reading, so one more keeps it.
    line += quote((*e.value)[0] == '!' ? "!" + *e.value : *e.value);
  }
  // The check covers the finished line, added quotes and '!' included: name "k" with a
  // 1048-character value makes 1050 and is refused.
  if (line.size() > CFG_LINELEN) {
    err = "Entry too long: " + e.name;
    return false;
  }
  out += line + '\n';
  return true;
}

}  // namespace

std::optional<std::string> cfg_format_tbl(const CfgTbl& tbl, std::string& err) {
  std::string out;
  bool first = true;
  for (const CfgSection& s : tbl) {
    if (s.entries.empty()) continue;
    if (!first) out += '\n';
    first = false;
    // The first section or entry that cannot be written ends formatting with err set; no partial
    // text is returned.
    if (!format_header(s, out, err)) return std::nullopt;
    for (const CfgEnt& e : s.entries) {
      if (!format_entry(e, out, err)) return std::nullopt;
    }
  }
  return out;
}

namespace {

int fail(std::string& err, int errnum) {
  err = Kut_errno_text(errnum);
  return -1;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    // A short write carries on from where it stopped and EINTR retries; any other failure, or a
    // write of nothing, gives up.
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file beside the target, removed again unless it was renamed into place.
struct TempFile {
  std::string path;
  int fd = -1;
  bool placed = false;
  // Runs on every early return of write_atomically: it closes the descriptor if still open and
  // removes the temporary unless rename succeeded.
  ~TempFile() {
    if (fd >= 0) close(fd);
    if (!placed && !path.empty()) unlink(path.c_str());
  }
};

int write_atomically(const std::string& path, std::string_view text, std::string& err) {
  std::string target = path;
  struct stat st;
  // lstat looks at the link itself. If realpath fails, the link path stays the target, and the
  // rename replaces the link.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link names, not the link.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (real) target = real.get();
  }
  std::string dir = Kut_dirname(target);
  if (dir != "." && Kut_make_dir_path(dir, 0775, err) != 0) return -1;
  mode_t mode;
  if (stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is set and restored at once; with umask 022 a
    // new file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  TempFile tmp;
  // The temporary lies in the target's own directory, so the rename stays on one file system.
  tmp.path = target + ".XXXXXX";
  tmp.fd = mkstemp(tmp.path.data());
  if (tmp.fd < 0) {
    int e = errno;
    // The path is cleared so the destructor does not unlink the template name, which mkstemp never
    // created.
    tmp.path.clear();
    return fail(err, e);
  }
  // mkstemp creates the file with mode 0600, so the mode chosen above has to be set explicitly.
  if (fchmod(tmp.fd, mode) != 0) return fail(err, errno);
  struct stat dst;
  if (stat(dir.c_str(), &dst) == 0 && fchown(tmp.fd, dst.st_uid, dst.st_gid) != 0) {
    errno = 0;  // only a privileged caller may give the file away
  }
  // The fsync comes before the rename, so the target name never points at data that has not yet
  // reached the disk.
  if (!write_all(tmp.fd, text) || fsync(tmp.fd) != 0) return fail(err, errno);
  int fd = tmp.fd;
  // fd is taken out of tmp before close, so the destructor never closes it a second time, even
  // when close fails.
  tmp.fd = -1;
  if (close(fd) != 0) return fail(err, errno);
  if (rename(tmp.path.c_str(), target.c_str()) != 0) return fail(err, errno);
  tmp.placed = true;
  // Syncing the directory makes the rename itself durable. A failure here is not reported, because
  // the file is already in place.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

}  // namespace

int cfg_save_tbl(const CfgTbl& tbl, const std::string& path, std::string& err) {
  std::optional<std::string> text = cfg_format_tbl(tbl, err);
  if (!text) return -1;
  // Standard output gets the text as it is, with no temporary and no rename.
  if (path == "-") {
    if (std::fwrite(text->data(), 1, text->size(), stdout) != text->size() || std::fflush(stdout) != 0) {
      return fail(err, errno);
    }
    return 0;
  }
  return write_atomically(path, *text, err);
}
