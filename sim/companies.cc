// Company directory trees of the simulated server.

#include "sim/companies.h"

#include <filesystem>
#include <system_error>

#include "common/cm_path.h"
#include "util/kut_path.h"

namespace {

namespace fs = std::filesystem;

// The limit counts the terminating NUL, so names of at most 63 characters pass; a 64-character
// name fails the size check.
constexpr std::size_t kNameMax = 64;  // compname holds 63 characters
constexpr const char* kUsersDir = "faxq";

// The match is exact and case-sensitive, so a directory whose name differs only in case counts as
// not named and may be removed.
bool named(const SimObjs& companies, std::string_view name) {
  for (const TqxPtr& c : companies) {
    if (sim_text(c.get(), "compname") == name) return true;
  }
  return false;
}

// True when dir holds nothing but empty directories.
bool only_empty_dirs(const fs::path& dir) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_directory(ec) || e.is_symlink(ec) || !fs::is_empty(e.path(), ec)) return false;
  }
  // A directory that cannot be listed leaves ec set and gives false, so the caller keeps a tree it
  // cannot read.
  return !ec;
}

}  // namespace

bool sim_company_name_ok(std::string_view name) {
  if (name.empty() || name.size() >= kNameMax || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes below 0x20 and 0x7f are control characters; bytes above 0x7f pass, so UTF-8 names are
    // accepted.
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string sim_company_dir(const std::string& home, std::string_view name) {
  return Kut_joinpath(cm_path_company_dir(home), std::string(name));
}

int sim_companies_mirror(const std::string& home, const SimObjs& companies, std::string& err) {
  for (const TqxPtr& c : companies) {
    const std::string name = sim_text(c.get(), "compname");
    // An invalid name is skipped rather than failing the whole mirror, and no directory is made
    // for it.
    if (!sim_company_name_ok(name)) continue;
    // Making the faxq path also makes the company directory above it.
    if (Kut_make_dir_path(Kut_joinpath(sim_company_dir(home, name), kUsersDir), 0775, err) != 0) return -1;
  }
  std::error_code ec;
  const fs::path root = cm_path_company_dir(home);
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    // Only real directories that no company names are candidates; symlinks and plain files are
    // left alone.
    if (!e.is_directory(ec) || e.is_symlink(ec) || named(companies, name)) continue;
    const fs::path users = e.path() / kUsersDir;
    if (fs::exists(users, ec) && !only_empty_dirs(users)) continue;
    // Together with the faxq check, a tree is removed only when every entry in it, faxq included,
    // is an empty directory.
    if (!only_empty_dirs(e.path())) continue;
    fs::remove_all(e.path(), ec);
    // Any removal error stops the pass with the path in err; trees removed earlier in the loop
    // stay removed.
    if (ec) {
      err = "cannot remove " + e.path().string() + ": " + ec.message();
      return -1;
    }
  }
  return 0;
}

bool sim_company_in_use(const std::string& home, std::string_view name) {
  std::error_code ec;
  const fs::path dir = sim_company_dir(home, name);
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    // Any entry other than faxq, or a faxq that is not an empty directory, marks the company as in
    // use. A missing or unreadable tree counts as not in use, because the loop never runs.
    if (e.path().filename() != kUsersDir || !e.is_directory(ec) || !fs::is_empty(e.path(), ec)) return true;
  }
  return false;
}
