// Phone-book operations. Every action is an obj-pbcom sent with ADM_PBCOM; the
// phone-book handle carries the owner, type, mode and the read cursor.
#include <utility>

#include "admclient/adm_ops.h"
#include "admclient/adm_request.h"
#include "object/adm_codes.h"

namespace {

// These are the three read positions of a phone-book handle. Each command built with cursor set to
// true sends them, and each successful answer copies them back into the handle, so the handle
// follows the server.
constexpr const char* kCursor[] = {"curper", "curgrp", "curmem"};

// A phone-book command for `handle`: its owner, type and mode, and with
// `cursor` also its read position.
AdmRequest pb_command(int32_t pbcmd, const TqxObj* handle, bool cursor, std::string& errbuf) {
  // The command object is an obj-pbcom. It carries the command code and the handle's clientid,
  // pbtype and pbmode. pbname is not copied from the handle.
  AdmRequest com(errbuf, "obj-pbcom");
  // from copies one field of the same name from the handle. With the test handle this yields
  // clientid=jim pbtype=4356 pbmode=4610.
  com.enm("pbcmd", pbcmd).from("clientid", handle).from("pbtype", handle).from("pbmode", handle);
  // Every caller except Adm_PB_Close asks for the cursor.
  if (cursor) {
    for (const char* field : kCursor) com.from(field, handle);
  }
  return com;
}

// Sends the command and returns the response when its result is 0. The
// cursor of `handle` then moves to where the server left it.
TqxPtr pb_send(TqxObj* context, TqxObj* handle, AdmRequest com, std::string& errbuf) {
  AdmRequest req(errbuf);
  req.nest("argvobj", std::move(com));
  // The phone-book command travels nested in argvobj of an obj-reqadm under ADM_PBCOM. On a
  // non-zero result or no answer, rsp is nullptr, answer is then null, and the handle's cursor is
  // left as it was.
  TqxPtr rsp = adm_send_ok(context, std::move(req), ADM_PBCOM, errbuf);
  const TqxObj* answer = Tqx_Get_Obj(rsp.get(), "objptr");
  // Adm_PB_Open passes a null handle, so there nothing receives the cursor.
  if (answer && handle) {
    // A handle at 1, 2 and 3, answered with 11, 12 and 13, holds 11, 12 and 13 afterwards.
    for (const char* field : kCursor) adm_copy_field(handle, answer, field);
  }
  return rsp;
}

int pb_status(TqxObj* context, TqxObj* handle, AdmRequest com, std::string& errbuf) {
  // A non-null response from pb_send already means result 0, so its presence alone decides 0
  // against -1.
  return pb_send(context, handle, std::move(com), errbuf) ? 0 : -1;
}

// The record the server returned in the objptr of its obj-pbcom, detached.
TqxPtr pb_record(TqxObj* context, TqxObj* handle, AdmRequest com, std::string& errbuf) {
  // The record is detached from the answer's obj-pbcom so that it outlives rsp, which is freed on
  // return. On failure the chain yields nullptr.
  TqxPtr rsp = pb_send(context, handle, std::move(com), errbuf);
  return adm_detach(Tqx_Get_Obj(rsp.get(), "objptr"), "objptr");
}

int32_t pb_count(TqxObj* context, TqxObj* handle, AdmRequest com, std::string& errbuf) {
  TqxPtr rsp = pb_send(context, handle, std::move(com), errbuf);
  // The count is the pbmax of the answer's obj-pbcom. Failure gives -1, which cannot be mistaken
  // for a count.
  return rsp ? Tqx_Get_Word(Tqx_Get_Obj(rsp.get(), "objptr"), "pbmax") : -1;
}

}  // namespace

TqxPtr Adm_PB_Open(TqxObj* context, const char* user, const char* name, int32_t mode,
                   std::string& errbuf) {
  // Open builds its command by hand because no handle exists yet to copy clientid, pbtype and
  // pbmode from.
  AdmRequest com(errbuf, "obj-pbcom");
  com.enm("pbcmd", PBC_OPEN).text("clientid", user).text("pbname", name).enm("pbmode", mode);
  // pbtype is set to PBT_EXT only for a non-empty name. A null or empty name sends neither pbname
  // nor pbtype, as in the PB_Open_Own case.
  if (name && *name) com.enm("pbtype", PBT_EXT);
  return pb_record(context, nullptr, std::move(com), errbuf);
}

int Adm_PB_Close(TqxObj* context, TqxPtr& handle, std::string& errbuf) {
  AdmRequest req(errbuf);
  // Close sends no cursor; it sends only pbcmd, clientid, pbtype and pbmode.
  req.nest("argvobj", pb_command(PBC_CLOSE, handle.get(), false, errbuf));
  // adm_exchange returns any answer, even one with a non-zero result, so the handle is freed once
  // the server has replied. With no answer, the handle stays, the call returns -1, and the caller
  // still owns the handle.
  TqxPtr rsp = adm_exchange(context, std::move(req), ADM_PBCOM, errbuf);
  if (rsp) handle.reset();
  // The return value reflects the answer's result, not merely whether an answer arrived; a failing
  // answer frees the handle and still gives -1.
  return adm_rsp_ok(rsp.get()) ? 0 : -1;
}

int32_t Adm_PB_Person_Count(TqxObj* context, TqxObj* handle, int32_t sort, const char* key,
                            const char* begin, const char* end, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_CNTPER, handle, true, errbuf);
  // The sort order, the key and the begin and end bounds are sent next to the cursor. The count
  // comes back as pbmax.
  com.enm("pbsort", sort).text("pbkey", key).text("pbbeg", begin).text("pbend", end);
  return pb_count(context, handle, std::move(com), errbuf);
}

int32_t Adm_PB_Group_Count(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_CNTGRP, handle, true, errbuf);
  // Groups are counted by key alone, with no sort order or bounds.
  com.text("pbkey", key);
  return pb_count(context, handle, std::move(com), errbuf);
}

int Adm_PB_Person_Add(TqxObj* context, TqxObj* handle, const TqxObj* person, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_PERADD, handle, true, errbuf);
  // The person is copied into the command's objptr, so the caller keeps it.
  com.copy("objptr", person);
  return pb_status(context, handle, std::move(com), errbuf);
}

int Adm_PB_Person_Update(TqxObj* context, TqxObj* handle, const TqxObj* person,
                         std::string& errbuf) {
  AdmRequest com = pb_command(PBC_PERUPD, handle, true, errbuf);
  com.copy("objptr", person);
  return pb_status(context, handle, std::move(com), errbuf);
}

int Adm_PB_Person_Delete(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_PERDEL, handle, true, errbuf);
  // The person to delete is named by pbkey only; a key too long for that field fails with "pbkey
  // too long" before any send.
  com.text("pbkey", key);
  return pb_status(context, handle, std::move(com), errbuf);
}

TqxPtr Adm_PB_Person_Read(TqxObj* context, TqxObj* handle, int32_t sort, int32_t rcmd,
                          const char* key, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_PERGET, handle, true, errbuf);
  // rcmd and key are sent with the current cursor. A successful answer moves the cursor, and the
  // record it returns is detached for the caller.
  com.enm("pbsort", sort).enm("rcmd", rcmd).text("pbkey", key);
  return pb_record(context, handle, std::move(com), errbuf);
}

int Adm_PB_Group_Add(TqxObj* context, TqxObj* handle, const TqxObj* group, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_GRPADD, handle, true, errbuf);
  com.copy("objptr", group);
  return pb_status(context, handle, std::move(com), errbuf);
}

int Adm_PB_Group_Update(TqxObj* context, TqxObj* handle, const TqxObj* group,
                        std::string& errbuf) {
  AdmRequest com = pb_command(PBC_GRPUPD, handle, true, errbuf);
  com.copy("objptr", group);
  return pb_status(context, handle, std::move(com), errbuf);
}

int Adm_PB_Group_Delete(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_GRPDEL, handle, true, errbuf);
  com.text("pbkey", key);
  return pb_status(context, handle, std::move(com), errbuf);
}

TqxPtr Adm_PB_Group_Read(TqxObj* context, TqxObj* handle, int32_t rcmd, const char* key,
                         std::string& errbuf) {
  AdmRequest com = pb_command(PBC_GRPGET, handle, true, errbuf);
  // This works like Person_Read, but with no sort order.
  com.enm("rcmd", rcmd).text("pbkey", key);
  return pb_record(context, handle, std::move(com), errbuf);
}

int Adm_PB_Member_Add(TqxObj* context, TqxObj* handle, const TqxObj* member, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_MEMADD, handle, true, errbuf);
  com.copy("objptr", member);
  return pb_status(context, handle, std::move(com), errbuf);
}

int Adm_PB_Member_Delete(TqxObj* context, TqxObj* handle, const TqxObj* member,
                         std::string& errbuf) {
  AdmRequest com = pb_command(PBC_MEMDEL, handle, true, errbuf);
  // The member to remove is sent as a whole copied object, not by key.
  com.copy("objptr", member);
  return pb_status(context, handle, std::move(com), errbuf);
}

TqxPtr Adm_PB_Member_Read(TqxObj* context, TqxObj* handle, int32_t rcmd, std::string& errbuf) {
  AdmRequest com = pb_command(PBC_MEMGET, handle, true, errbuf);
  // The member read sends only rcmd with the cursor, and no key.
  com.enm("rcmd", rcmd);
  return pb_record(context, handle, std::move(com), errbuf);
}
