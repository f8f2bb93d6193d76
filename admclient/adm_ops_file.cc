// File, folder, image and resource operations.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

namespace {

// Files and folders are addressed by a user and an area first.
AdmRequest user_area(const char* user, int32_t area, std::string& errbuf) {
  // Every file and folder request starts with the user in clientid and the area in argenum. A null
  // user leaves clientid unset; File_Delete with a null user sends only argchr2 and argenum. A
  // user longer than its field fails with "clientid too long" before any send.
  AdmRequest req(errbuf);
  req.text("clientid", user).enm("argenum", area);
  // Callers add their own fields to the returned request: a name in argchr2, an object in argvobj.
  return req;
}

}  // namespace

// The file is copied into argvobj, so the caller keeps it, and the target name goes into argchr2.
// Put and Update send the same fields and differ only in their command code.
int Adm_File_Put(TqxObj* context, const char* user, int32_t area, const TqxObj* file,
                 const char* name, std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.copy("argvobj", file).text("argchr2", name);
  return adm_status(context, std::move(req), ADM_FILPUT, errbuf);
}

// A single file is addressed by user, area and its name in argchr2, and the answer object is
// returned.
TqxPtr Adm_File_Get(TqxObj* context, const char* user, int32_t area, const char* name,
                    std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.text("argchr2", name);
  return adm_object(context, std::move(req), ADM_FILGET, errbuf);
}

// Deleting sends the same addressing as File_Get but reports only 0 or -1.
int Adm_File_Delete(TqxObj* context, const char* user, int32_t area, const char* name,
                    std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.text("argchr2", name);
  return adm_status(context, std::move(req), ADM_FILDEL, errbuf);
}

int Adm_File_Update(TqxObj* context, const char* user, int32_t area, const TqxObj* file,
                    const char* name, std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.copy("argvobj", file).text("argchr2", name);
  return adm_status(context, std::move(req), ADM_FILUPD, errbuf);
}

// The request from user_area is passed straight to adm_object, so a listing carries only clientid
// and argenum.
TqxPtr Adm_File_List(TqxObj* context, const char* user, int32_t area, std::string& errbuf) {
  return adm_object(context, user_area(user, area, errbuf), ADM_FILLST, errbuf);
}

// A folder is sent as a whole copied object with no separate name, unlike files. A folder delete,
// in contrast, goes by name in argchr2.
int Adm_Folder_Put(TqxObj* context, const char* user, int32_t area, const TqxObj* folder,
                   std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.copy("argvobj", folder);
  return adm_status(context, std::move(req), ADM_FLDPUT, errbuf);
}

int Adm_Folder_Delete(TqxObj* context, const char* user, int32_t area, const char* name,
                      std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.text("argchr2", name);
  return adm_status(context, std::move(req), ADM_FLDDEL, errbuf);
}

// Update sends exactly what Put sends; only the command code tells the server which action is
// meant.
int Adm_Folder_Update(TqxObj* context, const char* user, int32_t area, const TqxObj* folder,
                      std::string& errbuf) {
  AdmRequest req = user_area(user, area, errbuf);
  req.copy("argvobj", folder);
  return adm_status(context, std::move(req), ADM_FLDUPD, errbuf);
}

// This sends the same addressing-only request as File_List, but with the folder listing code.
TqxPtr Adm_Folder_List(TqxObj* context, const char* user, int32_t area, std::string& errbuf) {
  return adm_object(context, user_area(user, area, errbuf), ADM_FLDLST, errbuf);
}

// The name goes into argchr1, the flag into argbool and the number into argword. Unlike the other
// image calls, the result comes back through adm_list as a bag.
TqxPtr Adm_Image_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                      std::string& errbuf) {
  AdmRequest req(errbuf);
  req.text("argchr1", name).flag("argbool", flag).word("argword", number);
  return adm_list(context, std::move(req), ADM_IMGLST, errbuf);
}

// The image object is taken into argvobj, so the caller's pointer is given up. The flag and number
// travel alongside it.
TqxPtr Adm_Image_Hdr(TqxObj* context, TqxPtr image, int32_t flag, int32_t number,
                     std::string& errbuf) {
  AdmRequest req(errbuf);
  req.take("argvobj", std::move(image)).flag("argbool", flag).word("argword", number);
  return adm_object(context, std::move(req), ADM_IMGHDR, errbuf);
}

// This works like Image_Hdr, but without argword.
TqxPtr Adm_Image_Retrieve(TqxObj* context, TqxPtr image, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.take("argvobj", std::move(image)).flag("argbool", flag);
  return adm_object(context, std::move(req), ADM_IMGRET, errbuf);
}

// Delete takes the image just as Retrieve does, but returns 0 or -1 instead of an object.
int Adm_Image_Delete(TqxObj* context, TqxPtr image, int32_t flag, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.take("argvobj", std::move(image)).flag("argbool", flag);
  return adm_status(context, std::move(req), ADM_IMGDEL, errbuf);
}

// Every resource call puts the kind into argenum. List and Get name the resource in argchr1.
TqxPtr Adm_Res_List(TqxObj* context, int32_t kind, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).text("argchr1", name);
  return adm_object(context, std::move(req), ADM_RESLST, errbuf);
}

// The request carries the kind, the name in argchr1 and a copy of res, all at once.
TqxPtr Adm_Res_Get(TqxObj* context, int32_t kind, const char* name, const TqxObj* res,
                   std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).text("argchr1", name).copy("argvobj", res);
  return adm_object(context, std::move(req), ADM_RESGET, errbuf);
}

// Add, Delete and Update send the same two fields, the kind and a copied object, and differ only
// in their command code.
int Adm_Res_Add(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).copy("argvobj", res);
  return adm_status(context, std::move(req), ADM_RESADD, errbuf);
}

int Adm_Res_Delete(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).copy("argvobj", res);
  return adm_status(context, std::move(req), ADM_RESDEL, errbuf);
}

int Adm_Res_Update(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).copy("argvobj", res);
  return adm_status(context, std::move(req), ADM_RESUPD, errbuf);
}

// Here the name goes into argchr2, not argchr1 as in Res_List and Res_Get.
TqxPtr Adm_Res_File_Get(TqxObj* context, int32_t kind, const char* name, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).text("argchr2", name);
  return adm_object(context, std::move(req), ADM_RESFLG, errbuf);
}

// The path goes into the argpath field rather than into a text argument.
int Adm_Res_File_Put(TqxObj* context, int32_t kind, const char* path, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.enm("argenum", kind).text("argpath", path);
  return adm_status(context, std::move(req), ADM_RESFLP, errbuf);
}
