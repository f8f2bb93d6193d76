// The table of sub-commands: one row per command word that tqxadmin accepts.
#pragma once

#include <span>
#include <string_view>

#include "admin/session.h"

// A command handler: takes the session and the whole argument vector
// (voptind then indexes the first argument after the command word) and
// returns the exit status, 0 for success and 1 for failure.
using AdmHandler = int (*)(const AdmSession& s, int argc, char** argv);

struct AdmCommand {
  const char* name;         // the command word as listed
  AdmHandler handler;
  int hidden;               // 1 keeps the row out of the ordinary help listing
  const char* description;  // one line, printed as it stands
};

// The rows in table order, ended by a row whose name is null.
extern const AdmCommand adm_cmd_table[];

// The rows without the end row.
std::span<const AdmCommand> adm_commands();

// The first row whose name equals `word` ignoring case, blanks, "-" and "_"
// (Kut_strccmpc), or null. There is no prefix matching.
const AdmCommand* adm_find_command(std::string_view word);
