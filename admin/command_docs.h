// The documentation registry: for every command of the command table, the
// option table and sub-command table it parses with, so that the manual page
// and the shell completions are made from the program's own tables and
// cannot drift from them. A sub-command's options are named by its row of
// the sub-command table (AdmSubCmd::options).
#pragma once

#include <span>
#include <string_view>

#include "admin/options.h"
#include "admin/subcmd.h"

struct AdmCmdDoc {
  const char* name;         // the command word, as in adm_cmd_table
  AdmOptsDocFn options;     // the options of the command itself; null: none
  const AdmSubTable* subs;  // its sub-commands; null: none
};

// One row per row of the command table, in the same order.
extern const std::span<const AdmCmdDoc> adm_cmd_docs;

// The row of that command word (as listed), or null.
const AdmCmdDoc* adm_find_cmd_doc(std::string_view name);

// Option tables kept inside their command's file.
AdmOptsDoc dest_default_doc();  // default
AdmOptsDoc list_doc();          // list
AdmOptsDoc listfims_doc();      // listfims
AdmOptsDoc port_doc();          // port
AdmOptsDoc version_doc();       // version
AdmOptsDoc log_doc();           // log
