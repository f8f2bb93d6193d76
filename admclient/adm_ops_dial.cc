// Dial string, LCR and cron operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

// The five strings become fields of an obj-env, which is then nested whole into argvobj of an
// otherwise empty obj-reqadm. As the test's expected request shows, generic puts tofnum into a
// one-entry destptr list of obj-dest, and puts queue, areacode, prefix and suffix both into the
// envelope's paramptr and at its top level.
TqxPtr Adm_Dial_Convert(TqxObj* context, const char* tofnum, const char* areacode,
                        const char* prefix, const char* suffix, const char* queue,
                        std::string& errbuf) {
  AdmRequest req(errbuf);
  AdmRequest env(errbuf, "obj-env", "Cannot create envelope object: No memory");
  env.generic("tofnum", tofnum).generic("areacode", areacode).generic("prefix", prefix)
      .generic("suffix", suffix).generic("queue", queue);
  // The envelope is moved into the request, so every field must be set on env before this line.
  req.nest("argvobj", std::move(env));
  return adm_object(context, std::move(req), ADM_DIACVT, errbuf);
}

// Passing nullptr sends no request object at all, unlike Cron_Del, which sends an empty
// obj-reqadm. The result is 0 on success and -1 on a failing answer or no answer.
int Adm_LCR_Check(TqxObj* context, std::string& errbuf) {
  return adm_status(context, nullptr, ADM_LCRCHK, errbuf);
}

TqxPtr Adm_LCR_List(TqxObj* context, std::string& errbuf) {
  return adm_object(context, nullptr, ADM_LCRLST, errbuf);
}

TqxPtr Adm_LCR_Test(TqxObj* context, const char* number, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr2", number);
  return adm_object(context, std::move(req), ADM_LCRTST, errbuf);
}

// The temporary AdmRequest sends an obj-reqadm with no field set, which the server receives as an
// empty request rather than none.
TqxPtr Adm_Cron_Get(TqxObj* context, std::string& errbuf) {
  return adm_object(context, AdmRequest(errbuf), ADM_CRNGET, errbuf);
}

TqxPtr Adm_Cron_Test(TqxObj* context, TqxPtr cron, std::string& errbuf) {
  AdmRequest req(errbuf);
  // The cron object passes into the request by ownership, so the caller has handed it over and
  // must not use it again.
  req.take("argvobj", std::move(cron));
  return adm_object(context, std::move(req), ADM_CRNTST, errbuf);
}

int Adm_Cron_Add(TqxObj* context, TqxPtr cron, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.take("argvobj", std::move(cron));
  return adm_status(context, std::move(req), ADM_CRNADD, errbuf);
}

int Adm_Cron_Del(TqxObj* context, std::string& errbuf) {
  return adm_status(context, AdmRequest(errbuf), ADM_CRNDEL, errbuf);
}

// The time goes into argtime exactly as given, with no conversion.
int Adm_Cron_Try(TqxObj* context, int32_t time, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.time("argtime", time);
  return adm_status(context, std::move(req), ADM_CRNTRY, errbuf);
}
