// Archive and FTP operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

// The archive name goes in argchr1; a null or empty name leaves that field unset.
TqxPtr Adm_Archive_List(TqxObj* context, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name);
  return adm_list(context, std::move(req), ADM_ARCLST, errbuf);
}

// selection is moved into argvobj, so it belongs to the request and is freed with it; the caller
// must not use it afterwards.
int Adm_Archive_Delete(TqxObj* context, const char* name, TqxPtr selection, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).take("argvobj", std::move(selection));
  return adm_status(context, std::move(req), ADM_ARCDEL, errbuf);
}

TqxPtr Adm_Archive_Retrieve(TqxObj* context, const char* name, TqxPtr selection, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).take("argvobj", std::move(selection));
  return adm_object(context, std::move(req), ADM_ARCRET, errbuf);
}

// The remote path goes in argpath, the same field Adm_FTP_Put uses.
TqxPtr Adm_FTP_Get(TqxObj* context, const char* path, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argpath", path);
  return adm_object(context, std::move(req), ADM_FTPGET, errbuf);
}

// file is copied, not taken, so it stays the caller's.
int Adm_FTP_Put(TqxObj* context, const char* path, const TqxObj* file, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argpath", path).copy("argvobj", file);
  return adm_status(context, std::move(req), ADM_FTPPUT, errbuf);
}
