/*
 * Each lookup runs once, and its result is kept in an optional member of one static cache, so
 * repeated calls return the same string reference until Kut_env_reset_for_tests empties it.
 * Several lookups build on others: the user temp falls back to the temp directory, the user name
 * to the administrator's name or the login name, and the account ids to the owner of the
 * installation directory found through Kut_get_telqdir.
 */
#include "util/kut_env.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "util/kut_string.h"

namespace {

// Program-wide cache of the lookups; a lookup is done when its member is set.
struct EnvCache {
  std::optional<std::string> tempdir, usertemp, logname, usrname, homedir, telqdir;
  std::optional<long> zem_uid, zem_gid;
};

EnvCache& cache() {
  static EnvCache c;
  return c;
}

// The value of an environment variable, or null when it is unset or empty.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// Fills slot on the first call only. An empty string or -1 is cached too, so a lookup that failed
// is not retried until the reset.
template <typename T, typename F>
const T& cached(std::optional<T>& slot, F compute) {
  if (!slot) slot = compute();
  return *slot;
}

// Longest line of the shell fragment that is looked at.
constexpr std::size_t kMaxShLine = 1024;

// The owner or group of the installation directory, or -1 when there is no directory or stat
// fails. It calls Kut_get_telqdir with must 0, so it never exits the program.
long installation_owner(bool group) {
  const char* dir = Kut_get_telqdir(0);
  struct stat st;
  if (dir == nullptr || stat(dir, &st) != 0) return -1;
  return group ? static_cast<long>(st.st_gid) : static_cast<long>(st.st_uid);
}

// The text before the first dot, or the whole name when there is none: "a.b.c" gives "a".
std::string first_label(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

}  // namespace

const std::string& Kut_get_tempdir() {
  return cached(cache().tempdir, [] {
    const char* v = env("ZEMTEMP");
    if (!v) v = env("ZEMTMP");
    return std::string(v ? v : "/tmp");
  });
}

const std::string& Kut_get_usertemp() {
  return cached(cache().usertemp, [] {
    for (const char* name : {"ZEMTEMP", "TEMP", "TMP"}) {
      if (const char* v = env(name)) return std::string(v);
    }
    // Returns a copy of the cached temp directory, and fills that cache as well if it was empty.
    return Kut_get_tempdir();
  });
}

const std::string& Kut_get_workdir() { return Kut_get_tempdir(); }

const std::string& Kut_get_logname() {
  return cached(cache().logname, [] {
    const struct passwd* pw = getpwuid(getuid());
    return std::string(pw && pw->pw_name ? pw->pw_name : "");
  });
}

const std::string& Kut_get_usrname() {
  return cached(cache().usrname, [] {
    if (const char* v = env("ZEMUSER")) return std::string(v);
    // The strict check counts only the real user id, so a program run with an effective id of 0 or
    // the account's does not take the administrator's name here.
    if (Kut_zem_is_admin(1)) return std::string(Kut_zem_adm_name());
    return Kut_get_logname();
  });
}

const std::string& Kut_get_homedir() {
  return cached(cache().homedir, [] {
    if (const char* v = env("ZEMHOME")) return std::string(v);
    const char* home = env("HOME");
    return std::string(home ? home : ".") + "/.telqor";
  });
}

std::string Kut_find_telqdir(const char* script) {
  if (const char* v = env("TELQOR")) return v;
  // Read with the C library's streams: this runs at every start, and a C++
  // file stream would set up the locale machinery for one small file.
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // A null script falls back to the default fragment. When the file cannot be opened the loop does
  // not run, and the result comes from the environment alone.
  const std::unique_ptr<std::FILE, Close> in(std::fopen(script ? script : KUT_TELQOR_SH, "r"));
  char* buf = nullptr;
  std::size_t cap = 0;
  std::string line;
  // getline grows buf as needed, so a line of any length is read whole before it is cut to
  // kMaxShLine.
  for (ssize_t n; in != nullptr && (n = ::getline(&buf, &cap, in.get())) >= 0;) {
    line.assign(buf, static_cast<std::size_t>(n));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() > kMaxShLine) line.resize(kMaxShLine);
    Kut_strip(line);
    // Only a line that begins with the assignment counts, and the first such line wins.
    if (line.rfind("TELQOR=", 0) != 0) continue;
    std::erase(line, '"');
    // The 7 skips the prefix matched above. The value goes into the environment, so child
    // processes and later lookups see it as well.
    setenv("TELQOR", line.c_str() + 7, 1);
    break;
  }
  std::free(buf);
  // Read back through env, so an empty value taken from the file counts as none.
  const char* v = env("TELQOR");
  return v ? v : "";
}

const char* Kut_get_telqdir(int must) {
  // An empty result is cached as well, so later calls neither read the file again nor see a TELQOR
  // set afterwards.
  const std::string& dir = cached(cache().telqdir, [] { return Kut_find_telqdir(); });
  if (!dir.empty()) return dir.c_str();
  if (must) {
    std::fputs("TELQOR environment not set\n", stderr);
    std::exit(1);
  }
  return nullptr;
}

const char* Kut_zem_uname() { return "telqor"; }
const char* Kut_zem_gname() { return "telqor"; }
const char* Kut_zem_prefix() { return "ZEM"; }
const char* Kut_zem_pkgname() { return "TEL-QOR"; }
const char* Kut_zem_adm_name() { return "telqor"; }
const char* Kut_zem_lcr_name() { return "zemlcr"; }

long Kut_zem_uid() {
  return cached(cache().zem_uid, [] {
    const struct passwd* pw = getpwnam(Kut_zem_uname());
    return pw ? static_cast<long>(pw->pw_uid) : installation_owner(false);
  });
}

long Kut_zem_gid() {
  return cached(cache().zem_gid, [] {
    const struct group* gr = getgrnam(Kut_zem_gname());
    return gr ? static_cast<long>(gr->gr_gid) : installation_owner(true);
  });
}

int Kut_zem_is_admin(int strict) {
  // The superuser is the administrator without a look-up of the server's
  // account, which may have to load the user database's modules.
  const uid_t uid = getuid();
  if (uid == 0) return 1;
  if (!strict && geteuid() == 0) return 1;
  // The uid may come from the installation directory's owner. At -1 neither was found, and only
  // the superuser checks above can grant administrator rights.
  const long zem = Kut_zem_uid();
  if (zem < 0) return 0;
  if (static_cast<long>(uid) == zem) return 1;
  return !strict && static_cast<long>(geteuid()) == zem ? 1 : 0;
}

std::string Kut_get_hostname() {
  struct utsname u;
  // When uname fails the name is empty.
  if (uname(&u) != 0) return "";
  std::string name = u.nodename;
  Kut_strip(name);
  return name;
}

int Kut_host_is_local(std::string_view name) {
  if (Kut_strccmp(name, "localhost") == 0 || name == "127.0.0.1") return 1;
  // Compares first labels only, ignoring case: "fax" and "FAX.lan" both match a local node named
  // "fax.home".
  return Kut_strccmp(first_label(name), first_label(Kut_get_hostname())) == 0 ? 1 : 0;
}

void Kut_env_reset_for_tests() { cache() = EnvCache{}; }
