/*
 * Tests the admin operations with FakeSend installed as the sender through Adm_Set_Sender, so no
 * server is reached and every request an operation builds lands in the global g_server for
 * inspection. A table of cases lists, for each operation, the call with fixed arguments, the
 * command code it must send, its request as rendered by Describe, and the kind of result it gives.
 * The table-driven tests check the sent request, the success value and the failure value of every
 * case. Further tests cover copied against taken arguments, overlong text refused before sending,
 * the phone-book cursor and close, local configuration, and the job status file of a server state.
 * SetUp and TearDown reset g_server, and the loops reset it again between cases where a count or
 * request must start fresh.
 */
#include "admclient/adm_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "admclient/adm_exchange.h"
#include "common/cm_jobst.h"
#include "object/adm_codes.h"
#include "util/kut_env.h"

namespace {

// ---------------------------------------------------------------------------
// A fake server: records what the operations send and answers from a script.

enum class Answer { Ok, Fail, Nothing };

// This struct holds the state that FakeSend writes and the tests read. It is reset to Server{}
// between cases because calls accumulates and request keeps the last call's object.
struct Server {
  // answer picks which of FakeSend's three branches runs.
  Answer answer = Answer::Ok;
  // A table case expects exactly 1 here, and an operation refused before sending expects 0.
  int calls = 0;
  int32_t cmdtype = 0;
  // The request of the last call is kept and owned here, so Describe can read it after the
  // operation has returned. It is nullptr when the operation sent none.
  TqxPtr request;
  // The payload is released on its first use, so it answers only one call.
  TqxPtr payload;  // answered instead of the usual object when set
};
// FakeSend is a free function with no captures, so its record lives in this global.
Server g_server;

// Build wraps a freshly built object of the named type in an owning TqxPtr.
TqxPtr Build(const char* type) { return TqxPtr(Tqx_Build_Obj(type)); }

// The object every answer carries: text, number and flag at once, so each
// kind of result has something to read.
TqxObj* AnswerObject() {
  // The caller owns the returned raw pointer. argword=7 is what Number cases expect, argbool=1 is
  // what YesNo cases expect, and argchr1 "answer" is what Object and List cases read.
  TqxObj* obj = Tqx_Build_Obj("obj-reqadm");
  Tqx_Set_Char(obj, "argchr1", "answer");
  Tqx_Set_Word(obj, "argword", 7);
  Tqx_Set_Bool(obj, "argbool", 1);
  return obj;
}

// The context is ignored, so cases may pass nullptr. An Ok answer is an obj-cmdrsp with result 0
// and the payload in its objptr.
TqxPtr FakeSend(TqxObj*, TqxPtr request, int32_t cmdtype, std::string& errbuf) {
  ++g_server.calls;
  g_server.cmdtype = cmdtype;
  g_server.request = std::move(request);
  // No answer means nullptr plus a message in errbuf. Each operation must then give its failure
  // value and keep that message.
  if (g_server.answer == Answer::Nothing) {
    errbuf = "Connection refused";
    return nullptr;
  }
  TqxPtr rsp = Build("obj-cmdrsp");
  // A failing answer still returns a response, one with result 5 and errmsg "boom". Operations
  // must therefore check the result and not just the pointer; the failure test expects -1 or
  // nullptr here too.
  if (g_server.answer == Answer::Fail) {
    Tqx_Set_Word(rsp.get(), "result", 5);
    Tqx_Set_Char(rsp.get(), "errmsg", "boom");
    errbuf = "boom";
    return rsp;
  }
  Tqx_Set_Word(rsp.get(), "result", 0);
  TqxObj* payload = nullptr;
  // The payload is taken by release so that g_server gives it up and later calls fall back to the
  // defaults below.
  if (g_server.payload) {
    payload = g_server.payload.release();
  } else if (cmdtype == ADM_PBCOM) {
    payload = Tqx_Build_Obj("obj-pbcom");
    Tqx_Set_Obj(payload, "objptr", TqxPtr(AnswerObject()));
    Tqx_Set_Word(payload, "pbmax", 7);
    Tqx_Set_Long(payload, "curper", 11);
    Tqx_Set_Long(payload, "curgrp", 12);
    Tqx_Set_Long(payload, "curmem", 13);
  } else if (cmdtype == ADM_ARCLST || cmdtype == ADM_CFGLIST || cmdtype == ADM_FIMLIST ||
             cmdtype == ADM_CPYLST || cmdtype == ADM_DEVLIST || cmdtype == ADM_QUELIST ||
             cmdtype == ADM_IMGLST || cmdtype == ADM_LOGLST || cmdtype == ADM_SRVLIST ||
             cmdtype == ADM_SRVDUMP || cmdtype == ADM_SRVPRT || cmdtype == ADM_USRLIST) {
    payload = Tqx_Bnew(AnswerObject());
  } else {
    // Every other command gets the bare answer object as its payload.
    payload = AnswerObject();
  }
  // The response takes ownership of the payload through its objptr.
  Tqx_Set_Obj(rsp.get(), "objptr", TqxPtr(payload));
  // Success clears errbuf, which the success test checks against a starting value of "stale".
  errbuf.clear();
  return rsp;
}

// The set fields of an object as "name=value" words; nested objects in
// braces after their type, lists as their items in brackets, enumerations
// and times as numbers.
std::string Describe(const TqxObj* obj) {
  // A null object renders as "-".
  if (obj == nullptr) return "-";
  std::string out;
  // Fields are walked in the type's definition order, not in the order the operation set them.
  // Company_List sets argbool before argword, yet reads "argword=1 argbool=false".
  for (const QxField* f = obj->def->fields; f->name != nullptr; ++f) {
    std::string value;
    // A set nested object appears as its type followed by its own description in braces, and unset
    // ones are skipped.
    if (f->type == TYP_OBJ) {
      const TqxObj* inner = Tqx_Get_Obj(obj, f->name);
      if (inner == nullptr) continue;
      value = std::string(Tqx_Object_Type(inner)) + "{" + Describe(inner) + "}";
    } else if (f->type == TYP_LIST) {
      const TqxObj* list = Tqx_Get_List(obj, f->name);
      if (list == nullptr) continue;
      for (TqxObj* item : TqxItems(list)) {
        value += std::string(Tqx_Object_Type(item)) + "{" + Describe(item) + "},";
      }
      value = "[" + value.substr(0, value.size() - 1) + "]";
    } else if (f->type == TYP_ENUM || f->type == TYP_TIME) {
      int32_t v = f->type == TYP_ENUM ? Tqx_Get_Enum(obj, f->name) : Tqx_Get_Time(obj, f->name);
      if (v == -1) continue;
      value = std::to_string(v);
    } else if (f->type == TYP_DDAT || f->type == TYP_SDAT) {
      continue;
    } else {
      // Other fields are read as text. A null or empty text counts as unset, while a false flag
      // reads "false" and a zero word reads "0", so both still appear.
      char buf[TQX_BUFSZ];
      const char* text = Tqx_Get(obj, f->name, buf);
      if (text == nullptr || *text == '\0') continue;
      value = text;
    }
    // Entries are joined by single spaces, with none in front of the first.
    out += (out.empty() ? "" : " ") + std::string(f->name) + "=" + value;
  }
  return out;
}

// Argument objects: a request id stands for every object an operation copies
// or takes, a one-entry bag for tag lists.
TqxPtr Arg() {
  // seqno 42 makes the argument recognisable in expected strings as obj-reqid{seqno=42}.
  TqxPtr obj = Build("obj-reqid");
  Tqx_Set_Long(obj.get(), "seqno", 42);
  return obj;
}
// The bag holds one empty obj-ctag, rendered as ltags=[obj-ctag{}].
TqxPtr Tags() { return TqxPtr(Tqx_Bnew(Tqx_Build_Obj("obj-ctag"))); }
// An opened phone book.
TqxPtr Handle() {
  // The cursor starts at 1, 2 and 3 so the cursor test can tell the handle's own values from the
  // server's 11, 12 and 13. pbname is set but never shows in expected requests, because pb_command
  // does not copy it.
  TqxPtr pb = Build("obj-pb");
  Tqx_Set_Char(pb.get(), "clientid", "jim");
  Tqx_Set_Char(pb.get(), "pbname", "sales");
  Tqx_Set_Enum(pb.get(), "pbtype", PBT_EXT);
  Tqx_Set_Enum(pb.get(), "pbmode", 4610);
  Tqx_Set_Long(pb.get(), "curper", 1);
  Tqx_Set_Long(pb.get(), "curgrp", 2);
  Tqx_Set_Long(pb.get(), "curmem", 3);
  return pb;
}

// ---------------------------------------------------------------------------
// The catalogue as a table: call, command code, request sent, kind of result.

enum class Kind { Status, Object, List, Number, YesNo };

// One return shape serves every call: value for integer results and obj for pointer results.
struct Outcome {
  int32_t value = 0;
  TqxPtr obj;
};
// V wraps integer results and P wraps pointer results, so each lambda in the table can return one
// type.
Outcome V(int32_t v) { return Outcome{v, nullptr}; }
Outcome P(TqxPtr p) { return Outcome{0, std::move(p)}; }

using Call = std::function<Outcome(TqxObj*, std::string&)>;

// name labels failures through SCOPED_TRACE. code is compared with the command type FakeSend
// recorded. kind selects the success and failure expectations.
struct OpCase {
  const char* name;
  Call call;
  int32_t code;
  // An empty string is distinct from "-": it means an obj-reqadm with no field set.
  const char* request;  // "-": no request at all
  Kind kind;
};

using C = TqxObj*;
using E = std::string&;

// This is the Describe form of Arg() placed in argvobj, shared by operations whose only argument
// is one object.
const char* const kObj = "argvobj=obj-reqid{seqno=42}";

// The vector is built once. Its lambdas call Arg(), Tags() and Handle() on every run, so each call
// gets fresh objects, which matters because operations that take an argument consume it.
const std::vector<OpCase>& Cases() {
  static const std::vector<OpCase> cases = {
      // Archive
      {"Archive_List", [](C c, E e) { return P(Adm_Archive_List(c, "jim", e)); }, 6278,
       "argchr1=jim", Kind::List},
      {"Archive_Delete", [](C c, E e) { return V(Adm_Archive_Delete(c, "jim", Arg(), e)); }, 6279,
       "argchr1=jim argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Archive_Retrieve", [](C c, E e) { return P(Adm_Archive_Retrieve(c, "jim", Arg(), e)); },
       6281, "argchr1=jim argvobj=obj-reqid{seqno=42}", Kind::Object},
      // Configuration
      {"Config_List", [](C c, E e) { return P(Adm_Config_List(c, "fax", e)); }, 6183,
       "argchr1=fax", Kind::List},
      {"Config_Get", [](C c, E e) { return P(Adm_Config_Get(c, Arg().get(), e)); }, 6185, kObj,
       Kind::Object},
      {"Config_Set", [](C c, E e) { return V(Adm_Config_Set(c, Arg().get(), e)); }, 6186, kObj,
       Kind::Status},
      {"Config_Check", [](C c, E e) { return V(Adm_Config_Check(c, Arg().get(), e)); }, 6187,
       kObj, Kind::Status},
      {"Config_Delete", [](C c, E e) { return V(Adm_Config_Delete(c, Arg().get(), e)); }, 6188,
       kObj, Kind::Status},
      {"Config_Reload", [](C c, E e) { return V(Adm_Config_Reload(c, "modem", "tty1", e)); },
       6189, "argchr1=modem argchr2=tty1", Kind::Status},
      // Class and FIM
      {"Class_Add", [](C c, E e) { return V(Adm_Class_Add(c, Arg().get(), "tty1", e)); }, 6180,
       "argchr1=tty1 argvobj=obj-reqid{seqno=42}", Kind::Number},
      {"Class_Delete", [](C c, E e) { return V(Adm_Class_Delete(c, Arg().get(), e)); }, 6181,
       kObj, Kind::Number},
      {"FIM_List", [](C c, E e) { return P(Adm_FIM_List(c, e)); }, 6182, "-", Kind::List},
      // Company
      {"Company_Add", [](C c, E e) { return V(Adm_Company_Add(c, "acme", e)); }, 6264,
       "argchr1=acme", Kind::Status},
      {"Company_Delete", [](C c, E e) { return V(Adm_Company_Delete(c, "acme", e)); }, 6265,
       "argchr1=acme", Kind::Status},
      {"Company_List", [](C c, E e) { return P(Adm_Company_List(c, "acme", 0, 1, e)); }, 6266,
       "argchr1=acme argword=1 argbool=false", Kind::List},
      // Cron
      {"Cron_Get", [](C c, E e) { return P(Adm_Cron_Get(c, e)); }, 6267, "", Kind::Object},
      {"Cron_Test", [](C c, E e) { return P(Adm_Cron_Test(c, Arg(), e)); }, 6269, kObj,
       Kind::Object},
      {"Cron_Add", [](C c, E e) { return V(Adm_Cron_Add(c, Arg(), e)); }, 6270, kObj,
       Kind::Status},
      {"Cron_Del", [](C c, E e) { return V(Adm_Cron_Del(c, e)); }, 6271, "", Kind::Status},
      {"Cron_Try", [](C c, E e) { return V(Adm_Cron_Try(c, 1700000000, e)); }, 6272,
       "argtime=1700000000",
       Kind::Status},
      // Cover pages
      {"Cvr_Fix", [](C c, E e) { return V(Adm_Cvr_Fix(c, "memo", e)); }, 6251, "argchr1=memo",
       Kind::Status},
      // Databases and logs of requests
      {"Dbs_Fields", [](C c, E e) { return P(Adm_Dbs_Fields(c, "user", e)); }, 6219,
       "argchr1=user", Kind::Object},
      {"Dbs_Ilog_List",
       [](C c, E e) { return P(Adm_Dbs_Ilog_List(c, 5, PBC_EQUAL, Tags().get(), 0, 1, e)); },
       6220, "argvobj=obj-reqstat{seqno=5 rcmd=5126 ltags=[obj-ctag{}] all=false num=1}",
       Kind::Object},
      {"Dbs_Ilog_Count", [](C c, E e) { return V(Adm_Dbs_Ilog_Count(c, e)); }, 6221, "-",
       Kind::Number},
      {"Dbs_Olog_Delete", [](C c, E e) { return V(Adm_Dbs_Olog_Delete(c, Arg().get(), e)); },
       6222, kObj, Kind::Status},
      {"Dbs_Olog_List",
       [](C c, E e) {
         // The arguments map, in order, to clientid=jim, appref=inv-42, seqno=9, reqtype=1281,
         // rcmd=5123 for PBC_FIRST, ltags, detail=true from 1, all=false from 0, and num=25.
         return P(Adm_Dbs_Olog_List(c, "jim", "inv-42", 9, 1281, PBC_FIRST, Tags().get(), 1, 0,
                                    25, e));
       },
       6223,
       "argvobj=obj-reqstat{clientid=jim appref=inv-42 seqno=9 reqtype=1281 rcmd=5123 "
       "ltags=[obj-ctag{}] detail=true all=false num=25}",
       Kind::Object},
      {"Dbs_Olog_Exreq", [](C c, E e) { return P(Adm_Dbs_Olog_Exreq(c, Arg().get(), e)); }, 6224,
       kObj, Kind::Object},
      // Devices
      {"Device_Enable", [](C c, E e) { return V(Adm_Device_Enable(c, "tty1", 1, e)); }, 6158,
       "argchr1=tty1 argbool=true", Kind::Status},
      {"Device_Disable",
       [](C c, E e) { return V(Adm_Device_Disable(c, "tty1", "repair", 0, 30, e)); }, 6159,
       "argchr1=tty1 argchr2=repair argword=30 argbool=false", Kind::Status},
      {"Device_Send", [](C c, E e) { return V(Adm_Device_Send(c, "tty1", e)); }, 6160,
       "argchr1=tty1", Kind::Status},
      {"Device_Nosend", [](C c, E e) { return V(Adm_Device_Nosend(c, "tty1", "why", e)); }, 6161,
       "argchr1=tty1 argchr2=why", Kind::Status},
      {"Device_Recv", [](C c, E e) { return V(Adm_Device_Recv(c, "tty1", e)); }, 6162,
       "argchr1=tty1", Kind::Status},
      {"Device_Norecv", [](C c, E e) { return V(Adm_Device_Norecv(c, "tty1", "why", e)); }, 6163,
       "argchr1=tty1 argchr2=why", Kind::Status},
      {"Device_Add", [](C c, E e) { return V(Adm_Device_Add(c, Arg().get(), 1, e)); }, 6164,
       "argbool=true argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Device_Update", [](C c, E e) { return V(Adm_Device_Update(c, Arg().get(), 0, e)); }, 6165,
       "argbool=false argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Device_Delete", [](C c, E e) { return V(Adm_Device_Delete(c, "tty1", 1, e)); }, 6166,
       "argchr1=tty1 argbool=true", Kind::Status},
      {"Device_Get", [](C c, E e) { return P(Adm_Device_Get(c, "tty1", e)); }, 6167,
       "argchr1=tty1", Kind::Object},
      {"Device_Status", [](C c, E e) { return P(Adm_Device_Status(c, "tty1", e)); }, 6168,
       "argchr1=tty1", Kind::Object},
      {"Device_List", [](C c, E e) { return P(Adm_Device_List(c, e)); }, 6169, "-", Kind::List},
      // Queues
      {"Queue_Accept", [](C c, E e) { return V(Adm_Queue_Accept(c, "q1", e)); }, 6171,
       "argchr1=q1", Kind::Status},
      {"Queue_Reject", [](C c, E e) { return V(Adm_Queue_Reject(c, "q1", "full", e)); }, 6172,
       "argchr1=q1 argchr2=full", Kind::Status},
      {"Queue_Update", [](C c, E e) { return V(Adm_Queue_Update(c, Arg().get(), e)); }, 6174,
       kObj, Kind::Status},
      {"Queue_Delete", [](C c, E e) { return V(Adm_Queue_Delete(c, "q1", e)); }, 6175,
       "argchr1=q1", Kind::Status},
      {"Queue_Get", [](C c, E e) { return P(Adm_Queue_Get(c, "q1", 1, e)); }, 6176,
       "argchr1=q1 argbool=true", Kind::Object},
      {"Queue_List", [](C c, E e) { return P(Adm_Queue_List(c, 1, e)); }, 6177, "argbool=true",
       Kind::List},
      {"Queue_Get_Default", [](C c, E e) { return P(Adm_Queue_Get_Default(c, e)); }, 6178, "-",
       Kind::Object},
      {"Queue_Set_Default", [](C c, E e) { return V(Adm_Queue_Set_Default(c, "q1", e)); }, 6179,
       "argchr1=q1", Kind::Status},
      // Dial strings and LCR
      {"Dial_Convert",
       [](C c, E e) { return P(Adm_Dial_Convert(c, "5551234", "089", "9", "1", "q1", e)); },
       6241,
       "argvobj=obj-env{destptr=[obj-dest{tofnum=5551234}] paramptr=obj-param{queue=q1 "
       "areacode=089 prefix=9 suffix=1} queue=q1 areacode=089 prefix=9 suffix=1}",
       Kind::Object},
      {"LCR_Check", [](C c, E e) { return V(Adm_LCR_Check(c, e)); }, 6242, "-", Kind::Status},
      {"LCR_List", [](C c, E e) { return P(Adm_LCR_List(c, e)); }, 6243, "-", Kind::Object},
      {"LCR_Test", [](C c, E e) { return P(Adm_LCR_Test(c, "5551234", e)); }, 6244,
       "argchr2=5551234", Kind::Object},
      // Delegates
      {"Delegate_Add", [](C c, E e) { return V(Adm_Delegate_Add(c, Arg().get(), e)); }, 6245,
       kObj, Kind::Status},
      {"Delegate_Delete", [](C c, E e) { return V(Adm_Delegate_Delete(c, Arg().get(), e)); },
       6247, kObj, Kind::Status},
      {"Delegate_List", [](C c, E e) { return P(Adm_Delegate_List(c, Arg(), e)); }, 6248, kObj,
       Kind::Object},
      {"Delegate_Update", [](C c, E e) { return V(Adm_Delegate_Update(c, Arg().get(), e)); },
       6249, kObj, Kind::Status},
      // Directories
      {"Dir_Add", [](C c, E e) { return V(Adm_Dir_Add(c, Arg().get(), e)); }, 6257, kObj,
       Kind::Status},
      {"Dir_Get", [](C c, E e) { return P(Adm_Dir_Get(c, "ldap1", e)); }, 6258, "argchr1=ldap1",
       Kind::Object},
      {"Dir_Delete", [](C c, E e) { return V(Adm_Dir_Delete(c, "ldap1", e)); }, 6259,
       "argchr1=ldap1", Kind::Status},
      {"Dir_List", [](C c, E e) { return P(Adm_Dir_List(c, e)); }, 6260, "-", Kind::Object},
      {"Dir_Update", [](C c, E e) { return V(Adm_Dir_Update(c, Arg().get(), e)); }, 6261, kObj,
       Kind::Status},
      // Files and folders
      {"File_Put", [](C c, E e) { return V(Adm_File_Put(c, "jim", 5889, Arg().get(), "a", e)); },
       6236, "clientid=jim argchr2=a argenum=5889 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"File_Get", [](C c, E e) { return P(Adm_File_Get(c, "jim", 5889, "a", e)); }, 6237,
       "clientid=jim argchr2=a argenum=5889", Kind::Object},
      {"File_Delete", [](C c, E e) { return V(Adm_File_Delete(c, nullptr, 5889, "a", e)); }, 6238,
       "argchr2=a argenum=5889", Kind::Status},
      {"File_Update",
       [](C c, E e) { return V(Adm_File_Update(c, "jim", 5889, Arg().get(), "a", e)); }, 6239,
       "clientid=jim argchr2=a argenum=5889 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"File_List", [](C c, E e) { return P(Adm_File_List(c, "jim", 5889, e)); }, 6240,
       "clientid=jim argenum=5889", Kind::Object},
      {"Folder_Put", [](C c, E e) { return V(Adm_Folder_Put(c, "jim", 5889, Arg().get(), e)); },
       6252, "clientid=jim argenum=5889 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Folder_Delete", [](C c, E e) { return V(Adm_Folder_Delete(c, "jim", 5889, "f", e)); },
       6254, "clientid=jim argchr2=f argenum=5889", Kind::Status},
      {"Folder_Update",
       [](C c, E e) { return V(Adm_Folder_Update(c, "jim", 5889, Arg().get(), e)); }, 6255,
       "clientid=jim argenum=5889 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Folder_List", [](C c, E e) { return P(Adm_Folder_List(c, "jim", 5889, e)); }, 6256,
       "clientid=jim argenum=5889", Kind::Object},
      // FTP
      {"FTP_Get", [](C c, E e) { return P(Adm_FTP_Get(c, "/pub/x", e)); }, 6262,
       "argpath=/pub/x", Kind::Object},
      {"FTP_Put", [](C c, E e) { return V(Adm_FTP_Put(c, "/pub/x", Arg().get(), e)); }, 6263,
       "argpath=/pub/x argvobj=obj-reqid{seqno=42}", Kind::Status},
      // Images
      {"Image_List", [](C c, E e) { return P(Adm_Image_List(c, "jim", 1, 0, e)); }, 6273,
       "argchr1=jim argword=0 argbool=true", Kind::List},
      {"Image_Hdr", [](C c, E e) { return P(Adm_Image_Hdr(c, Arg(), 1, 0, e)); }, 6274,
       "argword=0 argbool=true argvobj=obj-reqid{seqno=42}", Kind::Object},
      {"Image_Retrieve", [](C c, E e) { return P(Adm_Image_Retrieve(c, Arg(), 0, e)); }, 6275,
       "argbool=false argvobj=obj-reqid{seqno=42}", Kind::Object},
      {"Image_Delete", [](C c, E e) { return V(Adm_Image_Delete(c, Arg(), 1, e)); }, 6276,
       "argbool=true argvobj=obj-reqid{seqno=42}", Kind::Status},
      // Jobs
      {"Job_Try", [](C c, E e) { return V(Adm_Job_Try(c, Arg().get(), e)); }, 6226, kObj,
       Kind::Status},
      {"Job_Cancel", [](C c, E e) { return P(Adm_Job_Cancel(c, Arg().get(), 1, e)); }, 6227,
       "argbool=true argvobj=obj-reqid{seqno=42}", Kind::Object},
      {"Job_Modify",
       [](C c, E e) {
         // env is a local so it outlives the call. The expected request nests copies of both the
         // request id and the envelope under an obj-modify.
         TqxPtr env = Build("obj-env");
         return V(Adm_Job_Modify(c, Arg().get(), env.get(), e));
       },
       6228, "argvobj=obj-modify{reqidptr=obj-reqid{seqno=42} envptr=obj-env{}}", Kind::Status},
      // Server logs
      {"Log_Clear", [](C c, E e) { return V(Adm_Log_Clear(c, e)); }, 6216, "-", Kind::Status},
      {"Log_Get", [](C c, E e) { return P(Adm_Log_Get(c, "fax.log", 1200, 25, e)); }, 6217,
       "argchr1=fax.log argword=25 arglong=1200", Kind::Object},
      {"Log_List", [](C c, E e) { return P(Adm_Log_List(c, 1, e)); }, 6218, "argbool=true",
       Kind::List},
      // Resources
      {"Res_List", [](C c, E e) { return P(Adm_Res_List(c, 264, "sub", e)); }, 6229,
       "argchr1=sub argenum=264", Kind::Object},
      {"Res_Get", [](C c, E e) { return P(Adm_Res_Get(c, 264, "sub", Arg().get(), e)); }, 6230,
       "argchr1=sub argenum=264 argvobj=obj-reqid{seqno=42}", Kind::Object},
      {"Res_Add", [](C c, E e) { return V(Adm_Res_Add(c, 264, Arg().get(), e)); }, 6231,
       "argenum=264 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Res_Delete", [](C c, E e) { return V(Adm_Res_Delete(c, 264, Arg().get(), e)); }, 6232,
       "argenum=264 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Res_Update", [](C c, E e) { return V(Adm_Res_Update(c, 264, Arg().get(), e)); }, 6233,
       "argenum=264 argvobj=obj-reqid{seqno=42}", Kind::Status},
      {"Res_File_Get", [](C c, E e) { return P(Adm_Res_File_Get(c, 264, "logo.tif", e)); }, 6234,
       "argchr2=logo.tif argenum=264", Kind::Object},
      {"Res_File_Put", [](C c, E e) { return V(Adm_Res_File_Put(c, 264, "/tmp/logo.tif", e)); },
       6235, "argpath=/tmp/logo.tif argenum=264", Kind::Status},
      // Server
      {"Server_Start", [](C c, E e) { return V(Adm_Server_Start(c, 1, e)); }, 6145,
       "argbool=true", Kind::Status},
      {"Server_Stop", [](C c, E e) { return V(Adm_Server_Stop(c, "update", 60, e)); }, 6146,
       "argchr2=update argword=60", Kind::Status},
      {"Server_Check", [](C c, E e) { return V(Adm_Server_Check(c, e)); }, 6148, "-",
       Kind::YesNo},
      {"Server_Info", [](C c, E e) { return P(Adm_Server_Info(c, e)); }, 6149, "-", Kind::Object},
      {"Server_List", [](C c, E e) { return P(Adm_Server_List(c, e)); }, 6150, "-", Kind::List},
      {"Server_State", [](C c, E e) { return P(Adm_Server_State(c, 3, e)); }, 6151, "argword=3",
       Kind::Object},
      {"Server_Dumpshm", [](C c, E e) { return P(Adm_Server_Dumpshm(c, e)); }, 6152, "-",
       Kind::List},
      {"Server_Set_Debug", [](C c, E e) { return V(Adm_Server_Set_Debug(c, 2, "node1", 1, e)); },
       6153, "argchr1=node1 argword=2 argbool=true", Kind::Status},
      {"Server_Dir", [](C c, E e) { return P(Adm_Server_Dir(c, "/var/fax", 1, 0, e)); }, 6154,
       "argchr2=/var/fax argword=1 argbool=false", Kind::Object},
      {"Server_Faxinfo", [](C c, E e) { return V(Adm_Server_Faxinfo(c, e)); }, 6155, "",
       Kind::Status},
      {"Server_Get_Debug", [](C c, E e) { return V(Adm_Server_Get_Debug(c, 4, "node1", e)); },
       6156, "argchr1=node1 argword=4", Kind::YesNo},
      {"Server_Ports", [](C c, E e) { return P(Adm_Server_Ports(c, e)); }, 6157, "-", Kind::List},
      // Users
      {"User_Add", [](C c, E e) { return V(Adm_User_Add(c, Arg().get(), e)); }, 6203, kObj,
       Kind::Status},
      {"User_Update", [](C c, E e) { return V(Adm_User_Update(c, Arg().get(), e)); }, 6204, kObj,
       Kind::Status},
      {"User_Delete", [](C c, E e) { return V(Adm_User_Delete(c, "jim", e)); }, 6205,
       "argchr1=jim", Kind::Status},
      {"User_DID", [](C c, E e) { return P(Adm_User_DID(c, "4711", e)); }, 6206, "argchr1=4711",
       Kind::Object},
      {"User_Get", [](C c, E e) { return P(Adm_User_Get(c, "jim", e)); }, 6207, "argchr1=jim",
       Kind::Object},
      {"User_List", [](C c, E e) { return P(Adm_User_List(c, nullptr, 1, 0, e)); }, 6210,
       "argword=0 argbool=true", Kind::List},
      {"User_Admin", [](C c, E e) { return V(Adm_User_Admin(c, e)); }, 6213, "-", Kind::YesNo},
      {"User_Get_Profile", [](C c, E e) { return P(Adm_User_Get_Profile(c, "jim", e)); }, 6214,
       "argchr1=jim", Kind::Object},
      {"User_Check_MP", [](C c, E e) { return V(Adm_User_Check_MP(c, e)); }, 6215, "-",
       Kind::Status},
      // Phone books
      {"PB_Open", [](C c, E e) { return P(Adm_PB_Open(c, "jim", "sales", 4609, e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5379 clientid=jim pbname=sales pbtype=4356 pbmode=4609}",
       Kind::Object},
      {"PB_Open_Own", [](C c, E e) { return P(Adm_PB_Open(c, "jim", nullptr, 4609, e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5379 clientid=jim pbmode=4609}", Kind::Object},
      {"PB_Close",
       [](C c, E e) {
         // Adm_PB_Close takes its handle by reference, so an lvalue is needed. h is reset once the
         // server answers.
         TqxPtr h = Handle();
         return V(Adm_PB_Close(c, h, e));
       },
       6250, "argvobj=obj-pbcom{pbcmd=5380 clientid=jim pbtype=4356 pbmode=4610}", Kind::Status},
      {"PB_Person_Count",
       [](C c, E e) { return V(Adm_PB_Person_Count(c, Handle().get(), 4867, "a", "b", "c", e)); },
       6250,
       "argvobj=obj-pbcom{pbcmd=5381 clientid=jim pbtype=4356 pbmode=4610 pbsort=4867 curper=1 "
       "curgrp=2 curmem=3 pbkey=a pbbeg=b pbend=c}",
       Kind::Number},
      {"PB_Group_Count", [](C c, E e) { return V(Adm_PB_Group_Count(c, Handle().get(), "k", e)); },
       6250,
       "argvobj=obj-pbcom{pbcmd=5382 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 pbkey=k}",
       Kind::Number},
      {"PB_Person_Add",
       [](C c, E e) { return V(Adm_PB_Person_Add(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5384 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Person_Update",
       [](C c, E e) { return V(Adm_PB_Person_Update(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5385 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Person_Delete",
       [](C c, E e) { return V(Adm_PB_Person_Delete(c, Handle().get(), "al", e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5386 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 pbkey=al}",
       Kind::Status},
      {"PB_Person_Read",
       [](C c, E e) {
         // The expected request shows PBC_EQUAL as rcmd=5126 and sort 4866 as pbsort.
         return P(Adm_PB_Person_Read(c, Handle().get(), 4866, PBC_EQUAL, "al", e));
       },
       6250,
       "argvobj=obj-pbcom{pbcmd=5387 clientid=jim pbtype=4356 pbmode=4610 pbsort=4866 curper=1 "
       "curgrp=2 curmem=3 rcmd=5126 pbkey=al}",
       Kind::Object},
      {"PB_Group_Add",
       [](C c, E e) { return V(Adm_PB_Group_Add(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5389 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Group_Update",
       [](C c, E e) { return V(Adm_PB_Group_Update(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5390 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Group_Delete",
       [](C c, E e) { return V(Adm_PB_Group_Delete(c, Handle().get(), "g", e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5391 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 pbkey=g}",
       Kind::Status},
      {"PB_Group_Read",
       [](C c, E e) { return P(Adm_PB_Group_Read(c, Handle().get(), PBC_NEXT, "g", e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5392 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 rcmd=5121 pbkey=g}",
       Kind::Object},
      {"PB_Member_Add",
       [](C c, E e) { return V(Adm_PB_Member_Add(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5393 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Member_Delete",
       [](C c, E e) { return V(Adm_PB_Member_Delete(c, Handle().get(), Arg().get(), e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5394 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 objptr=obj-reqid{seqno=42}}",
       Kind::Status},
      {"PB_Member_Read",
       [](C c, E e) { return P(Adm_PB_Member_Read(c, Handle().get(), PBC_FIRST, e)); }, 6250,
       "argvobj=obj-pbcom{pbcmd=5395 clientid=jim pbtype=4356 pbmode=4610 curper=1 curgrp=2 "
       "curmem=3 rcmd=5123}",
       Kind::Object},
  };
  // The same static table serves all three table-driven tests.
  return cases;
}

// The fixture installs FakeSend and keeps the previous sender, so TearDown can restore it for
// later tests.
class AdmOpsTest : public ::testing::Test {
 protected:
  // g_server starts clean in case an earlier test left an answer, count or payload behind.
  void SetUp() override {
    previous_ = Adm_Set_Sender(FakeSend);
    g_server = Server{};
  }
  void TearDown() override {
    Adm_Set_Sender(previous_);
    g_server = Server{};
  }
  // This holds the sender in place before SetUp, which TearDown puts back.
  AdmSender previous_ = nullptr;
};

// The request each operation sends: code, fields, nested objects.
TEST_F(AdmOpsTest, EachOperationSendsItsCodeAndFields) {
  // Each case starts from a fresh server, so exactly one call and its own request are seen.
  for (const OpCase& op : Cases()) {
    SCOPED_TRACE(op.name);
    g_server = Server{};
    std::string errbuf = "stale";
    // A null context reaches the sender unchanged, which FakeSend ignores.
    op.call(nullptr, errbuf);
    EXPECT_EQ(1, g_server.calls);
    EXPECT_EQ(op.code, g_server.cmdtype);
    // "-" means the operation passed no request, so none was recorded.
    if (std::string(op.request) == "-") {
      EXPECT_EQ(nullptr, g_server.request);
    } else {
      ASSERT_NE(nullptr, g_server.request);
      // Every request that is sent is an obj-reqadm, including the empty one.
      EXPECT_STREQ("obj-reqadm", Tqx_Object_Type(g_server.request.get()));
      // The whole description must match, so an extra, missing or misnamed field fails the case.
      EXPECT_EQ(op.request, Describe(g_server.request.get()));
    }
  }
}

// A result 0 gives what the kind asks for and an empty error buffer.
TEST_F(AdmOpsTest, SuccessGivesTheResultOfTheKind) {
  // g_server is not reset inside this loop. The count grows but is not checked here, and answer
  // stays Ok throughout.
  for (const OpCase& op : Cases()) {
    SCOPED_TRACE(op.name);
    std::string errbuf = "stale";
    Outcome out = op.call(nullptr, errbuf);
    // errbuf started as "stale", so this checks that success leaves it empty.
    EXPECT_EQ("", errbuf);
    // Number cases get 7 from pbmax or argword, and YesNo cases get 1 from argbool.
    switch (op.kind) {
      case Kind::Status:
        EXPECT_EQ(0, out.value);
        break;
      case Kind::Number:
        EXPECT_EQ(7, out.value);
        break;
      case Kind::YesNo:
        EXPECT_EQ(1, out.value);
        break;
      case Kind::Object:
        ASSERT_NE(nullptr, out.obj);
        EXPECT_STREQ("answer", Tqx_Get_Char(out.obj.get(), "argchr1"));
        break;
      case Kind::List:
        ASSERT_NE(nullptr, out.obj);
        // A List result is the one-entry bag whose item carries argchr1 "answer".
        EXPECT_EQ(1, Tqx_Bcount(out.obj.get()));
        EXPECT_STREQ("answer", Tqx_Get_Char(Tqx_Bitem(out.obj.get()), "argchr1"));
        break;
    }
  }
}

// A failing answer or no answer gives the kind's failure value and the message.
TEST_F(AdmOpsTest, FailureGivesTheFailureValueOfTheKind) {
  // Both failure modes run over the whole table: a failing answer first, then no answer.
  for (Answer answer : {Answer::Fail, Answer::Nothing}) {
    for (const OpCase& op : Cases()) {
      SCOPED_TRACE(op.name);
      g_server.answer = answer;
      std::string errbuf;
      Outcome out = op.call(nullptr, errbuf);
      // The message comes from the fake: "boom" for a failing answer and "Connection refused" for
      // none.
      EXPECT_EQ(answer == Answer::Fail ? "boom" : "Connection refused", errbuf);
      // Pointer kinds fail with nullptr. Every integer kind, Number and YesNo included, fails with
      // -1.
      if (op.kind == Kind::Object || op.kind == Kind::List) {
        EXPECT_EQ(nullptr, out.obj);
      } else {
        EXPECT_EQ(-1, out.value);
      }
    }
  }
}

// Device_Add copies its argument, so the caller keeps an unchanged object and the request holds
// another one.
TEST_F(AdmOpsTest, CopiedArgumentStaysWithTheCaller) {
  TqxPtr dstat = Arg();
  std::string errbuf;
  ASSERT_EQ(0, Adm_Device_Add(nullptr, dstat.get(), 1, errbuf));
  // The caller's object still has only seqno=42 after the call.
  EXPECT_EQ("seqno=42", Describe(dstat.get()));
  const TqxObj* sent = Tqx_Get_Obj(g_server.request.get(), "argvobj");
  ASSERT_NE(nullptr, sent);
  // The object in the request is a different object from the caller's.
  EXPECT_NE(dstat.get(), sent);
}

// Archive_Delete takes its argument, so the very object the caller built ends up in the request,
// now owned through g_server.request.
TEST_F(AdmOpsTest, TakenArgumentGoesIntoTheRequest) {
  TqxPtr selection = Arg();
  const TqxObj* raw = selection.get();
  std::string errbuf;
  ASSERT_EQ(0, Adm_Archive_Delete(nullptr, "jim", std::move(selection), errbuf));
  // The pointer kept before the move is compared against the request's argvobj.
  EXPECT_EQ(raw, Tqx_Get_Obj(g_server.request.get(), "argvobj"));
}

// A text that does not fit its field fails the operation before anything is sent.
TEST_F(AdmOpsTest, OverlongTextIsRefusedUnsent) {
  // Thirty-two characters is one too many for argchr1 and clientid. A key of 64 characters is too
  // long for pbkey.
  const std::string name32(32, 'n');
  const std::string key64(64, 'k');
  struct Case {
    std::function<int(std::string&)> call;
    const char* message;
  } cases[] = {
      {[&](E e) { return Adm_Device_Enable(nullptr, name32.c_str(), 1, e); }, "argchr1 too long"},
      {[&](E e) { return Adm_Archive_Delete(nullptr, name32.c_str(), Arg(), e); },
       "argchr1 too long"},
      {[&](E e) { return Adm_File_Delete(nullptr, name32.c_str(), 1, "a", e); },
       "clientid too long"},
      {[&](E e) { return Adm_PB_Person_Delete(nullptr, Handle().get(), key64.c_str(), e); },
       "pbkey too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    g_server = Server{};
    std::string errbuf;
    // The call fails with -1, and the sender is never called.
    EXPECT_EQ(-1, c.call(errbuf));
    EXPECT_EQ(c.message, errbuf);
    EXPECT_EQ(0, g_server.calls);
  }
  std::string errbuf;
  // Thirty-one characters fit, which puts the limit of argchr1 at 31.
  EXPECT_EQ(0, Adm_Device_Enable(nullptr, std::string(31, 'n').c_str(), 1, errbuf));
}

// The handle starts at 1, 2 and 3. After a successful read it holds the server's 11, 12 and 13.
TEST_F(AdmOpsTest, PhoneBookCursorFollowsTheServer) {
  TqxPtr pb = Handle();
  std::string errbuf;
  TqxPtr rec = Adm_PB_Person_Read(nullptr, pb.get(), 4866, PBC_NEXT, nullptr, errbuf);
  ASSERT_NE(nullptr, rec);
  EXPECT_EQ(11, Tqx_Get_Long(pb.get(), "curper"));
  EXPECT_EQ(12, Tqx_Get_Long(pb.get(), "curgrp"));
  EXPECT_EQ(13, Tqx_Get_Long(pb.get(), "curmem"));

  // With a failing answer, curper is set back to 1 and must stay 1, because the cursor moves only
  // on success.
  g_server.answer = Answer::Fail;
  Tqx_Set_Long(pb.get(), "curper", 1);
  EXPECT_EQ(nullptr, Adm_PB_Person_Read(nullptr, pb.get(), 4866, PBC_NEXT, nullptr, errbuf));
  EXPECT_EQ(1, Tqx_Get_Long(pb.get(), "curper"));
}

// An Ok or a failing answer both free the handle. With no answer, Close returns -1 and the caller
// keeps the handle.
TEST_F(AdmOpsTest, PhoneBookCloseFreesTheHandleOnceAnswered) {
  std::string errbuf;
  for (Answer answer : {Answer::Ok, Answer::Fail}) {
    g_server.answer = answer;
    TqxPtr pb = Handle();
    Adm_PB_Close(nullptr, pb, errbuf);
    EXPECT_EQ(nullptr, pb);
  }
  g_server.answer = Answer::Nothing;
  TqxPtr pb = Handle();
  EXPECT_EQ(-1, Adm_PB_Close(nullptr, pb, errbuf));
  EXPECT_NE(nullptr, pb);
}

// The configuration types "local" and "client" never reach the server.
TEST_F(AdmOpsTest, LocalConfigurationStaysOnTheClient) {
  namespace fs = std::filesystem;
  // The temporary home is named by process id, so concurrent runs do not share it.
  const fs::path home = fs::temp_directory_path() / ("adm_ops_home." + std::to_string(getpid()));
  fs::create_directories(home);
  // Kut_env_reset_for_tests is called after setting ZEMHOME here and again after unsetting it at
  // the end.
  setenv("ZEMHOME", home.c_str(), 1);
  Kut_env_reset_for_tests();

  TqxPtr ini = Build("obj-ini");
  // An uppercase LOCAL is handled as the local type, as no server call follows.
  Tqx_Set_Char(ini.get(), "cfgtype", "LOCAL");
  Tqx_Set_Char(ini.get(), "objname", "LOGIN");
  Tqx_Set_Char(ini.get(), "cfgname", "host");
  std::string errbuf;
  // Under the empty temporary home, the local lookup returns nullptr and the sender is never
  // called.
  EXPECT_EQ(nullptr, Adm_Config_Get(nullptr, ini.get(), errbuf));
  EXPECT_EQ(0, g_server.calls);
  // Any other configuration type, such as fax, goes to the server.
  Tqx_Set_Char(ini.get(), "cfgtype", "fax");
  Adm_Config_Get(nullptr, ini.get(), errbuf);
  EXPECT_EQ(1, g_server.calls);

  // The environment and the temporary home are removed so later tests do not see them.
  unsetenv("ZEMHOME");
  Kut_env_reset_for_tests();
  fs::remove_all(home);
}

// The jobs of a state arrive as a job status file: read into freqlist in
// order, send times raised to the state's schedtime, the file removed. Only a
// file of a local server whose real path lies in the installation's spool
// tree is read and removed; any other name is left alone and dropped.
TEST_F(AdmOpsTest, ServerStateReadsItsJobFileOnlyInTheSpoolTree) {
  namespace fs = std::filesystem;
  // The root is named by process id and removed as a whole at the end.
  const fs::path root = fs::temp_directory_path() / ("adm_ops_test." + std::to_string(getpid()));
  // telqdir is root/telqor. Files under spool/temp count as inside its spool tree, while
  // root/elsewhere does not.
  const fs::path spool = root / "telqor" / "spool" / "temp";
  fs::create_directories(spool);
  fs::create_directories(root / "elsewhere");
  TqxPtr context = Build("obj-contxt");
  Tqx_Set_Char(context.get(), "telqdir", (root / "telqor").c_str());

  // The cases in order are a direct spool file, which is read; a path with ".." that resolves back
  // into the spool, which is read; the same file from a remote server, which is not read; a file
  // elsewhere, which is not read; a ".." path escaping the tree, which is not read; a spool
  // symlink to a file elsewhere, which is not read because its real path is used; and a missing
  // name with the records written to another file, which is not read.
  const struct {
    fs::path named;   // what the state names
    fs::path target;  // where the records are written
    bool local;
    bool read;
  } cases[] = {
      {spool / "frq.dat", spool / "frq.dat", true, true},
      {spool / ".." / "temp" / "frq.dat", spool / "frq.dat", true, true},
      {spool / "frq.dat", spool / "frq.dat", false, false},
      {root / "elsewhere" / "frq.dat", root / "elsewhere" / "frq.dat", true, false},
      {spool / ".." / ".." / ".." / "elsewhere" / "frq.dat", root / "elsewhere" / "frq.dat", true, false},
      {spool / "link.dat", root / "elsewhere" / "frq.dat", true, false},
      {spool / "missing.dat", spool / "other.dat", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named.string() + (c.local ? " local" : " remote"));
    // The records are written late first (seqno 2, sendtime 2000) and early second (seqno 1,
    // sendtime 500).
    std::FILE* out = std::fopen(c.target.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    CmJob late;
    late.seqno = 2;
    late.sendtime = 2000;
    CmJob early;
    early.seqno = 1;
    early.sendtime = 500;
    ASSERT_EQ(0, cm_jobst_write(out, late));
    ASSERT_EQ(0, cm_jobst_write(out, early));
    std::fclose(out);
    // The symlink exists only for the link case and points at the file elsewhere.
    if (c.named.filename() == "link.dat") fs::create_symlink(c.target, c.named);
    Tqx_Set_Bool(context.get(), "lclhost", c.local ? 1 : 0);

    // The fake answers Server_State with this obj-state, naming the file and setting schedtime to
    // 1000.
    g_server.payload = Build("obj-state");
    Tqx_Set_Char(g_server.payload.get(), "frqfile", c.named.c_str());
    Tqx_Set_Time(g_server.payload.get(), "schedtime", 1000);
    std::string errbuf;
    TqxPtr state = Adm_Server_State(context.get(), 2, errbuf);
    ASSERT_NE(nullptr, state);
    // frqfile is cleared in every case, whether or not the file was read.
    EXPECT_EQ(nullptr, Tqx_Get_Char(state.get(), "frqfile"));
    const TqxObj* jobs = Tqx_Get_List(state.get(), "freqlist");
    // A file that is read is removed, so the target exists exactly when it was not read.
    EXPECT_EQ(!c.read, fs::exists(c.target));
    // An unread file gives no freqlist. The target and any symlink are removed so that the next
    // case can write spool/frq.dat afresh.
    if (!c.read) {
      EXPECT_EQ(nullptr, jobs);
      fs::remove(c.target);
      fs::remove(c.named);
      continue;
    }
    // Both records arrive. The first item is seqno 1, its 500 raised to the schedtime of 1000,
    // while the other keeps its 2000, which already lies above schedtime.
    ASSERT_EQ(2, Tqx_Bcount(jobs));
    EXPECT_EQ(1, Tqx_Get_Long(Tqx_Bitem(jobs), "seqno"));
    EXPECT_EQ(1000, Tqx_Get_Time(Tqx_Bitem(jobs), "sendtime"));
    EXPECT_EQ(2000, Tqx_Get_Time(Tqx_Bitem(Tqx_Bnext(jobs)), "sendtime"));
  }
  // This removes the spool, the elsewhere directory and any files left behind.
  fs::remove_all(root);
}

}  // namespace
