// Directory, delegate, company and cover page operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

// copy puts a separate copy of dir into argvobj. The caller still owns dir and finds it unchanged
// afterwards. The result is 0 on success and -1 on failure.
int Adm_Dir_Add(TqxObj* context, const TqxObj* dir, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", dir);
  return adm_status(context, std::move(req), ADM_DIRADD, errbuf);
}

// The name goes into argchr1, which holds at most 31 characters. A longer name fails the call with
// "argchr1 too long" in errbuf before anything is sent.
TqxPtr Adm_Dir_Get(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_object(context, std::move(req), ADM_DIRGET, errbuf);
}

int Adm_Dir_Delete(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_status(context, std::move(req), ADM_DIRDEL, errbuf);
}

// With nullptr, no request object is sent at all.
TqxPtr Adm_Dir_List(TqxObj* context, std::string& errbuf) {
  return adm_object(context, nullptr, ADM_DIRLST, errbuf);
}

int Adm_Dir_Update(TqxObj* context, const TqxObj* dir, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", dir);
  return adm_status(context, std::move(req), ADM_DIRUPD, errbuf);
}

int Adm_Delegate_Add(TqxObj* context, const TqxObj* delegate, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", delegate);
  return adm_status(context, std::move(req), ADM_DLGADD, errbuf);
}

int Adm_Delegate_Delete(TqxObj* context, const TqxObj* delegate, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", delegate);
  return adm_status(context, std::move(req), ADM_DLGDEL, errbuf);
}

// Unlike the other delegate calls, the selection is taken rather than copied, so its ownership
// moves into the request.
TqxPtr Adm_Delegate_List(TqxObj* context, TqxPtr selection, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.take("argvobj", std::move(selection));
  return adm_object(context, std::move(req), ADM_DLGLST, errbuf);
}

int Adm_Delegate_Update(TqxObj* context, const TqxObj* delegate, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", delegate);
  return adm_status(context, std::move(req), ADM_DLGUPD, errbuf);
}

int Adm_Company_Add(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_status(context, std::move(req), ADM_CPYADD, errbuf);
}

int Adm_Company_Delete(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_status(context, std::move(req), ADM_CPYDEL, errbuf);
}

// The name goes into argchr1, the flag into argbool and the number into argword. The order of the
// chained setters does not matter, because each one fills its own field. adm_list gives the answer
// as a bag of records, or nullptr on failure. A flag of 0 is still sent, as argbool=false.
TqxPtr Adm_Company_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                        std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).flag("argbool", flag).word("argword", number);
  return adm_list(context, std::move(req), ADM_CPYLST, errbuf);
}

// The call sends only the cover page name in argchr1 and reports 0 or -1.
int Adm_Cvr_Fix(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_status(context, std::move(req), ADM_CVRFIX, errbuf);
}
