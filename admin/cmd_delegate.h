// The delegate command: delegations between users. A grantor lets a grantee
// act for it with the permissions of a mask (the authorisation mask table of
// common/cm_codes.h).
#pragma once

#include <cstdint>
#include <string>

#include "admin/options.h"
#include "object/tqx.h"

// What the options of one delegate command gave. Texts are borrowed from the
// argument vector.
struct DlgSettings {
  int action = 0;                  // 'a', 'u', 'x', 'l' or 'L'; 0 for none
  const char* grantee = nullptr;   // of -a, -u or -x
  int32_t allow = 0;               // -t: the permissions granted
  int32_t deny = 0;                // -t: the permissions withdrawn ("!", "~" or "-")
};

extern const AdmOptions<DlgSettings> dlg_options;

// The obj-usralt the action sends for the grantor (null: not set): -a uname,
// aname, authmask; -u uname, aname, addmask, deny delmask; -x uname, aname;
// -l uname, authmask; -L aname (the grantor operand), authmask. Null with
// the message when it cannot be built.
TqxPtr dlg_build(const DlgSettings& dlg, const char* grantor, std::string& err);
