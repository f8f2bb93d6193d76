// Operations on the request logs, jobs and server logs.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

TqxPtr Adm_Dbs_Fields(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_object(context, std::move(req), ADM_DBSFLD, errbuf);
}

// The filter is a separate obj-reqstat that shares errbuf with the outer request; nest moves it
// into argvobj, so the query must be complete before nesting.
TqxPtr Adm_Dbs_Ilog_List(TqxObj* context, int32_t seqno, int32_t rcmd, const TqxObj* tags,
                         int32_t all, int32_t count, std::string& errbuf) {
  AdmRequest req(errbuf);
  AdmRequest query(errbuf, "obj-reqstat");
  // seqno goes as a long, rcmd as an enum, all as a flag and count as the num word; tags is copied
  // as a list and stays the caller's.
  query.lng("seqno", seqno).enm("rcmd", rcmd).copy_list("ltags", tags).flag("all", all)
      .word("num", count);
  req.nest("argvobj", std::move(query));
  return adm_object(context, std::move(req), ADM_DBSILL, errbuf);
}

int32_t Adm_Dbs_Ilog_Count(TqxObj* context, std::string& errbuf) {
  // There are no arguments, so a null request is sent; -1 means failure, not an empty log.
  return adm_number(context, nullptr, ADM_DBSICT, errbuf);
}

// reqid is copied, so the caller still owns it after the call.
int Adm_Dbs_Olog_Delete(TqxObj* context, const TqxObj* reqid, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", reqid);
  return adm_status(context, std::move(req), ADM_DBSODL, errbuf);
}

TqxPtr Adm_Dbs_Olog_List(TqxObj* context, const char* user, const char* appref, int32_t seqno,
                         int32_t reqtype, int32_t rcmd, const TqxObj* tags, int32_t detail,
                         int32_t all, int32_t count, std::string& errbuf) {
  AdmRequest req(errbuf);
  AdmRequest query(errbuf, "obj-reqstat");
  // user fills the query's clientid; unlike the inbound listing, this one also carries appref,
  // reqtype and the detail flag.
  query.text("clientid", user).text("appref", appref).lng("seqno", seqno)
      .enm("reqtype", reqtype).enm("rcmd", rcmd).copy_list("ltags", tags)
      .flag("detail", detail).flag("all", all).word("num", count);
  req.nest("argvobj", std::move(query));
  return adm_object(context, std::move(req), ADM_DBSOLL, errbuf);
}

TqxPtr Adm_Dbs_Olog_Exreq(TqxObj* context, const TqxObj* reqid, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", reqid);
  return adm_object(context, std::move(req), ADM_DBSOEX, errbuf);
}

int Adm_Job_Try(TqxObj* context, const TqxObj* reqid, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", reqid);
  return adm_status(context, std::move(req), ADM_JOBTRY, errbuf);
}

TqxPtr Adm_Job_Cancel(TqxObj* context, const TqxObj* reqid, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", reqid).flag("argbool", flag);
  return adm_object(context, std::move(req), ADM_JOBCAN, errbuf);
}

int Adm_Job_Modify(TqxObj* context, const TqxObj* reqid, const TqxObj* env, std::string& errbuf) {
  AdmRequest req(errbuf);
  // The obj-modify holds copies of reqid (in reqidptr) and env (in envptr), so neither is taken
  // from the caller.
  AdmRequest change(errbuf, "obj-modify");
  change.copy("reqidptr", reqid).copy("envptr", env);
  req.nest("argvobj", std::move(change));
  return adm_status(context, std::move(req), ADM_JOBMOD, errbuf);
}

int Adm_Log_Clear(TqxObj* context, std::string& errbuf) {
  // The clear takes no arguments, so a null request is sent and only the status comes back.
  return adm_status(context, nullptr, ADM_LOGCLR, errbuf);
}

TqxPtr Adm_Log_Get(TqxObj* context, const char* name, int32_t offset, int32_t number,
                   std::string& errbuf) {
  AdmRequest req(errbuf);
  // offset goes in arglong and number in argword.
  req.text("argchr1", name).lng("arglong", offset).word("argword", number);
  return adm_object(context, std::move(req), ADM_LOGGET, errbuf);
}

TqxPtr Adm_Log_List(TqxObj* context, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.flag("argbool", flag);
  // flag goes in argbool; the result is the server's bag, owned by the caller.
  return adm_list(context, std::move(req), ADM_LOGLST, errbuf);
}
