// User operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

int Adm_User_Add(TqxObj* context, const TqxObj* user, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", user);
  return adm_status(context, std::move(req), ADM_USRADD, errbuf);
}

int Adm_User_Update(TqxObj* context, const TqxObj* user, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", user);
  return adm_status(context, std::move(req), ADM_USRUPD, errbuf);
}

int Adm_User_Delete(TqxObj* context, const char* user, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", user);
  return adm_status(context, std::move(req), ADM_USRDEL, errbuf);
}

TqxPtr Adm_User_DID(TqxObj* context, const char* text, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", text);
  return adm_object(context, std::move(req), ADM_USRDID, errbuf);
}

TqxPtr Adm_User_Get(TqxObj* context, const char* user, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", user);
  return adm_object(context, std::move(req), ADM_USRGET, errbuf);
}

TqxPtr Adm_User_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                     std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).flag("argbool", flag).word("argword", number);
  return adm_list(context, std::move(req), ADM_USRLIST, errbuf);
}

int Adm_User_List_Each(TqxObj* context, const char* name, int32_t flag, int32_t number,
                       const AdmEntryFn& each, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).flag("argbool", flag).word("argword", number);
  return adm_list_each(context, std::move(req), ADM_USRLIST, each, errbuf);
}

// Returns the "argbool" value from the response's "objptr" object, or -1 when the call fails, so
// -1 can be told apart from a yes or no answer.
int32_t Adm_User_Admin(TqxObj* context, std::string& errbuf) {
  return adm_yesno(context, nullptr, ADM_USRADMIN, errbuf);
}

TqxPtr Adm_User_Get_Profile(TqxObj* context, const char* user, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", user);
  return adm_object(context, std::move(req), ADM_USRPROF, errbuf);
}

// Returns 0 only when a response arrives and its "result" word is zero, and -1 otherwise.
int Adm_User_Check_MP(TqxObj* context, std::string& errbuf) {
  return adm_status(context, nullptr, ADM_USRCKM, errbuf);
}
