// The settings table of the session context: which INI key, -Z key and
// environment variable set which context field, and the setters that do more
// than store a text.
#pragma once

#include "object/tqx.h"

// Where a value came from.
enum CmSource : int {
  CM_SRC_INI = 0,
  CM_SRC_ENV = 1,
  CM_SRC_CMDLINE = 2,
};

using CmSetter = void (*)(TqxObj* context, int source, const char* value);

struct CmSetting {
  const char* inikey;   // key in the "LOGIN" entries; empty for none
  const char* optkey;   // key inside -Z; null ends the table
  const char* envvar;   // environment variable, or null
  const char* field;    // context field stored with Tqx_Set, or null
  CmSetter setter;      // called after the field is stored, or null
};

// The rows in order; a later row that sets the same field wins.
extern const CmSetting cm_context_settings[];

// Stores value into the row's field (as text, converted to the field's type),
// then calls the row's setter with the source. A value for one of the server
// port fields (loginport, adminport, xmlport) must be a number from 1 to
// 65535; another is not stored and is reported (cm_context_problem).
void cm_apply_setting(TqxObj* context, const CmSetting& row, int source, const char* value);

// The first row whose -Z key equals key ignoring case, blanks, "-" and "_",
// in this table and then in the limits' table (cm_limits.h), or null.
const CmSetting* cm_find_setting(const char* key);

// The setters. An empty value does nothing in all of them.
// clientid = value; tmpid = 1 when it came from the environment or command line.
void cm_set_userid(TqxObj* context, int source, const char* value);
// language = value.
void cm_set_language(TqxObj* context, int source, const char* value);
// "host[:port]": servhost from the host part when not empty; the port, a
// number from 1 to 65535, into loginport, adminport and xmlport. An IPv6
// address is given bare ("::1", no port) or in brackets ("[::1]:2539",
// "[fe80::1%eth0]"). A port that is not such a number, or a bracket that is
// not closed, changes nothing and is reported (cm_context_problem).
void cm_set_host(TqxObj* context, int source, const char* value);
// "key=value;key=value...": each item applied by its -Z key with the same
// source; items without key or value and unknown keys are skipped.
void cm_set_options(TqxObj* context, int source, const char* value);
// A file name other than "-": the standard stream is reopened on the file when
// a test open for reading (stdin) or writing (stdout, stderr) succeeds.
void cm_set_stdin(TqxObj* context, int source, const char* value);
void cm_set_stdout(TqxObj* context, int source, const char* value);
void cm_set_stderr(TqxObj* context, int source, const char* value);
