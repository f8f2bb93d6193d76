/*
 * Builds request objects field by field, sends them through a sender, and turns each reply into a
 * status code, an object, a list, a number or a boolean. AdmRequest owns a Tqx object, and its
 * setters return the request so calls can be chained. After the first failed setter it writes a
 * message to the caller's errbuf, drops the object and ignores later setters, so callers need only
 * one ok() check at the end. The adm_* helpers check ok() before sending and hand ownership over
 * with release(). They treat a reply as a success only when its "result" word is zero.
 */
#include "admclient/adm_request.h"

#include <utility>


namespace {

constexpr const char* kNoMemory = "Cannot create request object: No memory";

}  // namespace

// If the object cannot be built, obj_ stays null, errbuf gets nomem, and every later setter turns
// into a no-op.
AdmRequest::AdmRequest(std::string& errbuf, std::string_view type, const char* nomem)
    : obj_(Tqx_Build_Obj(type)), errbuf_(&errbuf) {
  if (!obj_) {
    errbuf = nomem;
    ok_ = false;
  }
}

// Joins head and tail into one message; for example fail("Cannot set ", "argword") writes "Cannot
// set argword". It then frees the object so that a half-built request can never be sent.
bool AdmRequest::fail(const char* head, const char* tail) {
  if (errbuf_) *errbuf_ = std::string(head) + tail;
  ok_ = false;
  obj_.reset();
  return false;
}

// Because of the short-circuit, fail runs only for a nonzero rc. A rejected text field therefore
// reports, for example, "argchr1 too long".
bool AdmRequest::stored(int rc, const char* head, const char* tail) {
  return rc == 0 || fail(head, tail);
}

// Null or empty strings are skipped, so the field stays unset and no error is raised. generic
// below skips only null, so it does store an empty string.
AdmRequest& AdmRequest::text(const char* field, const char* value) {
  if (ok_ && value && *value) stored(Tqx_Set_Char(obj_.get(), field, value), field, " too long");
  return *this;
}

AdmRequest& AdmRequest::generic(const char* field, const char* value) {
  if (ok_ && value) stored(Tqx_Set(obj_.get(), field, value), field, " too long");
  return *this;
}

// Numeric setters always write the value, zero included; only a nonzero return from the Tqx setter
// counts as failure.
AdmRequest& AdmRequest::word(const char* field, int32_t value) {
  if (ok_) stored(Tqx_Set_Word(obj_.get(), field, value), "Cannot set ", field);
  return *this;
}

AdmRequest& AdmRequest::lng(const char* field, int32_t value) {
  if (ok_) stored(Tqx_Set_Long(obj_.get(), field, value), "Cannot set ", field);
  return *this;
}

AdmRequest& AdmRequest::flag(const char* field, int32_t value) {
  if (ok_) stored(Tqx_Set_Bool(obj_.get(), field, value), "Cannot set ", field);
  return *this;
}

AdmRequest& AdmRequest::enm(const char* field, int32_t value) {
  if (ok_) stored(Tqx_Set_Enum(obj_.get(), field, value), "Cannot set ", field);
  return *this;
}

AdmRequest& AdmRequest::time(const char* field, int32_t value) {
  if (ok_) stored(Tqx_Set_Time(obj_.get(), field, value), "Cannot set ", field);
  return *this;
}

// A null obj is skipped. The copy then goes to take, which moves ownership of it into the request,
// while the caller keeps its own object.
AdmRequest& AdmRequest::copy(const char* field, const TqxObj* obj) {
  if (!ok_ || !obj) return *this;
  TqxPtr dup(Tqx_Copy_Obj(obj));
  if (!dup) {
    fail(kNoMemory, "");
    return *this;
  }
  return take(field, std::move(dup));
}

AdmRequest& AdmRequest::copy_list(const char* field, const TqxObj* list) {
  if (!ok_ || !list) return *this;
  TqxPtr dup(Tqx_Copy_List(list));
  if (!dup) {
    fail(kNoMemory, "");
    return *this;
  }
  if (Tqx_Set_List(obj_.get(), field, std::move(dup)) != 0) {
    fail("Cannot set ", field);
  }
  return *this;
}

// obj is taken by value, so when the request has already failed or obj is null, the pointer is
// simply destroyed on return.
AdmRequest& AdmRequest::take(const char* field, TqxPtr obj) {
  if (!ok_ || !obj) return *this;
  if (Tqx_Set_Obj(obj_.get(), field, std::move(obj)) != 0) {
    fail("Cannot set ", field);
  }
  return *this;
}

// A failed inner request makes the outer one fail too, without writing a new message; whatever the
// inner request wrote to its own errbuf stays as it is.
AdmRequest& AdmRequest::nest(const char* field, AdmRequest inner) {
  if (!ok_) return *this;
  if (!inner.ok_) {
    ok_ = false;
    obj_.reset();
    return *this;
  }
  return take(field, inner.release());
}

// Copies src's value with the type that obj_ declares for the field; any nonzero result, including
// an unsupported type, is reported as "<field> too long".
AdmRequest& AdmRequest::from(const char* field, const TqxObj* src) {
  if (ok_) stored(adm_copy_field(obj_.get(), src, field), field, " too long");
  return *this;
}

// Reads from src with the getter that matches dst's declared field type; any other type returns -1
// and sets nothing.
int adm_copy_field(TqxObj* dst, const TqxObj* src, std::string_view field) {
  switch (Tqx_Field_Type(dst, field)) {
    case TYP_STR:
    case TYP_PATH:
      return Tqx_Set_Char(dst, field, Tqx_Get_Char(src, field));
    case TYP_ENUM:
      return Tqx_Set_Enum(dst, field, Tqx_Get_Enum(src, field));
    case TYP_WORD:
      return Tqx_Set_Word(dst, field, Tqx_Get_Word(src, field));
    case TYP_LONG:
      return Tqx_Set_Long(dst, field, Tqx_Get_Long(src, field));
    case TYP_BOOL:
      return Tqx_Set_Bool(dst, field, Tqx_Get_Bool(src, field));
    case TYP_TIME:
      return Tqx_Set_Time(dst, field, Tqx_Get_Time(src, field));
    default:
      return -1;
  }
}

// A request that is not ok is never sent; errbuf already holds the message from the step that
// failed.
TqxPtr adm_exchange(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                    AdmSender send) {
  if (!request.ok()) return nullptr;
  return send(context, request.release(), cmdtype, errbuf);
}

// A missing reply counts as failure, just like a nonzero "result".
bool adm_rsp_ok(const TqxObj* rsp) {
  return rsp && Tqx_Get_Word(rsp, "result") == 0;
}

TqxPtr adm_send_ok(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                   AdmSender send) {
  TqxPtr rsp = adm_exchange(context, std::move(request), cmdtype, errbuf, send);
  if (!adm_rsp_ok(rsp.get())) return nullptr;
  return rsp;
}

TqxPtr adm_detach(TqxObj* obj, std::string_view field) { return Tqx_Take_Obj(obj, field); }

int adm_status(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
               AdmSender send) {
  return adm_send_ok(context, std::move(request), cmdtype, errbuf, send) ? 0 : -1;
}

TqxPtr adm_object(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                  AdmSender send) {
  TqxPtr rsp = adm_send_ok(context, std::move(request), cmdtype, errbuf, send);
  return adm_detach(rsp.get(), "objptr");
}

// A payload of type "obj-list", or no payload at all, is rejected, and errbuf names the type it
// got or says "no object".
TqxPtr adm_one_object(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                      AdmSender send) {
  TqxPtr rsp = adm_send_ok(context, std::move(request), cmdtype, errbuf, send);
  if (!rsp) return nullptr;
  TqxPtr obj = adm_detach(rsp.get(), "objptr");
  if (obj && !Tqx_Is_Obj_Type(obj.get(), "obj-list")) return obj;
  errbuf = std::string("Unexpected response from server: ") + (obj ? Tqx_Object_Type(obj.get()) : "no object");
  return nullptr;
}

TqxPtr adm_list(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                AdmSender send) {
  TqxPtr rsp = adm_send_ok(context, std::move(request), cmdtype, errbuf, send);
  return Tqx_Take_List(rsp.get(), "objptr");
}

// Entries are passed to each while Adm_Cmd_Send_Each runs; any entries left in the reply's
// "objptr" list are then fed to each in order. A failed reply returns 0 when errbuf is empty and
// -1 when it holds a message.
int adm_list_each(TqxObj* context, AdmRequest request, int32_t cmdtype,
                  const AdmEntryFn& each, std::string& errbuf) {
  if (!request.ok()) return -1;
  TqxPtr rsp = Adm_Cmd_Send_Each(context, request.release(), cmdtype, each, errbuf);
  if (!adm_rsp_ok(rsp.get())) return errbuf.empty() ? 0 : -1;
  TqxPtr rest = Tqx_Take_List(rsp.get(), "objptr");
  // Follows the node chain with Tqx_Bnext until it reaches null, passing each node's item to each.
  for (TqxObj* node = rest.get(); node != nullptr; node = Tqx_Bnext(node)) {
    each(Tqx_Bitem(node));
  }
  return 0;
}

// Returns the "argword" value from the response's "objptr" object, or -1 when sending fails or
// "result" is nonzero.
int32_t adm_number(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                   AdmSender send) {
  TqxPtr rsp = adm_send_ok(context, std::move(request), cmdtype, errbuf, send);
  return rsp ? Tqx_Get_Word(Tqx_Get_Obj(rsp.get(), "objptr"), "argword") : -1;
}

int32_t adm_yesno(TqxObj* context, AdmRequest request, int32_t cmdtype, std::string& errbuf,
                  AdmSender send) {
  TqxPtr rsp = adm_send_ok(context, std::move(request), cmdtype, errbuf, send);
  return rsp ? Tqx_Get_Bool(Tqx_Get_Obj(rsp.get(), "objptr"), "argbool") : -1;
}
