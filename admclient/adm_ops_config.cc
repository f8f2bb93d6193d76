// Configuration operations. The types "client" and "local" are served from
// the client's own INI files (adm_local_config); every other type, and an
// absent one, goes to the server.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "admclient/local_config.h"
#include "object/adm_codes.h"

// Every configuration call here except Reload passes adm_local_config as its last argument, which
// is how the client and local types are kept off the server.
TqxPtr Adm_Config_List(TqxObj* context, const char* type, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", type);
  return adm_list(context, std::move(req), ADM_CFGLIST, errbuf, adm_local_config);
}

// ini is copied into argvobj, so the caller keeps and frees its own obj-ini; Set, Check and Delete
// build the same request and differ only in command code.
TqxPtr Adm_Config_Get(TqxObj* context, const TqxObj* ini, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", ini);
  return adm_object(context, std::move(req), ADM_CFGGET, errbuf, adm_local_config);
}

int Adm_Config_Set(TqxObj* context, const TqxObj* ini, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", ini);
  return adm_status(context, std::move(req), ADM_CFGSET, errbuf, adm_local_config);
}

int Adm_Config_Check(TqxObj* context, const TqxObj* ini, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", ini);
  return adm_status(context, std::move(req), ADM_CFGCHECK, errbuf, adm_local_config);
}

int Adm_Config_Delete(TqxObj* context, const TqxObj* ini, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", ini);
  return adm_status(context, std::move(req), ADM_CFGDEL, errbuf, adm_local_config);
}

// Unlike the other calls here, Reload passes no local handler; object goes in argchr1 and instance
// in argchr2.
int Adm_Config_Reload(TqxObj* context, const char* object, const char* instance,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", object).text("argchr2", instance);
  return adm_status(context, std::move(req), ADM_CFGRLD, errbuf);
}
