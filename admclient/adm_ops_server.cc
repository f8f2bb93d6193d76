// Server control operations.
#include <utility>

#include "admclient/adm_codes.h"
#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"

int Adm_Server_Start(TqxObj* context, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.flag("argbool", flag);
  return adm_status(context, std::move(req), ADM_SRVSTART, errbuf);
}

int Adm_Server_Stop(TqxObj* context, const char* text, int32_t number, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr2", text).word("argword", number);
  return adm_status(context, std::move(req), ADM_SRVSTOP, errbuf);
}

int32_t Adm_Server_Check(TqxObj* context, std::string& errbuf) {
  return adm_yesno(context, nullptr, ADM_SRVCHECK, errbuf);
}

TqxPtr Adm_Server_Info(TqxObj* context, std::string& errbuf) {
  return adm_object(context, nullptr, ADM_SRVINFO, errbuf);
}

TqxPtr Adm_Server_List(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVLIST, errbuf);
}

TqxPtr Adm_Server_State(TqxObj* context, int32_t number, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number);
  // TODO: when the state names a job status file in `frqfile`, read it with
  // the job status readers of common/ (schedtime as the reference time) into
  // `freqlist`, remove the file and clear `frqfile`.
  return adm_object(context, std::move(req), ADM_SRVSTATE, errbuf);
}

TqxPtr Adm_Server_Dumpshm(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVDUMP, errbuf);
}

int Adm_Server_Set_Debug(TqxObj* context, int32_t number, const char* text, int32_t flag,
                         std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number).text("argchr1", text).flag("argbool", flag);
  return adm_status(context, std::move(req), ADM_SRVDEBUG, errbuf);
}

TqxPtr Adm_Server_Dir(TqxObj* context, const char* text, int32_t number, int32_t flag,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr2", text).word("argword", number).flag("argbool", flag);
  return adm_object(context, std::move(req), ADM_SRVDIR, errbuf);
}

int Adm_Server_Faxinfo(TqxObj* context, std::string& errbuf) {
  return adm_status(context, AdmRequest(errbuf), ADM_SRVFAXINFO, errbuf);
}

int32_t Adm_Server_Get_Debug(TqxObj* context, int32_t number, const char* text,
                             std::string& errbuf) {
  AdmRequest req(errbuf);
  req.word("argword", number).text("argchr1", text);
  return adm_yesno(context, std::move(req), ADM_SRVGDB, errbuf);
}

TqxPtr Adm_Server_Ports(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_SRVPRT, errbuf);
}
