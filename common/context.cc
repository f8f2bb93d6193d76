/*
 * Builds the session context, an obj-contxt, by layering sources over defaults in a fixed order,
 * each later layer overwriting earlier fields. The order is: process and installation defaults,
 * the limits' environment, the LOGIN entries of both INI files, the environment, the limits'
 * environment again, then -H, -U and -Z. INI, environment and -Z values pass through
 * cm_apply_setting, which checks ports and calls the row's setter. ProblemScope installs a
 * file-level problem sink for one cm_context call. Setters can then record the first refused value
 * without a parameter for it.
 */
#include "common/context.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/cm_limits.h"
#include "common/cm_path.h"
#include "common/context_settings.h"
#include "config/cfg_list.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// The problem sink of the cm_context call in progress, or null.
std::string* g_problem = nullptr;

// Sets the problem sink for the lifetime of one cm_context call.
class ProblemScope {
 public:
  // Saving the previous sink lets a nested call restore it. Clearing the sink here is what empties
  // a caller's stale message.
  explicit ProblemScope(std::string* sink) : saved_(g_problem) {
    if (sink != nullptr) sink->clear();
    g_problem = sink;
  }
  // Runs on every return path of cm_context, so no sink outlives its call.
  ~ProblemScope() { g_problem = saved_; }
  ProblemScope(const ProblemScope&) = delete;
  ProblemScope& operator=(const ProblemScope&) = delete;

 private:
  std::string* saved_;
};

constexpr const char* kPortRule = "a port is a number from 1 to 65535";

// A server port: decimal digits only (surrounding blanks aside), 1 to 65535.
std::optional<int32_t> port_number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // More than five characters cannot be 1 to 65535, and the check also keeps n from overflowing.
  // "99999" passes here and is refused below.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // Example: " 2600 " trims to "2600", n becomes 2600 and is returned, while "0" and "65536" are
  // refused.
  if (n < 1 || n > 65535) return std::nullopt;
  return n;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits a host value into its host and port parts: "[v6]:port", "[v6]", a
// bare IPv6 address (two colons or more, no port), or the Part's
// "host:port" split by Kut_awk. False for an unclosed bracket or text after it.
bool split_host(const char* value, std::optional<std::string>& host, std::optional<std::string>& port) {
  std::string_view v = trim_blanks(value);
  if (!v.empty() && v.front() == '[') {
    std::size_t close = v.find(']');
    if (close == std::string_view::npos) return false;
    // For "[::1]:2539", close is 4, host becomes "::1" and rest is ":2539", so port is "2539".
    // "[]" gives an empty host, which cm_set_host then leaves unstored.
    host = std::string(v.substr(1, close - 1));
    std::string_view rest = v.substr(close + 1);
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    port = std::string(rest.substr(1));
    return true;
  }
  // Two colons or more without a bracket can only be an IPv6 address, so the whole value is the
  // host and no port is split off. "fe80::1%eth0" stays whole.
  if (std::count(v.begin(), v.end(), ':') >= 2) {
    host = std::string(v);
    return true;
  }
  // A value without a colon has no second part, so only the host is set and the ports keep their
  // values.
  host = Kut_awk(value, 0, ':');
  port = Kut_awk(value, 1, ':');
  return true;
}

bool is_port_field(std::string_view field) {
  return field == "loginport" || field == "adminport" || field == "xmlport";
}

void set_text(TqxObj* context, const char* field, const std::string& value) {
  Tqx_Set_Char(context, field, value.c_str());
}

// Opens path as a test, then reopens stream on it with the same mode. Files
// that cannot be opened leave the stream as it was, without a message.
void reopen_stream(const char* value, const char* mode, std::FILE* stream) {
  // "-" and the empty value keep the stream as it is.
  if (value == nullptr || value[0] == '\0' || std::strcmp(value, "-") == 0) return;
  // freopen closes the stream before opening the file. The test open keeps an unopenable path from
  // leaving the stream closed.
  std::FILE* test = std::fopen(value, mode);
  if (test == nullptr) return;
  std::fclose(test);
  if (std::freopen(value, mode, stream) == nullptr) return;
}

// The memory report of a context whose dbgmem level is 1 or more: the heap's
// statistics. TODO: add the count and list of outstanding allocations (list
// detailed at level 2) when the utility library keeps a memory accountant.
void memory_report(std::FILE* out, int level) {
  (void)level;
  // mallinfo2 is glibc's heap summary: uordblks is allocated space, fordblks free space, and
  // hblkhd space in mmap'ed regions.
  struct mallinfo2 mi = mallinfo2();
  std::fprintf(out, "Memory: %zu bytes in use, %zu bytes free, %zu bytes mapped\n", mi.uordblks, mi.fordblks,
               mi.hblkhd);
}

// Defaults from the installation lookups and the process.
void set_defaults(TqxObj* context, int argc, char* const* argv, int category) {
  // Without argv[0], progname stays unset.
  if (argv != nullptr && argc >= 1 && argv[0] != nullptr) {
    char progname[128];
    Kut_get_progname(progname, sizeof progname, argv[0]);
    Tqx_Set_Char(context, "progname", progname);
  }
  Tqx_Set_Word(context, "category", category);
  set_text(context, "logname", Kut_get_logname());
  set_text(context, "clientid", Kut_get_usrname());
  // tmpid starts at 0, and only cm_set_userid with an environment or command-line source turns it
  // on.
  Tqx_Set_Bool(context, "tmpid", 0);
  const char* telqdir = Kut_get_telqdir(0);
  set_text(context, "telqdir", telqdir != nullptr ? telqdir : "");
  set_text(context, "homedir", Kut_get_homedir());
  set_text(context, "workdir", Kut_get_workdir());
  Tqx_Set_Word(context, "reference", 0);
  Tqx_Set_Long(context, "sessionid", static_cast<int32_t>(getpid()));
  std::string host = Kut_get_hostname();
  set_text(context, "servhost", host);
  // Both hosts start as this machine, which is why lclhost is set when no source names another
  // server.
  set_text(context, "clnthost", host);
  for (const char* level : {"dbgmem", "dbgreads", "dbgsends", "savecmds"}) {
    Tqx_Set_Bool(context, level, 0);
  }
}

// The "LOGIN" entries of the system's, then the caller's telqor.ini.
void apply_ini_files(TqxObj* context) {
  // Both files load into one list, the system file first. As the tests show, a key in the caller's
  // file wins, and keys found in only one file are kept.
  CfgList config;
  if (const char* telqdir = Tqx_Get_Char(context, "telqdir"); telqdir != nullptr) {
    cfg_load(config, cm_path_usrini_file(telqdir), "LOGIN", "");
  }
  if (const char* homedir = Tqx_Get_Char(context, "homedir"); homedir != nullptr) {
    cfg_load(config, cm_path_uini_file(homedir), "LOGIN", "");
  }
  for (const CmSetting* table : {cm_context_settings, cm_limit_settings}) {
    for (const CmSetting* row = table; row->optkey != nullptr; ++row) {
      // Rows with an empty INI key have no INI form.
      if (row->inikey[0] == '\0') continue;
      if (const std::string* value = cfg_fetch_attr(config, row->inikey); value != nullptr) {
        cm_apply_setting(context, *row, CM_SRC_INI, value->c_str());
      }
    }
  }
}

void apply_environment(TqxObj* context, const CmSetting* table) {
  for (const CmSetting* row = table; row->optkey != nullptr; ++row) {
    if (row->envvar == nullptr) continue;
    // A variable that is set but empty still applies, so ZEMDATE="" clears datefmt.
    if (const char* value = std::getenv(row->envvar); value != nullptr) {
      cm_apply_setting(context, *row, CM_SRC_ENV, value);
    }
  }
}

// -H, -U and -Z anywhere on the command line, the command's own arguments
// included, up to an argument "-" or one beginning with "--".
void apply_command_line(TqxObj* context, int argc, char* const* argv) {
  if (argv == nullptr) return;
  // Starts after argv[0] and stops at a null entry even when argc is larger.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    // A lone "-" or any argument starting "--" ends the scan, so a later -U or -H is left to the
    // command.
    if (arg[1] == '\0' || arg[1] == '-') break;
    CmSetter setter = nullptr;
    switch (arg[1]) {
      case 'H':
        setter = cm_set_host;
        break;
      case 'U':
        setter = cm_set_userid;
        break;
      case 'Z':
        setter = cm_set_options;
        break;
      default:
        // Other options such as -x are passed over, and clustered letters such as -fU are not
        // looked into.
        continue;
    }
    const char* value = nullptr;
    // Both -Hfax1 and -H fax1 are accepted; the separate form consumes the next argument.
    if (arg[2] != '\0') {
      value = arg + 2;
    } else if (i + 1 < argc && argv[i + 1] != nullptr) {
      value = argv[++i];
    } else {
      // A final -U with nothing after it is ignored.
      continue;
    }
    setter(context, CM_SRC_CMDLINE, value);
  }
}

}  // namespace

void cm_context_problem(const std::string& message) {
  // Only the first problem is kept, since ProblemScope emptied the sink at the start of the call.
  if (g_problem != nullptr && g_problem->empty()) *g_problem = message;
}

void cm_apply_setting(TqxObj* context, const CmSetting& row, int source, const char* value) {
  // Port fields are parsed here rather than by Tqx_Set, so a value outside 1 to 65535 is refused
  // whole and reported.
  if (row.field != nullptr && is_port_field(row.field)) {
    std::optional<int32_t> port = port_number(value != nullptr ? value : "");
    if (!port) {
      cm_context_problem(std::string("Invalid port \"") + (value != nullptr ? value : "") + "\" for " + row.optkey +
                         ": " + kPortRule);
      // A refused port skips the setter too, so no part of the value takes effect.
      return;
    }
    Tqx_Set_Word(context, row.field, *port);
  } else if (row.field != nullptr) {
    Tqx_Set(context, row.field, value);
  }
  // The setter runs after the store, so it sees the new value.
  if (row.setter != nullptr) row.setter(context, source, value);
}

const CmSetting* cm_find_setting(const char* key) {
  // Context rows are searched before limit rows, so on a shared key the context row wins.
  for (const CmSetting* table : {cm_context_settings, cm_limit_settings}) {
    for (const CmSetting* row = table; row->optkey != nullptr; ++row) {
      if (Kut_strccmpc(row->optkey, key) == 0) return row;
    }
  }
  return nullptr;
}

void cm_set_userid(TqxObj* context, int source, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  // A name too long for the field is refused and does not count as given.
  if (Tqx_Set_Char(context, "clientid", value) != 0) return;
  // An INI value leaves tmpid as set_defaults left it.
  if (source == CM_SRC_ENV || source == CM_SRC_CMDLINE) Tqx_Set_Bool(context, "tmpid", 1);
}

void cm_set_language(TqxObj* context, int, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  Tqx_Set_Char(context, "language", value);
}

void cm_set_host(TqxObj* context, int, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  std::optional<std::string> host;
  std::optional<std::string> port;
  // A bracket left open, as in "[::1:2539", is refused whole and reported.
  if (!split_host(value, host, port)) {
    cm_context_problem(std::string("Invalid server address \"") + value + "\": an IPv6 address with a port is written [address]:port");
    return;
  }
  std::optional<int32_t> number;
  // "fax1:" has an empty port, which counts as no port: servhost changes and the ports keep their
  // values.
  if (port && !port->empty()) {
    number = port_number(*port);
    if (!number) {
      cm_context_problem("Invalid port \"" + *port + "\" in \"" + value + "\": " + kPortRule);
      return;
    }
  }
  // ":2600" sets only the ports and keeps servhost.
  if (host && !host->empty()) set_text(context, "servhost", *host);
  if (number) {
    // One port fills all three fields, so an AdminPort setting keeps its own value only when it
    // comes after -H.
    for (const char* field : {"loginport", "adminport", "xmlport"}) Tqx_Set_Word(context, field, *number);
  }
}

void cm_set_options(TqxObj* context, int source, const char* value) {
  if (value == nullptr || value[0] == '\0') return;
  // Items are taken by index until Kut_awk finds none. Items without a key or value are skipped
  // below without stopping the loop.
  for (int i = 0;; ++i) {
    std::optional<std::string> item = Kut_awk(value, i, ';');
    if (!item) break;
    std::optional<std::string> key = Kut_awk(*item, 0, '=');
    std::optional<std::string> val = Kut_awk(*item, 1, '=');
    if (!key || key->empty() || !val || val->empty()) continue;
    // Each item keeps the caller's source, so a UserId item from the environment still sets tmpid.
    if (const CmSetting* row = cm_find_setting(key->c_str()); row != nullptr) {
      cm_apply_setting(context, *row, source, val->c_str());
    }
  }
}

void cm_set_stdin(TqxObj*, int, const char* value) { reopen_stream(value, "r", stdin); }
void cm_set_stdout(TqxObj*, int, const char* value) { reopen_stream(value, "w", stdout); }
void cm_set_stderr(TqxObj*, int, const char* value) { reopen_stream(value, "w", stderr); }

TqxObj* cm_context(int argc, char* const* argv, int category, std::string* problem) {
  // Must live through every step below, so that setters reach the sink.
  ProblemScope scope(problem);
  TqxObj* context = Tqx_Build_Obj("obj-contxt");
  if (context == nullptr) return nullptr;
  // Example: 9 and -3 both become 0.
  if (category < 1 || category > 8) category = 0;
  set_defaults(context, argc, argv, category);
  // The limits' environment variables first as well, so that the size limit
  // of INI files holds for the INI files read here.
  apply_environment(context, cm_limit_settings);
  apply_ini_files(context);
  apply_environment(context, cm_context_settings);
  // Applied a second time so that the limit variables override limit values read from the INI
  // files in between.
  apply_environment(context, cm_limit_settings);
  // Last, so -H, -U and -Z beat every other source.
  apply_command_line(context, argc, argv);
  const char* servhost = Tqx_Get_Char(context, "servhost");
  // Decided after every source, since -H may have moved servhost off this machine.
  int local = Kut_host_is_local(servhost != nullptr ? servhost : "");
  Tqx_Set_Bool(context, "lclhost", local);
  // On the local host an administrator's login name becomes Kut_zem_adm_name; clientid keeps its
  // value.
  if (local && Kut_zem_is_admin(1)) set_text(context, "logname", Kut_zem_adm_name());
  return context;
}

void cm_free_context(TqxObj* context) {
  if (context == nullptr) return;
  // Read before the object is freed, since it cannot be read afterwards.
  int level = Tqx_Get_Bool(context, "dbgmem");
  Tqx_Free_Obj(context);
  if (level >= 1) memory_report(stderr, level);
}

std::string cm_who_str(const TqxObj* context) {
  if (context == nullptr) return {};
  auto text = [context](const char* field) {
    const char* s = Tqx_Get_Char(context, field);
    return std::string(s != nullptr ? s : "");
  };
  std::string host = text("servhost");
  if (int32_t port = Tqx_Get_Word(context, "loginport"); port >= 1) {
    // A colon in the host marks an IPv6 address, so "::1" with port 2539 becomes "[::1]:2539";
    // without a port it stays bare.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    host += ':';
    host += std::to_string(port);
  }
  std::string logname = text("logname");
  std::string clientid = text("clientid");
  // Kut_strccmp ignores case, so "Alice" and "alice" count as equal and no bracketed login name is
  // shown.
  if (Kut_strccmp(logname, clientid) != 0) return "[" + logname + "] " + clientid + "@" + host;
  return clientid + "@" + host;
}
