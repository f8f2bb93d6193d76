// Cover page files of the simulated server.

#include "sim/covers.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/cm_path.h"
#include "sim/stores.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

namespace {

namespace fs = std::filesystem;

// Cover files are recognised by this suffix, and SimCover names are stored without it.
constexpr std::string_view kExt = ".cvr";

// The sample's cover pages: the owner ("" for the system), the name and the
// text. memo has line ends that a repair mends; oldstyle cannot be repaired.
struct SampleCover {
  const char* user;
  const char* name;
  const char* text;
};
// sim_covers_init writes these in this order; an empty user selects the system directory through
// sim_cover_dir.
constexpr SampleCover kSample[] = {
    {"", "memo", "Internal memo\r\nTo: @to@\r\nFrom: @From@"},
    {"", "oldstyle", "Cover page of the old server\n@TO@ @FROM\n"},
    {"", "standard", "Standard cover page\n@TO@ @FROM@ @DATE@\n"},
    {"", "urgent", "Urgent cover page\nURGENT @TO@\n"},
    {"alice", "offer", "Sales offer\nDear @TO@,\nplease find our offer attached.\n"},
    {"alice", "personal", "Alice Archer, personal\n@TO@\n"},
    {"bob", "notes", "Notes from Bob\n@TO@ @DATE@\n"},
};

// Reads the whole file in binary so line ends reach the caller unchanged; sim_cover_repair
// compares the result byte for byte.
int read_file(const std::string& path, std::string& text, std::string& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot read " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return 0;
}

// Drops a trailing CR, so memo's CRLF description shows without it; an unreadable file gives an
// empty description.
std::string first_line(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void add_dir(std::vector<SimCover>& out, const std::string& dir, int32_t type) {
  if (dir.empty()) return;
  std::vector<SimCover> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string file = e.path().filename().string();
    // The size check rejects a bare ".cvr", so every stripped name is non-empty; hidden files and
    // non-regular entries are skipped.
    if (!e.is_regular_file(ec) || file.size() <= kExt.size() || !file.ends_with(kExt) || file[0] == '.') continue;
    const std::string path = e.path().string();
    found.push_back({file.substr(0, file.size() - kExt.size()), first_line(path), type, path});
  }
  // Each directory is sorted on its own before it is appended, so system pages stay ahead of the
  // user's even when a user's name sorts earlier.
  std::sort(found.begin(), found.end(), [](const SimCover& a, const SimCover& b) { return a.name < b.name; });
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

std::string sim_cover_dir(const std::string& home, std::string_view user) {
  return user.empty() ? cm_path_covers_dir(home) : cm_path_ucvr_dir(home, std::string(user));
}

std::vector<SimCover> sim_covers(const std::string& home, std::string_view user) {
  std::vector<SimCover> out;
  add_dir(out, cm_path_covers_dir(home), SIM_CVR_SYSTEM);
  // A user's directory that cannot be listed adds nothing, because add_dir ignores iterator
  // errors.
  if (!user.empty()) add_dir(out, cm_path_ucvr_dir(home, std::string(user)), SIM_CVR_OWN);
  return out;
}

int sim_cover_repair(const std::string& path, std::string_view name, std::string& err) {
  std::string text;
  if (read_file(path, text, err) != 0) return -1;
  std::string fixed;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // CRLF becomes LF here, and a missing final newline is added because every kept line is
    // written back with one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number > 1) {
      // The page: tags between pairs of "@", upper-cased.
      if (std::count(line.begin(), line.end(), '@') % 2 != 0) {
        err = "Cover page " + std::string(name) + " is damaged: unterminated tag on line " + std::to_string(number);
        return -1;
      }
      bool in_tag = false;
      for (char& c : line) {
        // The flag flips on each "@", so letters between an opening and a closing "@" are
        // upper-cased: memo's "@to@" becomes "@TO@" and "@From@" becomes "@FROM@".
        if (c == '@') in_tag = !in_tag;
        if (in_tag && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    fixed += line + "\n";
  }
  // An empty file has no lines; it is refused rather than rewritten.
  if (fixed.empty()) {
    err = "Cover page " + std::string(name) + " is empty";
    return -1;
  }
  // The file is rewritten only when the repaired text differs, so a page already in form is never
  // touched.
  return fixed == text ? 0 : sim_write_file(path, fixed, err);
}

int sim_covers_init(const std::string& home, std::string& err) {
  for (const SampleCover& c : kSample) {
    const std::string dir = sim_cover_dir(home, c.user);
    if (Kut_make_dir_path(dir, 0775, err) != 0) return -1;
    if (sim_write_file(Kut_joinpath(dir, std::string(c.name) + std::string(kExt)), c.text, err) != 0) return -1;
  }
  return 0;
}
