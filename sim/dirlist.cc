/*
 * Builds a listing of a real directory inside a server installation as an obj-nblk. sim_dir_list
 * checks the sort key and resolves the path, refusing any path whose canonical form lies outside
 * the canonical installation. A Lister then walks the directory with lstat. For each directory it
 * appends an obj-dblk holding its sorted obj-fblk entries, and when recursive it descends, in
 * pre-order, into subdirectories on the same device. The Lister's entry count and totals span the
 * whole walk. The summary is completed from the Lister's totals, the mount point and statvfs.
 */
#include "sim/dirlist.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "common/cm_path.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

namespace {

namespace fs = std::filesystem;

// The scratch directories of the server's requests (spool/temp/tqxsim-*).
constexpr std::string_view kScratchPrefix = "tqxsim-";

// Saturates instead of wrapping: a size of 5000000000 becomes 2147483647.
int32_t clamp32(long long v) { return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

struct Entry {
  std::string name;
  std::string link;
  std::string owner;
  std::string group;
  int32_t ftype = 0;
  int32_t perms = 0;
  long long bytes = 0;
  long long kblocks = 0;
  int32_t ctime = 0;
  int32_t atime = 0;
  int32_t mtime = 0;
  dev_t dev = 0;
};

// Codes for the fblk's ftype. 6 is never produced, and any other kind of file gives 0. Entries
// come from lstat, so a symbolic link gives 8 rather than its target's kind.
int32_t ftype_of(mode_t mode) {
  if (S_ISREG(mode)) return 1;
  if (S_ISDIR(mode)) return 2;
  if (S_ISCHR(mode)) return 3;
  if (S_ISBLK(mode)) return 4;
  if (S_ISFIFO(mode)) return 5;
  if (S_ISSOCK(mode)) return 7;
  if (S_ISLNK(mode)) return 8;
  return 0;
}

std::string owner_name(uid_t uid) {
  passwd pw{};
  passwd* found = nullptr;
  char buf[1024];
  // Names are cut to 31 characters. A failed lookup, or a record too large for the 1024-byte
  // buffer, falls back to the numeric id.
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found != nullptr) return std::string(pw.pw_name).substr(0, 31);
  return std::to_string(uid);
}

std::string group_name(gid_t gid) {
  group gr{};
  group* found = nullptr;
  char buf[1024];
  if (getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found != nullptr) return std::string(gr.gr_name).substr(0, 31);
  return std::to_string(gid);
}

Entry entry_of(const std::string& name, const std::string& path, const struct stat& sb) {
  Entry e;
  e.name = name;
  e.owner = owner_name(sb.st_uid);
  e.group = group_name(sb.st_gid);
  e.ftype = ftype_of(sb.st_mode);
  // Keeps the set-user-id, set-group-id and sticky bits along with the permission bits.
  e.perms = static_cast<int32_t>(sb.st_mode & 07777);
  e.bytes = sb.st_size;
  // st_blocks counts 512-byte units, so halving it gives kilobytes.
  e.kblocks = sb.st_blocks / 2;
  e.ctime = clamp32(sb.st_ctime);
  e.atime = clamp32(sb.st_atime);
  e.mtime = clamp32(sb.st_mtime);
  e.dev = sb.st_dev;
  if (S_ISLNK(sb.st_mode)) {
    char target[PATH_MAX];
    // readlink does not terminate what it writes, so the target is taken by its returned length.
    // Failure or an empty result leaves link empty.
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0) e.link.assign(target, static_cast<std::size_t>(n));
  }
  return e;
}

std::string extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Text after the last dot. A name with no dot, or whose only dot is its first character
  // (".profile"), has none, so "a.tar.gz" gives "gz".
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

void sort_entries(std::vector<Entry>& entries, int32_t key, bool descending) {
  auto by = [key](const Entry& e) {
    long long number = 0;
    std::string text;
    switch (key) {
      case SIM_DIR_BY_EXT: text = extension(e.name); break;
      case SIM_DIR_BY_SIZE: number = e.bytes; break;
      case SIM_DIR_BY_CTIME: number = e.ctime; break;
      case SIM_DIR_BY_ATIME: number = e.atime; break;
      case SIM_DIR_BY_MTIME: number = e.mtime; break;
      case SIM_DIR_BY_OWNER: text = e.owner; break;
      case SIM_DIR_BY_GROUP: text = e.group; break;
      default: break;
    }
    // Compares (number, text, name), so ties fall back to the name. SIM_DIR_BY_NAME leaves number
    // and text equal for every entry, so entries sort by name alone.
    return std::make_tuple(number, text, e.name);
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return by(a) < by(b); });
  // The whole order is reversed, so with SIM_DIR_DESCENDING ties by name come out in descending
  // order as well.
  if (descending) std::reverse(entries.begin(), entries.end());
}

void set_text(TqxObj* obj, const char* field, const std::string& text) {
  const int length = Tqx_Field_Length(obj, field);
  // The text is cut to one less than the field's length. A field of length 0 or less is left
  // unset.
  if (length > 0) Tqx_Set_Char(obj, field, text.substr(0, static_cast<std::size_t>(length - 1)).c_str());
}

TqxPtr fblk_of(const Entry& e) {
  TqxPtr f(Tqx_Build_Obj("obj-fblk"));
  set_text(f.get(), "filename", e.name);
  set_text(f.get(), "linkname", e.link);
  set_text(f.get(), "owner", e.owner);
  set_text(f.get(), "group", e.group);
  Tqx_Set_Word(f.get(), "ftype", e.ftype);
  Tqx_Set_Word(f.get(), "perms", e.perms);
  Tqx_Set_Long(f.get(), "numbytes", clamp32(e.bytes));
  Tqx_Set_Long(f.get(), "numblks", clamp32(e.kblocks));
  Tqx_Set_Time(f.get(), "ctime", e.ctime);
  Tqx_Set_Time(f.get(), "atime", e.atime);
  Tqx_Set_Time(f.get(), "mtime", e.mtime);
  return f;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// Walks the directories of one listing and keeps its totals.
class Lister {
 public:
  Lister(const std::string& scratch, int32_t sort, bool recursive)
      : key_(sort & ~SIM_DIR_DESCENDING), descending_((sort & SIM_DIR_DESCENDING) != 0), recursive_(recursive) {
    // The scratch parent is known by device and inode, so it is recognised whatever path reaches
    // it.
    struct stat sb {};
    if (::stat(scratch.c_str(), &sb) == 0) {
      scratch_dev_ = sb.st_dev;
      scratch_ino_ = sb.st_ino;
    }
  }

  // Appends the block of the directory at `path` (and, when recursive, the
  // blocks below it) to the bag.
  void list(const std::string& path, const struct stat& self, int depth, TqxBagTail& blocks) {
    TqxPtr dblk(Tqx_Build_Obj("obj-dblk"));
    // The directory's own block describes it from the stat passed in, under its base name. The
    // directory itself is not counted in the totals.
    const Entry me = entry_of(std::string(Kut_basename(path)), path, self);
    set_text(dblk.get(), "pathname", path);
    Tqx_Set_Word(dblk.get(), "depth", depth);
    set_text(dblk.get(), "owner", me.owner);
    set_text(dblk.get(), "group", me.group);
    Tqx_Set_Word(dblk.get(), "ftype", me.ftype);
    Tqx_Set_Word(dblk.get(), "perms", me.perms);
    Tqx_Set_Long(dblk.get(), "numbytes", clamp32(me.bytes));
    Tqx_Set_Long(dblk.get(), "numblks", clamp32(me.kblocks));
    Tqx_Set_Time(dblk.get(), "ctime", me.ctime);
    Tqx_Set_Time(dblk.get(), "atime", me.atime);
    Tqx_Set_Time(dblk.get(), "mtime", me.mtime);

    int32_t flags = 0;
    std::vector<Entry> entries = read(path, self, flags);
    sort_entries(entries, key_, descending_);
    TqxBagTail files;
    for (const Entry& e : entries) {
      files.append(Tqx_Bnew(fblk_of(e).release()));
      // Directory entries count toward dirs_, and every other kind of entry counts toward files_
      // and bytes_. Kilobytes are summed for both.
      if (e.ftype == 2) {
        ++dirs_;
      } else {
        ++files_;
        bytes_ += e.bytes;
      }
      kblocks_ += e.kblocks;
    }
    // fblks is set only when at least one entry was read, so an empty or unreadable directory has
    // no list.
    if (TqxObj* bag = files.take()) Tqx_Set_List(dblk.get(), "fblks", TqxPtr(bag));
    Tqx_Set_Word(dblk.get(), "dblkflgs", flags);
    // The node stays reachable after append, so its dblk can still get a flag while the
    // subdirectories are scanned.
    TqxObj* node = Tqx_Bnew(dblk.release());
    blocks.append(node);
    if (!recursive_) return;
    for (const Entry& e : entries) {
      if (e.ftype != 2) continue;
      const std::string below = Kut_joinpath(path, e.name);
      struct stat sb {};
      // Each entry is stat'ed again before descending, and one that has vanished or is no longer a
      // directory is skipped. Links were read with lstat as type 8, so they are never descended
      // into.
      if (::lstat(below.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) continue;
      if (sb.st_dev != self.st_dev) {
        // Another file system: listed as an entry, not descended into.
        Tqx_Set_Word(Tqx_Bitem(node), "dblkflgs", SIM_DBLK_MORE);
        continue;
      }
      // Children are appended after their parent, one level deeper, which gives pre-order.
      list(below, sb, depth + 1, blocks);
    }
  }

  void totals(TqxObj* nblk) const {
    Tqx_Set_Word(nblk, "numdirs", clamp32(dirs_));
    Tqx_Set_Word(nblk, "numfiles", clamp32(files_));
    Tqx_Set_Long(nblk, "totbytes", clamp32(bytes_));
    Tqx_Set_Long(nblk, "totblks", clamp32(kblocks_));
  }

 private:
  std::vector<Entry> read(const std::string& path, const struct stat& self, int32_t& flags) {
    std::vector<Entry> entries;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir) {
      flags = SIM_DBLK_UNREADABLE;
      return entries;
    }
    // Only the scratch parent's own entries named "tqxsim-*" are hidden, not same-named entries
    // elsewhere.
    const bool in_scratch = self.st_dev == scratch_dev_ && self.st_ino == scratch_ino_;
    while (const dirent* d = ::readdir(dir.get())) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      if (in_scratch && name.starts_with(kScratchPrefix)) continue;
      // count_ spans the whole listing. Once SIM_DIR_MAX_ENTRIES is reached, this directory and
      // every later one is marked SIM_DBLK_MORE and keeps only what was already read. Hidden
      // entries, ".", and ".." do not count.
      if (count_ >= SIM_DIR_MAX_ENTRIES) {
        flags = SIM_DBLK_MORE;
        break;
      }
      const std::string full = Kut_joinpath(path, name);
      struct stat sb {};
      if (::lstat(full.c_str(), &sb) != 0) continue;  // gone meanwhile
      entries.push_back(entry_of(name, full, sb));
      ++count_;
    }
    return entries;
  }

  dev_t scratch_dev_ = 0;
  ino_t scratch_ino_ = 0;
  int32_t key_;
  bool descending_;
  bool recursive_;
  int count_ = 0;
  long long dirs_ = 0;
  long long files_ = 0;
  long long bytes_ = 0;
  long long kblocks_ = 0;
};

// The mount point of the file system that holds path: the last directory
// on the way up that is still on the same device.
std::string mount_point(const std::string& path, dev_t dev) {
  // For example, with "/opt" on its own file system, "/opt/tqx/spool" climbs to "/opt", because
  // "/" is on another device. At "/" the parent equals the path, so the loop stops there.
  fs::path at = fs::path(path);
  for (;;) {
    const fs::path up = at.parent_path();
    struct stat sb {};
    if (up == at || up.empty() || ::stat(up.c_str(), &sb) != 0 || sb.st_dev != dev) return at.string();
    at = up;
  }
}

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path& inner, const fs::path& outer) {
  // Compares whole components, so "/opt/tqx2" is not within "/opt/tqx": its component "tqx2"
  // differs from "tqx".
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end();
}

}  // namespace

TqxPtr sim_dir_list(const std::string& home, const std::string& path, int32_t sort, bool recursive, int32_t now,
                    std::string& err) {
  const int32_t key = sort & ~SIM_DIR_DESCENDING;
  // The descending bit may be combined with any key: 133 (128 + 5) sorts by mtime in reverse. A
  // negative value, or a key above 7 such as 256, is refused.
  if (sort < 0 || key > SIM_DIR_BY_GROUP) {
    err = "Invalid sort key " + std::to_string(sort);
    return nullptr;
  }
  // The path shown in the listing keeps the caller's spelling, joined onto home when relative,
  // with trailing slashes dropped except on "/".
  std::string shown = path.empty() ? home : path[0] == '/' ? path : Kut_joinpath(home, path);
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  std::error_code ec;
  const fs::path root = fs::canonical(home, ec);
  if (ec) {
    err = "Cannot read the installation " + home + ": " + ec.message();
    return nullptr;
  }
  // canonical resolves links and "..", so the containment test below sees where the path really
  // leads.
  const fs::path real = fs::canonical(shown, ec);
  if (ec) {
    err = "Cannot open directory " + shown + ": " + ec.message();
    return nullptr;
  }
  if (!within(real, root)) {
    err = "Directory " + shown + " is not in the server's installation";
    return nullptr;
  }
  struct stat sb {};
  if (::stat(real.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) {
    err = shown + " is not a directory";
    return nullptr;
  }

  TqxPtr nblk(Tqx_Build_Obj("obj-nblk"));
  Lister lister(cm_path_temp_dir(home), sort, recursive);
  TqxBagTail blocks;
  // The walk uses the shown path, so every dblk's pathname is spelled the same way as the request.
  lister.list(shown, sb, 0, blocks);
  Tqx_Set_List(nblk.get(), "dblks", TqxPtr(blocks.take()));
  lister.totals(nblk.get());
  set_text(nblk.get(), "pathname", shown);
  set_text(nblk.get(), "fsmnt", mount_point(real.string(), sb.st_dev));
  Tqx_Set_Word(nblk.get(), "fstype", 1);
  struct statvfs vfs {};
  if (::statvfs(real.c_str(), &vfs) == 0) {
    // Blocks times fragment size, in kilobytes. fspct is the free share: 25 kilobytes available of
    // 100 gives 25.
    const long long size = static_cast<long long>(vfs.f_blocks) * static_cast<long long>(vfs.f_frsize) / 1024;
    const long long avail = static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize) / 1024;
    Tqx_Set_Long(nblk.get(), "fsblks", clamp32(size));
    Tqx_Set_Long(nblk.get(), "fsfree", clamp32(avail));
    Tqx_Set_Word(nblk.get(), "fspct", size > 0 ? static_cast<int32_t>(avail * 100 / size) : 0);
  }
  Tqx_Set_Word(nblk.get(), "sort", sort);
  Tqx_Set_Time(nblk.get(), "logtime", now);
  return nblk;
}
