// The simulated server's own log on utlog.

#include "sim/srvlog.h"

#include "common/cm_path.h"
#include "config/cfg_list.h"
#include "log/cfg_utlog.h"
#include "sim/handlers.h"
#include "util/errno_text.h"

namespace {

// Keeps the system error number of a failed open.
void note_error(void* arg, Utlog* /*log*/, int errnum) { *static_cast<int*>(arg) = errnum; }

}  // namespace

int sim_log_open(Utlog* log, const std::string& home, std::string& err) {
  CfgList settings;
  cfg_load(settings, cm_path_sysini_file(home), SIM_LOG_SECTION, "");
  // The clock first: cycle times are counted from the server's now.
  utlog_set_clock(log, sim_clock);
  std::string refused;
  // Every line is flushed, so that a request that shows the log reads what
  // the one before it wrote.
  const int kept = cfg_utlog(settings, UTLOG_DEFAULT_FLAGS | UTLOG_FLS, log, &refused);
  int errnum = 0;
  utlog_set_ue_rtn(log, note_error, &errnum);
  const int rc = utlog_append(log, cm_path_logs_dir(home), SIM_LOG_FILE);
  utlog_set_ue_rtn(log, nullptr, nullptr);
  if (rc != 0) {
    err = "cannot open log file " + utlog_get_path(log) + ": " + Kut_errno_text(errnum);
    return -1;
  }
  if (!refused.empty()) {
    err = cm_path_sysini_file(home) + ": " + refused;
    return -1;
  }
  return kept;
}

void sim_log(const SimState& st, std::string_view line) {
  if (st.log != nullptr) utlog_write_str(st.log, UTLOG_NOCAT, line);
}
