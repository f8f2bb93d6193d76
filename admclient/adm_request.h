// The common shape of every admin operation: build the request object from
// the operation's arguments, hand it with the command code to Adm_Cmd_Send,
// and take from the response what the operation's kind of result asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "admclient/adm_exchange.h"
#include "object/tqx.h"

// Builds one request object field by field. The first setter that cannot
// store its value writes the reason into the error buffer; from then on the
// builder is failed, later setters do nothing and release() gives null.
class AdmRequest {
 public:
  // "No request": nothing is built and the envelope goes out without one.
  // Implicit, so that an operation without arguments passes nullptr.
  AdmRequest(std::nullptr_t) {}
  // A new object of `type`; when it cannot be created, errbuf gets `nomem`.
  explicit AdmRequest(std::string& errbuf, std::string_view type = "obj-reqadm",
                      const char* nomem = "Cannot create request object: No memory");

  // Text fields: null or empty leaves the field unset; a text too long for
  // the field fails with "<field> too long".
  AdmRequest& text(const char* field, const char* value);
  // Text converted to the field's type by the generic setter (Tqx_Set);
  // null leaves the field unset; a refused value fails as text() does.
  AdmRequest& generic(const char* field, const char* value);
  // Numbers, flags, enumerations and times; -1 leaves the field unset. A
  // field the object lacks fails with "Cannot set <field>".
  AdmRequest& word(const char* field, int32_t value);
  AdmRequest& lng(const char* field, int32_t value);
  AdmRequest& flag(const char* field, int32_t value);
  AdmRequest& enm(const char* field, int32_t value);
  AdmRequest& time(const char* field, int32_t value);
  // A deep copy of the caller's object or list goes into the field; the
  // caller keeps its own. Null leaves the field unset.
  AdmRequest& copy(const char* field, const TqxObj* obj);
  AdmRequest& copy_list(const char* field, const TqxObj* list);
  // The object itself goes into the field and belongs to the request.
  AdmRequest& take(const char* field, TqxPtr obj);
  // A nested request object goes into the field; a failed one fails this one.
  AdmRequest& nest(const char* field, AdmRequest inner);
  // Copies the field's value from `src` (see adm_copy_field).
  AdmRequest& from(const char* field, const TqxObj* src);

  bool ok() const { return ok_; }
  TqxPtr release() { return std::move(obj_); }

 private:
  // Fails the builder with the message head + tail.
  bool fail(const char* head, const char* tail);
  // True when rc is 0; otherwise fails with head + tail.
  bool stored(int rc, const char* head, const char* tail);

  TqxPtr obj_;
  std::string* errbuf_ = nullptr;
  bool ok_ = true;
};

// Sends the request (none for a "no request" builder) with `send` and returns
// whatever it returned: the response, also one whose result is not 0, or
// null. A failed builder sends nothing and gives null. Every function below
// that sends takes the same `send`: Adm_Cmd_Send, or a stand-in with its
// contract that serves some requests itself.
TqxPtr adm_exchange(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                    AdmSender send = Adm_Cmd_Send);
// Copies one field from src to dst by its type in dst (text, number, flag,
// enumeration or time). -1 when dst cannot store it.
int adm_copy_field(TqxObj* dst, const TqxObj* src, std::string_view field);
// True when the response exists and its result is 0.
bool adm_rsp_ok(const TqxObj* rsp);
// Sends and returns the response only when its result is 0, else null.
TqxPtr adm_send_ok(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                   AdmSender send = Adm_Cmd_Send);
// Takes the object held in `field` of `obj` out of it: the field is cleared
// and the caller owns the object. Null when there is none.
TqxPtr adm_detach(TqxObj* obj, std::string_view field);

// The five kinds of result. Each sends the request and reads the response.
// status: 0 on result 0, else -1.
int adm_status(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
               AdmSender send = Adm_Cmd_Send);
// object: the response's objptr, detached; null on any failure.
TqxPtr adm_object(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                  AdmSender send = Adm_Cmd_Send);
// one object: as object, for operations whose answer is a single object
// (a device, a destination): a list or no object at all is no answer to the
// request, and gives null with "Unexpected response from server: obj-list"
// (or "... no object"), so that a command never reports it as success.
TqxPtr adm_one_object(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                      AdmSender send = Adm_Cmd_Send);
// list: as object, the objptr read as a bag.
TqxPtr adm_list(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                AdmSender send = Adm_Cmd_Send);
// list, entry by entry: as list, with each entry handed to `each` (in
// order, as soon as it has arrived when the server is asked over the
// network) instead of collected into a bag. -1 when the list would have
// been null with a message in errbuf, else 0 (errbuf empty).
int adm_list_each(TqxObj* context, AdmRequest request, int32_t cmdtype,
                  const AdmEntryFn& each, std::string& errbuf);
// number: the argword of the response's objptr; -1 on any failure.
int32_t adm_number(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                   AdmSender send = Adm_Cmd_Send);
// yes/no: the argbool of the response's objptr; -1 on any failure.
int32_t adm_yesno(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                  AdmSender send = Adm_Cmd_Send);
