/*
 * Answers the five configuration operations for the types local and client from INI files on this
 * machine, and hands every other request to Adm_Cmd_Send. adm_local_config picks the file and asks
 * the replaceable g_admin_test before the shared file changes. It then builds an obj-cmdrsp, lets
 * run_file_op fill result and objptr, and copies the message into errmsg. The administrator test
 * runs default_admin_test, then adm_caller_is_admin, then ds_user_is_admin.
 */
#include "admclient/local_config.h"

#include <algorithm>
#include <utility>

#include "admclient/adm_exchange.h"
#include "admclient/userdb.h"
#include "common/cm_path.h"
#include "config/cfg_obj.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "util/kut_env.h"
#include "util/kut_string.h"

namespace {

// The result of a listing with a message and of a get that found nothing.
constexpr int32_t kNotFound = 14;

bool default_admin_test(const TqxObj* context) {
  return adm_caller_is_admin(context, Kut_zem_is_admin(1) != 0, Kut_get_logname());
}

// Shared by all callers and swapped by adm_set_admin_test; adm_local_config asks it only before a
// change of the client file.
AdmAdminTest g_admin_test = default_admin_test;

bool is_config_code(int32_t cmdtype) {
  return cmdtype == ADM_CFGLIST || cmdtype == ADM_CFGGET || cmdtype == ADM_CFGSET ||
         cmdtype == ADM_CFGCHECK || cmdtype == ADM_CFGDEL;
}

// List and get are left out, so anyone may read the shared file.
bool changes_file(int32_t cmdtype) {
  return cmdtype == ADM_CFGSET || cmdtype == ADM_CFGCHECK || cmdtype == ADM_CFGDEL;
}

// Runs the file operation and fills the response's result and objptr.
void run_file_op(const std::string& path, const char* type, const TqxObj* ini, int32_t cmdtype,
                 TqxObj* rsp, std::string& errbuf) {
  int32_t result = 0;
  TqxPtr found;
  switch (cmdtype) {
    case ADM_CFGLIST:
      found = cfg_obj_lst(path, type, errbuf);
      // A listing reports 14 whenever the operation left a message, even if it also returned
      // entries.
      result = errbuf.empty() ? 0 : kNotFound;
      break;
    case ADM_CFGGET:
      found = cfg_obj_get(path, ini, errbuf);
      result = found ? 0 : kNotFound;
      break;
    case ADM_CFGSET:
      result = cfg_obj_set(path, ini, errbuf);
      break;
    case ADM_CFGCHECK:
      // Check and delete are reduced to 0 or -1, while set passes its result through unchanged.
      result = cfg_obj_chk(path, ini, errbuf) < 0 ? -1 : 0;
      break;
    default:  // ADM_CFGDEL
      result = cfg_obj_del(path, ini, errbuf) < 0 ? -1 : 0;
      break;
  }
  Tqx_Set_Word(rsp, "result", result);
  if (found) Tqx_Set_Obj(rsp, "objptr", std::move(found));
}

}  // namespace

bool adm_is_local_cfgtype(const char* type) {
  return type && (Kut_strccmp(type, "local") == 0 || Kut_strccmp(type, "client") == 0);
}

bool ds_user_is_admin(std::string_view telqdir, std::string_view name) {
  if (Kut_strccmp(name, Kut_zem_adm_name()) == 0) return true;
  // This comes after the administrator-name test, so that name passes even without an
  // installation.
  if (telqdir.empty()) return false;
  int32_t usrmode = -1;
  std::string ignored;
  // usrmode starts at -1 and the fetch must also return 0, so a missing user or an unreadable
  // database gives false.
  return ds_user_fetch(telqdir, name, usrmode, ignored) == 0 && usrmode == kUsrAdmin;
}

bool adm_caller_is_admin(const TqxObj* context, bool system_admin, std::string_view login) {
  if (system_admin) return true;
  const char* clientid = Tqx_Get_Char(context, "clientid");
  // A missing clientid or login refuses, and so does a clientid other than the login, even when it
  // is the administrator's name.
  if (!clientid || login.empty() || Kut_strccmp(clientid, login) != 0) return false;
  if (Tqx_Get_Bool(context, "tmpid") != 0) return false;
  const char* telqdir = Tqx_Get_Char(context, "telqdir");
  return ds_user_is_admin(telqdir ? telqdir : "", clientid);
}

AdmAdminTest adm_set_admin_test(AdmAdminTest test) {
  // Null restores the default, and the old test is returned so the caller can put it back.
  return std::exchange(g_admin_test, test ? test : default_admin_test);
}

TqxPtr adm_local_config(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  if (!is_config_code(cmdtype)) return Adm_Cmd_Send(context, std::move(request), cmdtype, errbuf);
  const TqxObj* ini = Tqx_Get_Obj(request.get(), "argvobj");
  const char* type = cmdtype == ADM_CFGLIST ? Tqx_Get_Char(request.get(), "argchr1")
                                            : Tqx_Get_Char(ini, "cfgtype");
  // A null type is not local, so a request without a type goes to the server.
  if (!adm_is_local_cfgtype(type)) return Adm_Cmd_Send(context, std::move(request), cmdtype, errbuf);

  std::string path;
  if (Kut_strccmp(type, "local") == 0) {
    path = cm_path_uini_file(Kut_get_homedir());
  } else {
    const char* telqdir = Tqx_Get_Char(context, "telqdir");
    if (!telqdir) {
      errbuf = "TELQOR environment not set";
      return nullptr;
    }
    // This check follows the telqdir test, so a missing installation is reported before a missing
    // permission.
    if (changes_file(cmdtype) && !g_admin_test(context)) {
      errbuf = "No permission";
      return nullptr;
    }
    path = cm_path_usrini_file(telqdir);
  }

  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  if (!rsp) {
    errbuf = "Cannot create rsp object";
    return nullptr;
  }
  // Cleared so that a message the caller left in errbuf never reaches errmsg.
  errbuf.clear();
  run_file_op(path, type, ini, cmdtype, rsp.get(), errbuf);
  // errmsg holds the message as far as the field takes it.
  const auto room = static_cast<std::size_t>(std::max(Tqx_Field_Length(rsp.get(), "errmsg") - 1, 0));
  Tqx_Set_Char(rsp.get(), "errmsg", errbuf.substr(0, room).c_str());
  // On a nonzero result errbuf keeps the operation's message, which may be empty, as when get
  // finds no entry.
  if (Tqx_Get_Word(rsp.get(), "result") == 0) errbuf.clear();
  return rsp;
}
