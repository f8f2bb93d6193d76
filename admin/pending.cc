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

ADM_PENDING(do_usr_cmd)
ADM_PENDING(do_lus_cmd)
ADM_PENDING(do_dus_cmd)
ADM_PENDING(do_ini_cmd)
ADM_PENDING(do_ina_cmd)
ADM_PENDING(do_inc_cmd)
ADM_PENDING(do_inl_cmd)
ADM_PENDING(do_inx_cmd)
ADM_PENDING(do_srv_cmd)
ADM_PENDING(do_prt_cmd)
ADM_PENDING(do_ver_cmd)
ADM_PENDING(do_dia_cmd)
ADM_PENDING(do_lcr_cmd)
ADM_PENDING(do_crn_cmd)
ADM_PENDING(do_arc_cmd)
ADM_PENDING(do_ftp_cmd)
ADM_PENDING(do_dir_cmd)
ADM_PENDING(do_dlg_cmd)
ADM_PENDING(do_cpy_cmd)
ADM_PENDING(do_cvr_cmd)
ADM_PENDING(do_res_cmd)
ADM_PENDING(do_fil_cmd)
ADM_PENDING(do_fld_cmd)
ADM_PENDING(do_img_cmd)
ADM_PENDING(do_pbs_cmd)
