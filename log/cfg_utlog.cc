// A log configured from a merged settings list.

#include "log/cfg_utlog.h"

#include <cstdlib>

#include "config/cfg_list.h"

// With log null the current log is configured, as dmlog_config relies on. The settings are applied
// one after another on a log that has just been initialised.
int cfg_utlog(const CfgList& list, std::uint32_t flags, Utlog* log, std::string* err) {
  if (flags == UTLOG_KEEP) flags = UTLOG_DEFAULT_FLAGS;
  utlog_init(log, true);
  int files = cfg_fetch_int(list, "log-max-files", 5);
  // "max-logs" is read with the "log-max-files" value as its default, so it wins when both are
  // given: 3 and 7 give 7.
  files = cfg_fetch_int(list, "max-logs", files);
  utlog_set_max_logs(log, files);
  utlog_set_line_len(log, cfg_fetch_int(list, "log-line-length", 80));
  utlog_set_size_max(log, cfg_fetch_size(list, "log-max-size", 0));
  utlog_set_lines_max(log, cfg_fetch_size(list, "log-max-lines", 0));
  std::string cron_err;
  const std::string times = cfg_fetch_str(list, "log-cycle-times", "");
  // A return of 0 with an empty message means no schedule was asked for. Only a non-empty message
  // is passed on, for example "log-cycle-times: invalid value 61 in minutes field".
  if (utlog_set_cycle_times(log, times, cron_err) == 0 && !cron_err.empty() && err) {
    *err = "log-cycle-times: " + cron_err;
  }
  const std::string mode = cfg_fetch_str(list, "log-file-mode", "");
  if (!mode.empty()) {
    char* end = nullptr;
    const long m = std::strtol(mode.c_str(), &end, 8);
    // The text must be octal to its end and within 0..07777, so "640" gives 0640. Any other text
    // leaves the file mode unchanged.
    if (end && *end == '\0' && m >= 0 && m <= 07777) utlog_set_file_mode(log, static_cast<mode_t>(m));
  }
  if (const std::string* names = cfg_fetch_attr(list, "log-sys-flags")) {
    // The names change the flags chosen so far, for example "+PID,-WRP". No tables are passed.
    flags = utlog_str_to_flags({}, {}, flags, *names);
  }
  utlog_set_sys_flags(log, flags);
  // The stored count is returned rather than the configured one, because a negative count is
  // ignored by the setter.
  return utlog_get_max_logs(log);
}

int dmlog_config(const CfgList& list, std::uint32_t flags, std::string* err) {
  if (flags != UTLOG_KEEP) flags |= UTLOG_WRP;
  return cfg_utlog(list, flags, nullptr, err);
}
