// The admin operations: one function per server operation.
//
// Every operation takes the session context first and the error buffer last,
// builds an obj-reqadm from its arguments and sends it with its command code
// (adm_codes.h). What it returns depends on its kind:
//   status  int: 0 when the server answered with result 0, else -1;
//   object  TqxPtr: the object the server returned, owned by the caller, or null;
//   list    TqxPtr: the bag the server returned, owned by the caller, or null;
//   number  int32_t: the number the server returned, or -1;
//   yes/no  int32_t: 1 or 0 as the server answered, or -1.
// On failure the error buffer holds one line: the server's message, the
// exchange's, or the reason the request could not be built (a text argument
// too long for its field gives "<field> too long" and nothing is sent). On
// success it is empty.
//
// Text arguments: null or empty leaves the field unset. Object arguments
// passed as `const TqxObj*` are copied into the request and stay the caller's;
// objects passed as TqxPtr are taken and freed with the request.
#pragma once

#include <cstdint>
#include <string>

#include "admclient/adm_exchange.h"
#include "object/tqx.h"

// ---------------------------------------------------------------------------
// Archive

// list: the entries of the archive `name`.
TqxPtr Adm_Archive_List(TqxObj* context, const char* name, std::string& errbuf);
// status: deletes the entries that `selection` names from the archive.
int Adm_Archive_Delete(TqxObj* context, const char* name, TqxPtr selection, std::string& errbuf);
// object: the archived entry that `selection` names (its file arrives as a path).
TqxPtr Adm_Archive_Retrieve(TqxObj* context, const char* name, TqxPtr selection, std::string& errbuf);

// ---------------------------------------------------------------------------
// Configuration entries held by the server, addressed by an obj-ini.

// list: the obj-ini entries of configuration `type`.
TqxPtr Adm_Config_List(TqxObj* context, const char* type, std::string& errbuf);
// object: the entry that `ini` addresses.
TqxPtr Adm_Config_Get(TqxObj* context, const TqxObj* ini, std::string& errbuf);
// status: stores, checks (adds when missing) or deletes the entry.
int Adm_Config_Set(TqxObj* context, const TqxObj* ini, std::string& errbuf);
int Adm_Config_Check(TqxObj* context, const TqxObj* ini, std::string& errbuf);
int Adm_Config_Delete(TqxObj* context, const TqxObj* ini, std::string& errbuf);
// status: the server rereads the section `object`, instance `instance`.
int Adm_Config_Reload(TqxObj* context, const char* object, const char* instance,
                      std::string& errbuf);

// ---------------------------------------------------------------------------
// Classes and FIMs

// number: adds `device` to the class `qstat`; 1 when this call created the class.
int32_t Adm_Class_Add(TqxObj* context, const TqxObj* qstat, const char* device,
                      std::string& errbuf);
// number: removes a member; 0 when the class no longer exists afterwards.
int32_t Adm_Class_Delete(TqxObj* context, const TqxObj* qstat, std::string& errbuf);
// list: the server's FIMs.
TqxPtr Adm_FIM_List(TqxObj* context, std::string& errbuf);

// ---------------------------------------------------------------------------
// Companies

int Adm_Company_Add(TqxObj* context, const char* name, std::string& errbuf);
int Adm_Company_Delete(TqxObj* context, const char* name, std::string& errbuf);
// list: the companies selected by name, flag and number.
TqxPtr Adm_Company_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                        std::string& errbuf);

// ---------------------------------------------------------------------------
// Cron

// object: the server's cron entries.
TqxPtr Adm_Cron_Get(TqxObj* context, std::string& errbuf);
// object: the entry `cron` as the server understands it.
TqxPtr Adm_Cron_Test(TqxObj* context, TqxPtr cron, std::string& errbuf);
int Adm_Cron_Add(TqxObj* context, TqxPtr cron, std::string& errbuf);
// status: deletes all cron entries.
int Adm_Cron_Del(TqxObj* context, std::string& errbuf);
// status: runs the entries due at `time`.
int Adm_Cron_Try(TqxObj* context, int32_t time, std::string& errbuf);

// ---------------------------------------------------------------------------
// Cover pages

int Adm_Cvr_Fix(TqxObj* context, const char* name, std::string& errbuf);

// ---------------------------------------------------------------------------
// Databases and logs of requests

// object: the field list (a bag of obj-dbfld) of database `name`.
TqxPtr Adm_Dbs_Fields(TqxObj* context, const char* name, std::string& errbuf);
// object: a bag of inbound log entries; `tags` (copied) filters them.
TqxPtr Adm_Dbs_Ilog_List(TqxObj* context, int32_t seqno, int32_t rcmd, const TqxObj* tags,
                         int32_t all, int32_t count, std::string& errbuf);
// number: the number of inbound log entries.
int32_t Adm_Dbs_Ilog_Count(TqxObj* context, std::string& errbuf);
int Adm_Dbs_Olog_Delete(TqxObj* context, const TqxObj* reqid, std::string& errbuf);
// object: a bag of outbound log entries.
TqxPtr Adm_Dbs_Olog_List(TqxObj* context, const char* user, const char* appref, int32_t seqno,
                         int32_t reqtype, int32_t rcmd, const TqxObj* tags, int32_t detail,
                         int32_t all, int32_t count, std::string& errbuf);
// object: the entry of one member of a request.
TqxPtr Adm_Dbs_Olog_Exreq(TqxObj* context, const TqxObj* reqid, std::string& errbuf);

// ---------------------------------------------------------------------------
// Devices

int Adm_Device_Enable(TqxObj* context, const char* device, int32_t force, std::string& errbuf);
int Adm_Device_Disable(TqxObj* context, const char* device, const char* reason, int32_t force,
                       int32_t grace, std::string& errbuf);
int Adm_Device_Send(TqxObj* context, const char* device, std::string& errbuf);
int Adm_Device_Nosend(TqxObj* context, const char* device, const char* reason,
                      std::string& errbuf);
int Adm_Device_Recv(TqxObj* context, const char* device, std::string& errbuf);
int Adm_Device_Norecv(TqxObj* context, const char* device, const char* reason,
                      std::string& errbuf);
int Adm_Device_Add(TqxObj* context, const TqxObj* dstat, int32_t check, std::string& errbuf);
int Adm_Device_Update(TqxObj* context, const TqxObj* dstat, int32_t check, std::string& errbuf);
int Adm_Device_Delete(TqxObj* context, const char* device, int32_t override, std::string& errbuf);
TqxPtr Adm_Device_Get(TqxObj* context, const char* device, std::string& errbuf);
TqxPtr Adm_Device_Status(TqxObj* context, const char* device, std::string& errbuf);
// list: every device.
TqxPtr Adm_Device_List(TqxObj* context, std::string& errbuf);
// The same, each device handed to `each` as it arrives (adm_list_each):
// 0, or -1 with the message.
int Adm_Device_List_Each(TqxObj* context, const AdmEntryFn& each, std::string& errbuf);

// ---------------------------------------------------------------------------
// Queues (destinations: devices and classes)

int Adm_Queue_Accept(TqxObj* context, const char* queue, std::string& errbuf);
int Adm_Queue_Reject(TqxObj* context, const char* queue, const char* reason, std::string& errbuf);
int Adm_Queue_Update(TqxObj* context, const TqxObj* qstat, std::string& errbuf);
int Adm_Queue_Delete(TqxObj* context, const char* queue, std::string& errbuf);
TqxPtr Adm_Queue_Get(TqxObj* context, const char* queue, int32_t flag, std::string& errbuf);
// list: every queue.
TqxPtr Adm_Queue_List(TqxObj* context, int32_t flag, std::string& errbuf);
// The same, each queue handed to `each` as it arrives: 0, or -1.
int Adm_Queue_List_Each(TqxObj* context, int32_t flag, const AdmEntryFn& each, std::string& errbuf);
// object: the default destination.
TqxPtr Adm_Queue_Get_Default(TqxObj* context, std::string& errbuf);
int Adm_Queue_Set_Default(TqxObj* context, const char* queue, std::string& errbuf);

// ---------------------------------------------------------------------------
// Dial strings and LCR

// object: the dial string the server makes of a fax number. Each argument is
// text converted to its envelope field's type; null leaves the field unset.
TqxPtr Adm_Dial_Convert(TqxObj* context, const char* tofnum, const char* areacode,
                        const char* prefix, const char* suffix, const char* queue,
                        std::string& errbuf);
// status: 0 when the LCR tables are consistent.
int Adm_LCR_Check(TqxObj* context, std::string& errbuf);
// object: a bag of LCR tables.
TqxPtr Adm_LCR_List(TqxObj* context, std::string& errbuf);
// object: the action the LCR tables choose for `number`.
TqxPtr Adm_LCR_Test(TqxObj* context, const char* number, std::string& errbuf);

// ---------------------------------------------------------------------------
// Delegates

int Adm_Delegate_Add(TqxObj* context, const TqxObj* delegate, std::string& errbuf);
int Adm_Delegate_Delete(TqxObj* context, const TqxObj* delegate, std::string& errbuf);
// object: the delegates that `selection` selects.
TqxPtr Adm_Delegate_List(TqxObj* context, TqxPtr selection, std::string& errbuf);
int Adm_Delegate_Update(TqxObj* context, const TqxObj* delegate, std::string& errbuf);

// ---------------------------------------------------------------------------
// Directories

int Adm_Dir_Add(TqxObj* context, const TqxObj* dir, std::string& errbuf);
TqxPtr Adm_Dir_Get(TqxObj* context, const char* name, std::string& errbuf);
int Adm_Dir_Delete(TqxObj* context, const char* name, std::string& errbuf);
TqxPtr Adm_Dir_List(TqxObj* context, std::string& errbuf);
int Adm_Dir_Update(TqxObj* context, const TqxObj* dir, std::string& errbuf);

// ---------------------------------------------------------------------------
// Files and folders of a user (null: the caller) in an area

int Adm_File_Put(TqxObj* context, const char* user, int32_t area, const TqxObj* file,
                 const char* name, std::string& errbuf);
TqxPtr Adm_File_Get(TqxObj* context, const char* user, int32_t area, const char* name,
                    std::string& errbuf);
int Adm_File_Delete(TqxObj* context, const char* user, int32_t area, const char* name,
                    std::string& errbuf);
int Adm_File_Update(TqxObj* context, const char* user, int32_t area, const TqxObj* file,
                    const char* name, std::string& errbuf);
TqxPtr Adm_File_List(TqxObj* context, const char* user, int32_t area, std::string& errbuf);
int Adm_Folder_Put(TqxObj* context, const char* user, int32_t area, const TqxObj* folder,
                   std::string& errbuf);
int Adm_Folder_Delete(TqxObj* context, const char* user, int32_t area, const char* name,
                      std::string& errbuf);
int Adm_Folder_Update(TqxObj* context, const char* user, int32_t area, const TqxObj* folder,
                      std::string& errbuf);
TqxPtr Adm_Folder_List(TqxObj* context, const char* user, int32_t area, std::string& errbuf);

// ---------------------------------------------------------------------------
// FTP

// object: names the fetched file by its local path.
TqxPtr Adm_FTP_Get(TqxObj* context, const char* path, std::string& errbuf);
int Adm_FTP_Put(TqxObj* context, const char* path, const TqxObj* file, std::string& errbuf);

// ---------------------------------------------------------------------------
// Images

// list: the images of `name`.
TqxPtr Adm_Image_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                      std::string& errbuf);
TqxPtr Adm_Image_Hdr(TqxObj* context, TqxPtr image, int32_t flag, int32_t number,
                     std::string& errbuf);
TqxPtr Adm_Image_Retrieve(TqxObj* context, TqxPtr image, int32_t flag, std::string& errbuf);
int Adm_Image_Delete(TqxObj* context, TqxPtr image, int32_t flag, std::string& errbuf);

// ---------------------------------------------------------------------------
// Jobs

int Adm_Job_Try(TqxObj* context, const TqxObj* reqid, std::string& errbuf);
TqxPtr Adm_Job_Cancel(TqxObj* context, const TqxObj* reqid, int32_t flag, std::string& errbuf);
// status: applies the fields set in `env` to the request `reqid`.
int Adm_Job_Modify(TqxObj* context, const TqxObj* reqid, const TqxObj* env, std::string& errbuf);

// ---------------------------------------------------------------------------
// Server logs

int Adm_Log_Clear(TqxObj* context, std::string& errbuf);
// object: `number` lines of log `name` from `offset` on.
TqxPtr Adm_Log_Get(TqxObj* context, const char* name, int32_t offset, int32_t number,
                   std::string& errbuf);
TqxPtr Adm_Log_List(TqxObj* context, int32_t flag, std::string& errbuf);

// ---------------------------------------------------------------------------
// Resources of a kind

TqxPtr Adm_Res_List(TqxObj* context, int32_t kind, const char* name, std::string& errbuf);
TqxPtr Adm_Res_Get(TqxObj* context, int32_t kind, const char* name, const TqxObj* res,
                   std::string& errbuf);
int Adm_Res_Add(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf);
int Adm_Res_Delete(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf);
int Adm_Res_Update(TqxObj* context, int32_t kind, const TqxObj* res, std::string& errbuf);
TqxPtr Adm_Res_File_Get(TqxObj* context, int32_t kind, const char* name, std::string& errbuf);
int Adm_Res_File_Put(TqxObj* context, int32_t kind, const char* path, std::string& errbuf);

// ---------------------------------------------------------------------------
// Server

int Adm_Server_Start(TqxObj* context, int32_t flag, std::string& errbuf);
int Adm_Server_Stop(TqxObj* context, const char* text, int32_t number, std::string& errbuf);
// yes/no: 1 when the server runs.
int32_t Adm_Server_Check(TqxObj* context, std::string& errbuf);
TqxPtr Adm_Server_Info(TqxObj* context, std::string& errbuf);
TqxPtr Adm_Server_List(TqxObj* context, std::string& errbuf);
// object: the server state. When the server names a job status file in its
// `frqfile`, the file's jobs are read into `freqlist` and the file removed,
// provided that the server is local (the context's lclhost) and the file's
// real path lies inside the spool tree of the context's installation; any
// other name is neither read nor removed. `frqfile` is cleared either way.
TqxPtr Adm_Server_State(TqxObj* context, int32_t number, std::string& errbuf);
TqxPtr Adm_Server_Dumpshm(TqxObj* context, std::string& errbuf);
int Adm_Server_Set_Debug(TqxObj* context, int32_t number, const char* text, int32_t flag,
                         std::string& errbuf);
TqxPtr Adm_Server_Dir(TqxObj* context, const char* text, int32_t number, int32_t flag,
                      std::string& errbuf);
int Adm_Server_Faxinfo(TqxObj* context, std::string& errbuf);
int32_t Adm_Server_Get_Debug(TqxObj* context, int32_t number, const char* text,
                             std::string& errbuf);
TqxPtr Adm_Server_Ports(TqxObj* context, std::string& errbuf);

// ---------------------------------------------------------------------------
// Users

int Adm_User_Add(TqxObj* context, const TqxObj* user, std::string& errbuf);
int Adm_User_Update(TqxObj* context, const TqxObj* user, std::string& errbuf);
int Adm_User_Delete(TqxObj* context, const char* user, std::string& errbuf);
// object: the user whose DID is `text`.
TqxPtr Adm_User_DID(TqxObj* context, const char* text, std::string& errbuf);
TqxPtr Adm_User_Get(TqxObj* context, const char* user, std::string& errbuf);
TqxPtr Adm_User_List(TqxObj* context, const char* name, int32_t flag, int32_t number,
                     std::string& errbuf);
// The same, each user handed to `each` as it arrives (adm_list_each): 0, or
// -1 with the message.
int Adm_User_List_Each(TqxObj* context, const char* name, int32_t flag, int32_t number,
                       const AdmEntryFn& each, std::string& errbuf);
// yes/no: 1 when the caller is an administrator.
int32_t Adm_User_Admin(TqxObj* context, std::string& errbuf);
TqxPtr Adm_User_Get_Profile(TqxObj* context, const char* user, std::string& errbuf);
int Adm_User_Check_MP(TqxObj* context, std::string& errbuf);

// ---------------------------------------------------------------------------
// Phone books. Adm_PB_Open returns the handle every later action carries: its
// clientid, pbtype and pbmode, and for every action but close its cursor
// (curper, curgrp, curmem) go into the request; after a successful answer
// the cursor in the handle moves to where the server left it.

// handle: opens `name` (null: the user's own phone book) of `user` in `mode`.
TqxPtr Adm_PB_Open(TqxObj* context, const char* user, const char* name, int32_t mode,
                   std::string& errbuf);
// status: closes the phone book. The handle is freed once the server has
// answered, whatever the answer; it stays when no answer came.
int Adm_PB_Close(TqxObj* context, TqxPtr& handle, std::string& errbuf);
// number: the count the server gives (pbmax), or -1.
int32_t Adm_PB_Person_Count(TqxObj* context, TqxObj* handle, int32_t sort, const char* key,
                            const char* begin, const char* end, std::string& errbuf);
int32_t Adm_PB_Group_Count(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf);
int Adm_PB_Person_Add(TqxObj* context, TqxObj* handle, const TqxObj* person, std::string& errbuf);
int Adm_PB_Person_Update(TqxObj* context, TqxObj* handle, const TqxObj* person,
                         std::string& errbuf);
int Adm_PB_Person_Delete(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf);
// object: the record read, or null.
TqxPtr Adm_PB_Person_Read(TqxObj* context, TqxObj* handle, int32_t sort, int32_t rcmd,
                          const char* key, std::string& errbuf);
int Adm_PB_Group_Add(TqxObj* context, TqxObj* handle, const TqxObj* group, std::string& errbuf);
int Adm_PB_Group_Update(TqxObj* context, TqxObj* handle, const TqxObj* group,
                        std::string& errbuf);
int Adm_PB_Group_Delete(TqxObj* context, TqxObj* handle, const char* key, std::string& errbuf);
TqxPtr Adm_PB_Group_Read(TqxObj* context, TqxObj* handle, int32_t rcmd, const char* key,
                         std::string& errbuf);
int Adm_PB_Member_Add(TqxObj* context, TqxObj* handle, const TqxObj* member, std::string& errbuf);
int Adm_PB_Member_Delete(TqxObj* context, TqxObj* handle, const TqxObj* member,
                         std::string& errbuf);
TqxPtr Adm_PB_Member_Read(TqxObj* context, TqxObj* handle, int32_t rcmd, std::string& errbuf);
