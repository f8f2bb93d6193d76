// The sample installation: its state read from the sample files, constant
// tables of the rest of what it holds, and the code that lays it out on disk.

#include "sim/init.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <span>
#include <vector>

#include "common/cm_path.h"
#include "common/cm_userdb.h"
#include "config/ini.h"
#include "sim/stores.h"
#include "sim/archive.h"
#include "sim/covers.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

namespace {

// INI entries: section, instance, entry, value.
struct IniRow {
  const char* section;
  const char* instance;
  const char* entry;
  const char* value;
};
// Server INI rows. sim_init adds them to a table through ini_table in array order and saves that
// table as the system INI file. The "Fax" rows give the entry Retries once with an empty instance
// and once with instance "2", each with its own value.
constexpr IniRow kServerIni[] = {
    {"COMMON", "", "Language", "english"},
    {"COMMON", "", "LogLevel", "1"},
    {"Fax", "", "Retries", "3"},
    {"Fax", "", "RetryDelay", "5"},
    {"Fax", "2", "Retries", "5"},
    {"Scheduler", "", "MaxJobs", "16"},
    {"Scheduler", "", "Cycle", "00:00"},
    {"Admin", "", "Port", "2539"},
    {"Server", "", "log-max-files", "5"},
    {"Server", "", "log-max-size", "1m"},
    {"Server", "", "log-cycle-times", "0 0 * * *"},
};
// Client INI rows. sim_init appends a LOGIN AdminPort entry to these only when the port it is
// given is above 0, so with port 0 the file holds just these two entries.
constexpr IniRow kClientIni[] = {
    {"COMMON", "", "Language", "english"},
    {"LOGIN", "", "Hostname", "localhost"},
};

// The server's own log, in the form its log writes (srvlog.h).
constexpr const char* kServerLog[] = {"01/05 09.00.00.000: server started", "01/05 09.00.01.000: 5 devices, 2 classes",
                                      "01/05 09.12.44.000: job 101 sent to 555-0150"};
constexpr const char* kAdminLog[] = {"2026/01/05 09:05:10 telqor: device tty3 disabled: modem replaced"};
constexpr const char* kFaxLog[] = {"2026/01/05 09:30:02 tty1: received 2 pages from +1 555 0199",
                                   "2026/01/05 09:41:17 tty1: sent 3 pages"};
// Long enough to be shown in more than one piece.
constexpr const char* kSchedLog[] = {
    "2026/01/05 09:01:00 scheduler: request 101 queued for fax",
    "2026/01/05 09:32:00 scheduler: request 102 queued for tty3",
    "2026/01/05 10:03:00 scheduler: request 103 queued for fax",
    "2026/01/05 10:34:00 scheduler: request 104 queued for tty1",
    "2026/01/05 11:05:00 scheduler: request 105 queued for fax",
    "2026/01/05 11:36:00 scheduler: request 106 queued for tty2",
    "2026/01/05 12:07:00 scheduler: request 107 queued for fax",
    "2026/01/05 12:38:00 scheduler: request 108 queued for tty3",
    "2026/01/05 13:09:00 scheduler: request 109 queued for fax",
    "2026/01/05 13:40:00 scheduler: request 110 queued for tty1",
    "2026/01/05 14:11:00 scheduler: request 111 queued for fax",
    "2026/01/05 14:42:00 scheduler: request 112 queued for tty2",
    "2026/01/05 15:13:00 scheduler: request 113 queued for fax",
    "2026/01/05 15:44:00 scheduler: request 114 queued for tty3",
    "2026/01/05 16:15:00 scheduler: request 115 queued for fax",
    "2026/01/05 16:46:00 scheduler: request 116 queued for tty1",
    "2026/01/05 17:17:00 scheduler: request 117 queued for fax",
    "2026/01/05 17:48:00 scheduler: request 118 queued for tty2",
    "2026/01/05 18:19:00 scheduler: request 119 queued for fax",
    "2026/01/05 18:50:00 scheduler: request 120 queued for tty3",
    "2026/01/05 19:21:00 scheduler: request 121 queued for fax",
    "2026/01/05 19:52:00 scheduler: request 122 queued for tty1",
    "2026/01/05 20:23:00 scheduler: request 123 queued for fax",
    "2026/01/05 20:54:00 scheduler: request 124 queued for tty2",
    "2026/01/05 21:25:00 scheduler: request 125 queued for fax",
    "2026/01/05 21:56:00 scheduler: request 126 queued for tty3",
    "2026/01/05 22:27:00 scheduler: request 127 queued for fax",
    "2026/01/05 22:58:00 scheduler: request 128 queued for tty1",
    "2026/01/05 23:29:00 scheduler: request 129 queued for fax",
    "2026/01/05 24:00:00 scheduler: request 130 queued for tty2",
};

// Pairs a file name, taken relative to the logs directory, with its lines. The span views one of
// the static arrays above, so this table copies no text.
struct LogRow {
  const char* file;
  std::span<const char* const> lines;
};
// sim_init writes one file per row, in this order, with write_text. A failure stops at that file
// and leaves the files already written in place.
constexpr LogRow kLogs[] = {
    {"zemsrv.log", kServerLog},
    {"admin.log", kAdminLog},
    {"fax.log", kFaxLog},
    {"sched.log", kSchedLog},
};

// The directories of an installation, made before anything is written.
using PathFn = std::string (*)(CmText);
// Each function maps the installation directory to one directory of the tree. sim_init makes all
// of them with mode 0775 before it writes any file, so every later write finds its parent
// directory.
constexpr PathFn kDirs[] = {
    cm_path_lib_dir,   cm_path_bin_dir,     cm_path_faxq_dir,    cm_path_covers_dir,  cm_path_forms_dir,
    cm_path_images_dir, cm_path_attach_dir, cm_path_fims_dir,    cm_path_dbs_dir,     cm_path_logs_dir,
    cm_path_temp_dir,  cm_path_infax_dir,   cm_path_archsnd_dir, cm_path_archrcv_dir, cm_path_fifo_dir,
};

// Starts from an empty table and adds each row in order. The value goes in as a string_view over
// the row's literal.
CfgTbl ini_table(std::span<const IniRow> rows) {
  CfgTbl tbl;
  for (const IniRow& r : rows) cfg_add_entry(tbl, r.section, r.instance, r.entry, std::string_view(r.value));
  return tbl;
}

// Creates or truncates path and writes each line followed by a newline, so an empty span gives an
// empty file.
int write_text(const std::string& path, std::span<const char* const> lines, std::string& err) {
  std::ofstream out(path, std::ios::trunc);
  for (const char* line : lines) out << line << '\n';
  out.close();
  // The stream is tested only after close(). Its fail state stays set, so a failed open, a failed
  // write and a failed final flush all land here alike.
  if (!out) {
    err = "cannot write " + path + ": " + Kut_errno_text(errno);
    return -1;
  }
  return 0;
}

// Linear search of sim_collections by exact name. It rejects a sample file whose name is not one
// of the state's collections.
bool is_collection(std::string_view name) {
  for (const SimCollection& c : sim_collections()) {
    if (name == c.name) return true;
  }
  return false;
}

bool exists(const std::string& path) {
  struct stat sb {};
  // Any stat failure, for a missing file or for a denied path alike, reads as "not there". Any
  // kind of file counts as present.
  return ::stat(path.c_str(), &sb) == 0;
}

}  // namespace

// sim_init saves the state as its final step. A run that stopped earlier therefore does not count
// as an installation and can be repeated without --force.
bool sim_is_installation(const std::string& dir) { return exists(sim_state_path(dir)); }

int sim_sample_state(SimState& st, std::string& err) {
  // The state is cleared once, and then every sample file parses into the same st, one collection
  // each.
  sim_state_clear(st);
  for (const SimSampleFile& file : sim_sample_files()) {
    const std::string where = std::string("sample ") + file.name + ".xml";
    std::vector<std::string> names;
    // A return of -1 means the text is not a state document, and err may then be empty, so the
    // message adds ": err" only when there is text. Any other nonzero return is a failure inside a
    // document. names receives the collections the document held.
    const int rc = sim_state_parse(file.text, st, names, err);
    if (rc == -1) {
      err = where + " is not a state document" + (err.empty() ? "" : ": " + err);
      return -1;
    }
    if (rc != 0) {
      err = where + ": " + err;
      return -1;
    }
    // One collection per file, named as the file, so that each file can
    // change without touching the others.
    if (names.size() != 1 || names[0] != file.name || !is_collection(file.name)) {
      err = where + " does not hold just the collection " + file.name;
      return -1;
    }
  }
  return 0;
}

int sim_init(const std::string& dir, const SimInitOptions& opt, std::string& err) {
  // An empty dir is refused before any path is built from it.
  if (dir.empty()) {
    err = "no installation directory given";
    return -1;
  }
  // With opt.force, the steps below run over the existing tree: the INI and log files are
  // rewritten and the user database is removed.
  if (sim_is_installation(dir) && !opt.force) {
    err = dir + " already holds an installation (use --force to replace it)";
    return -1;
  }
  for (PathFn path : kDirs) {
    // The first directory that cannot be made ends the run, with Kut_make_dir_path's message left
    // in err.
    if (Kut_make_dir_path(path(dir), 0775, err) != 0) return -1;
  }

  if (cfg_save_tbl(ini_table(kServerIni), cm_path_sysini_file(dir), err) != 0) return -1;
  CfgTbl client = ini_table(kClientIni);
  // Example: port 2600 appends AdminPort=2600 under LOGIN after Hostname. Port 0 leaves AdminPort
  // out.
  if (opt.port > 0) cfg_add_entry(client, "LOGIN", "", "AdminPort", std::to_string(opt.port));
  if (cfg_save_tbl(client, cm_path_usrini_file(dir), err) != 0) return -1;

  for (const LogRow& log : kLogs) {
    if (write_text(Kut_joinpath(cm_path_logs_dir(dir), log.file), log.lines, err) != 0) return -1;
  }

  // The user database is made anew from the sample users when the state is saved.
  const std::string db = ds_user_db_path(dir);
  // ENOENT only means there was no database yet, as in a fresh directory. Any other failure stops
  // the run before the sample state is loaded.
  if (std::remove(db.c_str()) != 0 && errno != ENOENT) {
    err = "cannot replace " + db + ": " + Kut_errno_text(errno);
    return -1;
  }
  SimState st;
  // home is set before the samples load because sim_sample_state fills st without touching home.
  // The later steps take it from st.
  st.home = dir;
  if (sim_sample_state(st, err) != 0) return -1;
  // Makes one directory per sample user, named by the user's clientid, before the stores and the
  // state are written.
  for (const TqxPtr& user : st.users) {
    if (Kut_make_dir_path(cm_path_user_dir(dir, sim_text(user.get(), "clientid")), 0775, err) != 0) return -1;
  }
  // Stores, archive and covers come first and the state file last, so sim_is_installation becomes
  // true only once every step has succeeded.
  if (sim_stores_init(st, err) != 0) return -1;
  if (sim_archive_init(dir, err) != 0) return -1;
  if (sim_covers_init(dir, err) != 0) return -1;
  return sim_state_save(st, err);
}
