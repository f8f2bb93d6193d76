// Commands whose handlers are not built yet. Each answers the help and
// version words like every handler, and otherwise says on standard error that
// it is not available and fails. A family's own file replaces its lines here:
// delete a handler's line when its real definition is added.
#include <string>

#include "admin/handlers.h"
#include "admin/options.h"

namespace {

int not_available(const AdmSession& s, int argc, char** argv) {
  const int st = adm_help_words(s, argc, argv, [&](int) { adm_print(adm_usage_head(s, nullptr)); });
  if (st >= 0) return st;
  return s.fail(std::string(s.cmd) + ": not available yet");
}

}  // namespace

#define ADM_PENDING(handler) \
  ADM_HANDLER(handler) { return not_available(s, argc, argv); }

ADM_PENDING(do_log_cmd)
ADM_PENDING(do_job_cmd)
ADM_PENDING(do_dbs_cmd)
