// Configuration operations on the INI files of the client's own machine.
//
// Two configuration types never reach the server: "local", the caller's own
// telqor.ini in the caller's private TELQOR directory, and "client", the
// shared telqor.ini in the installation's library directory. Requests of the
// five configuration operations that name one of them are served here, and
// the answer is a response envelope built here, so that the operation reads
// it as it reads the server's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "object/tqx.h"

// True when type (compared without regard to case) is "local" or "client".
bool adm_is_local_cfgtype(const char* type);

// The five configuration operations (adm-cfglist, adm-cfgget, adm-cfgset,
// adm-cfgcheck, adm-cfgdel) with the contract of Adm_Cmd_Send. The type is the
// request's argchr1 for the list and the cfgtype of the obj-ini in argvobj for
// the others. A request of another code or type goes to Adm_Cmd_Send
// unchanged; a local one runs its file operation and returns a response with
// `result` (0 success; 14 for a missing entry or a listing with a message; the
// file operation's -1 for a failed change), `errmsg` and, for list and get,
// `objptr`. The request is taken on every path.
//
// Unlike a server's answer, a local result other than 0 leaves errbuf with
// the file operation's own message, which is empty when get finds no entry:
// the caller can tell "not found" from a failure. Null is returned with
// "No permission" when a caller who is not an administrator changes the
// shared file, "TELQOR environment not set" when the shared file is meant and
// the context names no installation directory, and "Cannot create rsp object"
// when the response cannot be made.
TqxPtr adm_local_config(TqxObj* context, TqxPtr request, int32_t cmdtype, std::string& errbuf);

// True when user `name` is an administrator of the fax system installed in
// telqdir: the administrator's login name (without regard to case), or a
// user whose usrmode in the user database is usr-admin. A user not in the
// database, or a database that cannot be read, is not an administrator.
bool ds_user_is_admin(std::string_view telqdir, std::string_view name);

// True when the caller may change the shared client file: `system_admin`
// (the real user is the superuser or the fax server's account), or the
// context's clientid is the real user's login name `login` (ignoring case),
// was not given by the environment or the command line (tmpid 0), and names
// an administrator (ds_user_is_admin with the context's telqdir).
bool adm_caller_is_admin(const TqxObj* context, bool system_admin, std::string_view login);

// The test adm_local_config applies; by default adm_caller_is_admin with
// Kut_zem_is_admin(1) and Kut_get_logname(). Tests install their own.
// Returns the previous test.
using AdmAdminTest = bool (*)(const TqxObj* context);
AdmAdminTest adm_set_admin_test(AdmAdminTest test);
