/*
 * Builds every path of the installation by joining fixed relative parts onto a base with
 * Kut_joinpath. The base is the installation directory, the caller's own directory or a user
 * directory. User ids are checked before they become path parts, and every path below a user
 * directory comes out empty when the id is refused. cm_path_archive_dir picks one of these
 * builders from a folder type.
 */
#include "common/cm_path.h"

#include "util/kut_path.h"

namespace {

// Longest accepted user id, counting both parts and the "/" between them.
constexpr std::size_t kMaxUserid = 31;

// Every fixed path goes through this one join, so separators are handled in one place.
std::string under(std::string_view base, CmText name) { return Kut_joinpath(base, name); }

// A part of a user id that stays inside its directory.
bool safe_part(std::string_view part) {
  // Rejects parts that would name the current or parent directory or add a level: ".", ".." and
  // "a/b" all fail.
  return !part.empty() && part != "." && part != ".." &&
         part.find_first_of("/\\") == std::string_view::npos;
}

// The user directory with name below it, or "" when the user id is refused.
std::string below_user(CmText telqdir, CmText userid, CmText name) {
  // An empty result is passed on as is, so a refused id never yields a relative path such as
  // "archive".
  std::string dir = cm_path_user_dir(telqdir, userid);
  return dir.empty() ? dir : under(dir, name);
}

std::string fifo(CmText telqdir, CmText name) {
  return under(cm_path_fifo_dir(telqdir), name);
}

std::string numbered_fifo(CmText telqdir, const char* prefix, int n) {
  std::string path = cm_path_fifo_dir(telqdir);
  // The name is the prefix followed by n in at least two digits: fim and 3 give fim03, and 123
  // gives fim123.
  Kut_appendfmt(path, "%s%02d", prefix, n);
  return path;
}

}  // namespace

// i is the installation directory, h the caller's directory.
std::string cm_path_spool_dir(CmText i) { return under(i, "spool"); }
std::string cm_path_lib_dir(CmText i) { return under(i, "lib"); }
std::string cm_path_bin_dir(CmText i) { return under(i, "bin"); }
std::string cm_path_lbin_dir(CmText i) { return under(i, "lbin"); }
std::string cm_path_faxq_dir(CmText i) { return under(i, "faxq"); }
std::string cm_path_autosend_dir(CmText i) { return under(i, "autosend"); }
std::string cm_path_zemnet_dir(CmText i) { return under(i, "zemnet"); }
std::string cm_path_company_dir(CmText i) { return under(i, "company"); }
// Relative parts may hold several levels, such as faxq/.routes.
std::string cm_path_routes_file(CmText i) { return under(i, "faxq/.routes"); }
std::string cm_path_autofail_dir(CmText i) { return under(i, "autosend/failed"); }
std::string cm_path_autotypes_dir(CmText i) { return under(i, "lib/autotypes"); }
std::string cm_path_covers_dir(CmText i) { return under(i, "lib/covers"); }
std::string cm_path_groups_dir(CmText i) { return under(i, "lib/groups"); }
std::string cm_path_images_dir(CmText i) { return under(i, "lib/images"); }
std::string cm_path_attach_dir(CmText i) { return under(i, "lib/attach"); }
std::string cm_path_fims_dir(CmText i) { return under(i, "lib/fims"); }
std::string cm_path_fonts_dir(CmText i) { return under(i, "lib/fonts"); }
std::string cm_path_forms_dir(CmText i) { return under(i, "lib/forms"); }
std::string cm_path_templates_dir(CmText i) { return under(i, "lib/templates"); }
std::string cm_path_enp_dir(CmText i) { return under(i, "lib/enp"); }
std::string cm_path_fxpcl_dir(CmText i) { return under(i, "lib/fxpcl"); }
std::string cm_path_fxscript_dir(CmText i) { return under(i, "lib/fxscript"); }
std::string cm_path_help_dir(CmText i) { return under(i, "lib/help"); }
std::string cm_path_faxtcl_dir(CmText i) { return under(i, "lib/faxtcl"); }
std::string cm_path_sysini_file(CmText i) { return under(i, "lib/zemsrv.ini"); }
std::string cm_path_usrini_file(CmText i) { return under(i, "lib/telqor.ini"); }
std::string cm_path_retry_file(CmText i) { return under(i, "lib/retrys.lst"); }
std::string cm_path_crontab_file(CmText i) { return under(i, "lib/crontab.lst"); }
std::string cm_path_prtlist_file(CmText i) { return under(i, "lib/printers.lst"); }
std::string cm_path_maillist_file(CmText i) { return under(i, "lib/mailers.lst"); }
std::string cm_path_dialcode_file(CmText i) { return under(i, "lib/dialcode.lst"); }
std::string cm_path_dialcvt_file(CmText i) { return under(i, "lib/dialcvt.lst"); }
std::string cm_path_autotypes_file(CmText i) { return under(i, "lib/autotypes.lst"); }
std::string cm_path_rejects_file(CmText i) { return under(i, "lib/rejects.lst"); }
std::string cm_path_netaccess_file(CmText i) { return under(i, "lib/netaccess.ini"); }
std::string cm_path_archsnd_dir(CmText i) { return under(i, "spool/archive/sent"); }
std::string cm_path_archrcv_dir(CmText i) { return under(i, "spool/archive/rcvd"); }
std::string cm_path_archdbs_dir(CmText i) { return under(i, "spool/archive/dbs"); }
std::string cm_path_dbs_dir(CmText i) { return under(i, "spool/dbs"); }
std::string cm_path_expired_dir(CmText i) { return under(i, "spool/expired"); }
std::string cm_path_infax_dir(CmText i) { return under(i, "spool/in"); }
std::string cm_path_logs_dir(CmText i) { return under(i, "spool/logs"); }
std::string cm_path_fifo_dir(CmText i) { return under(i, "spool/fifos"); }
std::string cm_path_temp_dir(CmText i) { return under(i, "spool/temp"); }
// Same directory as cm_path_temp_dir.
std::string cm_path_requests_dir(CmText i) { return under(i, "spool/temp"); }
std::string cm_path_mail_dir(CmText i) { return under(i, "spool/mail"); }
std::string cm_path_netspool_dir(CmText i) { return under(i, "zemnet/netspool"); }
std::string cm_path_xmlspool_dir(CmText i) { return under(i, "zemnet/xmlspool"); }
std::string cm_path_clients_dir(CmText i) { return under(i, "zemnet/clients"); }
std::string cm_path_clients_file(CmText i) { return under(i, "zemnet/clients/clients.lst"); }
std::string cm_path_netqueue_dir(CmText i) { return under(i, "zemnet/netspool/queued"); }
// Fixed pipe names below cm_path_fifo_dir.
std::string cm_path_cfifo_file(CmText i) { return fifo(i, "cfifo"); }
std::string cm_path_rfifo_file(CmText i) { return fifo(i, "rfifo"); }
std::string cm_path_gfifo_file(CmText i) { return fifo(i, "gfifo"); }
std::string cm_path_efifo_file(CmText i) { return fifo(i, "efifo"); }
std::string cm_path_mfifo_file(CmText i) { return fifo(i, "mfifo"); }
std::string cm_path_tfifo_file(CmText i) { return fifo(i, "tfifo"); }
std::string cm_path_qfifo_file(CmText i) { return fifo(i, "qfifo"); }
std::string cm_path_pfifo_file(CmText i) { return fifo(i, "pfifo"); }
std::string cm_path_xfifo_file(CmText i) { return fifo(i, "xfifo"); }
std::string cm_path_uini_file(CmText h) { return under(h, "telqor.ini"); }
std::string cm_path_harc_dir(CmText h) { return under(h, "archive"); }
std::string cm_path_hatt_dir(CmText h) { return under(h, "attach"); }
std::string cm_path_filelist_file(CmText h) { return under(h, "files.lst"); }
std::string cm_path_fldrlist_file(CmText h) { return under(h, "folders.lst"); }
std::string cm_path_uarc_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "archive");
}
std::string cm_path_uopt_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "options");
}
std::string cm_path_uimg_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "images");
}
std::string cm_path_uatt_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "attach");
}
std::string cm_path_ufrm_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "forms");
}
std::string cm_path_ucvr_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "covers");
}
std::string cm_path_ugrp_dir(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, "groups");
}
std::string cm_path_events_file(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, ".events");
}
std::string cm_path_faxes_file(CmText telqdir, CmText userid) {
  return below_user(telqdir, userid, ".faxes");
}

// One pipe per device number, named with the fim prefix.
std::string cm_path_dfifo_file(CmText telqdir, int n) {
  return numbered_fifo(telqdir, "fim", n);
}

std::string cm_path_ufifo_file(CmText telqdir, int n) {
  return numbered_fifo(telqdir, "dmn", n);
}

std::string cm_path_user_dir(CmText telqdir, CmText userid) {
  // The length is checked on the whole id before it is split.
  if (userid.size() > kMaxUserid) return {};
  // Only the first "/" splits; a second one stays in the company part, which safe_part then
  // refuses.
  const std::size_t slash = userid.find('/');
  if (slash == std::string_view::npos) {
    // "bob" becomes I/faxq/bob; an empty id fails safe_part and gives "".
    return safe_part(userid) ? under(cm_path_faxq_dir(telqdir), userid) : std::string();
  }
  const std::string_view user = userid.substr(0, slash);
  const std::string_view company = userid.substr(slash + 1);
  // "bob/" and "/acme" each leave an empty part and are refused.
  if (!safe_part(user) || !safe_part(company)) return {};
  // "bob/acme" becomes I/company/acme/faxq/bob.
  std::string path = under(cm_path_company_dir(telqdir), company);
  Kut_appendpath(path, "faxq");
  Kut_appendpath(path, user);
  return path;
}

std::string cm_path_archive_dir(CmText telqdir, CmText homedir,
                                CmText userid, int32_t type) {
  // An empty base counts as absent, so parts are never joined onto an empty string.
  const bool have_telqdir = !telqdir.empty();
  const bool have_homedir = !homedir.empty();
  switch (type) {
    // Server types need only the installation directory.
    case CM_FLD_SRVOVL: return have_telqdir ? cm_path_forms_dir(telqdir) : std::string();
    case CM_FLD_SRVATT: return have_telqdir ? cm_path_attach_dir(telqdir) : std::string();
    case CM_FLD_SRVIMG: return have_telqdir ? cm_path_images_dir(telqdir) : std::string();
    // Local types need only the caller's directory.
    case CM_FLD_LCLATT: return have_homedir ? cm_path_hatt_dir(homedir) : std::string();
    case CM_FLD_LCLARC: return have_homedir ? cm_path_harc_dir(homedir) : std::string();
    // User types also come out empty when the user id is refused.
    case CM_FLD_USROVL: return have_telqdir ? cm_path_ufrm_dir(telqdir, userid) : std::string();
    case CM_FLD_USRATT: return have_telqdir ? cm_path_uatt_dir(telqdir, userid) : std::string();
    case CM_FLD_USRARC: return have_telqdir ? cm_path_uarc_dir(telqdir, userid) : std::string();
    case CM_FLD_USRIMG: return have_telqdir ? cm_path_uimg_dir(telqdir, userid) : std::string();
    // Any other type number gives an empty path.
    default: return {};
  }
}
