// Device, queue, class and FIM operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

// force goes in argbool; the result is 0 only when the server answered with result 0, else -1.
int Adm_Device_Enable(TqxObj* context, const char* device, int32_t force, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device).flag("argbool", force);
  return adm_status(context, std::move(req), ADM_DEVENA, errbuf);
}

int Adm_Device_Disable(TqxObj* context, const char* device, const char* reason, int32_t force,
                       int32_t grace, std::string& errbuf) {
  AdmRequest req(errbuf);
  // reason goes in argchr2 and grace in argword; a null or empty reason leaves argchr2 unset
  // rather than sending an empty string.
  req.text("argchr1", device).text("argchr2", reason).flag("argbool", force).word("argword", grace);
  return adm_status(context, std::move(req), ADM_DEVDIS, errbuf);
}

// Send and Recv take only the device name in argchr1; Nosend and Norecv also put a reason in
// argchr2.
int Adm_Device_Send(TqxObj* context, const char* device, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device);
  return adm_status(context, std::move(req), ADM_DEVSEND, errbuf);
}

int Adm_Device_Nosend(TqxObj* context, const char* device, const char* reason,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device).text("argchr2", reason);
  return adm_status(context, std::move(req), ADM_DEVNOSEND, errbuf);
}

int Adm_Device_Recv(TqxObj* context, const char* device, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device);
  return adm_status(context, std::move(req), ADM_DEVRECV, errbuf);
}

int Adm_Device_Norecv(TqxObj* context, const char* device, const char* reason,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device).text("argchr2", reason);
  return adm_status(context, std::move(req), ADM_DEVNORECV, errbuf);
}

// dstat is copied into argvobj and stays the caller's; check goes in argbool, as it does in
// Adm_Device_Update.
int Adm_Device_Add(TqxObj* context, const TqxObj* dstat, int32_t check, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", dstat).flag("argbool", check);
  return adm_status(context, std::move(req), ADM_DEVADD, errbuf);
}

int Adm_Device_Update(TqxObj* context, const TqxObj* dstat, int32_t check, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", dstat).flag("argbool", check);
  return adm_status(context, std::move(req), ADM_DEVUPD, errbuf);
}

// override goes in argbool; only the device name in argchr1 identifies what is deleted.
int Adm_Device_Delete(TqxObj* context, const char* device, int32_t override, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device).flag("argbool", override);
  return adm_status(context, std::move(req), ADM_DEVDEL, errbuf);
}

// Get and Status build the same one-field request and differ only in command code; both return
// through adm_one_object.
TqxPtr Adm_Device_Get(TqxObj* context, const char* device, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device);
  return adm_one_object(context, std::move(req), ADM_DEVGET, errbuf);
}

TqxPtr Adm_Device_Status(TqxObj* context, const char* device, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", device);
  return adm_one_object(context, std::move(req), ADM_DEVSTATUS, errbuf);
}

// There are no arguments, so a null request is sent; the whole listing arrives in one bag owned by
// the caller.
TqxPtr Adm_Device_List(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_DEVLIST, errbuf);
}

// Uses the same command code as Adm_Device_List, but adm_list_each hands each device to `each` as
// it arrives and returns only 0 or -1.
int Adm_Device_List_Each(TqxObj* context, const AdmEntryFn& each, std::string& errbuf) {
  return adm_list_each(context, nullptr, ADM_DEVLIST, each, errbuf);
}

int Adm_Queue_Accept(TqxObj* context, const char* queue, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", queue);
  return adm_status(context, std::move(req), ADM_QUEACC, errbuf);
}

// reason goes in argchr2; a null or empty reason leaves it unset.
int Adm_Queue_Reject(TqxObj* context, const char* queue, const char* reason, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", queue).text("argchr2", reason);
  return adm_status(context, std::move(req), ADM_QUEREJ, errbuf);
}

// qstat is copied, so the caller keeps its own object.
int Adm_Queue_Update(TqxObj* context, const TqxObj* qstat, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", qstat);
  return adm_status(context, std::move(req), ADM_QUEUPD, errbuf);
}

int Adm_Queue_Delete(TqxObj* context, const char* queue, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", queue);
  return adm_status(context, std::move(req), ADM_QUEDEL, errbuf);
}

// flag goes in argbool, the same field that Adm_Queue_List and Adm_Queue_List_Each use.
TqxPtr Adm_Queue_Get(TqxObj* context, const char* queue, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", queue).flag("argbool", flag);
  return adm_one_object(context, std::move(req), ADM_QUEGET, errbuf);
}

TqxPtr Adm_Queue_List(TqxObj* context, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.flag("argbool", flag);
  return adm_list(context, std::move(req), ADM_QUELIST, errbuf);
}

// Builds the same request as Adm_Queue_List under ADM_QUELIST; only the delivery differs, with
// entries going to `each` instead of coming back in a bag.
int Adm_Queue_List_Each(TqxObj* context, int32_t flag, const AdmEntryFn& each, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.flag("argbool", flag);
  return adm_list_each(context, std::move(req), ADM_QUELIST, each, errbuf);
}

TqxPtr Adm_Queue_Get_Default(TqxObj* context, std::string& errbuf) {
  // There are no arguments, so a null request is sent.
  return adm_one_object(context, nullptr, ADM_QUEGDF, errbuf);
}

int Adm_Queue_Set_Default(TqxObj* context, const char* queue, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", queue);
  return adm_status(context, std::move(req), ADM_QUESDF, errbuf);
}

// qstat is copied into argvobj and device goes in argchr1; the server's number comes back, 1 when
// this call created the class, or -1 on failure.
int32_t Adm_Class_Add(TqxObj* context, const TqxObj* qstat, const char* device,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", qstat).text("argchr1", device);
  return adm_number(context, std::move(req), ADM_CLSADD, errbuf);
}

// A result of 0 means the class is gone and -1 means failure, so callers must compare with -1
// rather than test for zero.
int32_t Adm_Class_Delete(TqxObj* context, const TqxObj* qstat, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.copy("argvobj", qstat);
  return adm_number(context, std::move(req), ADM_CLSDEL, errbuf);
}

// There are no arguments, so a null request is sent; the result is the list bag.
TqxPtr Adm_FIM_List(TqxObj* context, std::string& errbuf) {
  return adm_list(context, nullptr, ADM_FIMLIST, errbuf);
}
