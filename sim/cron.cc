// The simulated server's cron table on disk and the schedules of its entries.

#include "sim/cron.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "common/cm_path.h"
#include "util/errno_text.h"
#include "util/kut_path.h"

int sim_crontab_mirror(const std::string& home, const SimObjs& entries, std::string& err) {
  const std::string path = cm_path_crontab_file(home);
  if (Kut_make_dir_path(cm_path_lib_dir(home), 0775, err) != 0) return -1;
  // Writing to a side file and renaming it over the list leaves the old crontab.lst in place when
  // the write fails.
  const std::string tmp = path + ".new";
  std::ofstream out(tmp, std::ios::trunc);
  for (const TqxPtr& entry : entries) {
    const std::string what = sim_text(entry.get(), "cronwhat");
    // An entry with no action gets only its fields, with no trailing space.
    out << sim_text(entry.get(), "cronflds") << (what.empty() ? "" : " ") << what << '\n';
  }
  out.close();
  // Stream write failures show up only once the file is closed, so the check comes after close;
  // the side file is removed on either failure.
  if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = "cannot write " + path + ": " + Kut_errno_text(errno);
    std::remove(tmp.c_str());
    return -1;
  }
  return 0;
}

int sim_cron_compile(const TqxObj* entry, KutCron& cron, std::string& err) {
  std::string line = sim_text(entry, "cronflds");
  const std::string what = sim_text(entry, "cronwhat");
  // The line is built the same way as the mirrored one, so the compiled schedule matches what
  // crontab.lst holds.
  if (!what.empty()) line += " " + what;
  return Kut_cron_compile(cron, line, err);
}

std::string sim_cron_log_path(const std::string& home) { return Kut_joinpath(cm_path_logs_dir(home), "cron.log"); }
