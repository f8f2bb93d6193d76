// Sub-command tables: commands such as server, job, dbs and lcr take a
// sub-command word first and hand the rest of the line to the handler of its
// row. One runner does what they share: the help and version words, no
// options before the sub-command, "No sub-cmd supplied", "Invalid sub-cmd %s",
// the hint and the help listing.
#pragma once

#include <span>

#include "admin/options.h"
#include "admin/session.h"

// A sub-command handler: voptind indexes the first argument after the
// sub-command word. Returns 0 for success, non-zero for failure.
using AdmSubHandler = int (*)(const AdmSession& s, int argc, char** argv);

struct AdmSubCmd {
  const char* name;         // the sub-command word
  AdmSubHandler handler;
  int level;                // 1: listed by -help and -helpall; 2: by -helpall only
  const char* synopsis;     // the first column of the help listing
  const char* description;  // the second column
  AdmOptsDocFn options = nullptr;  // the sub-command's options, for the manual; null: none
};

struct AdmSubTable {
  const char* usage;               // what follows "usage: <program> <command>"
  int width;                       // the width of the synopsis column
  bool loose;                      // blanks, "-" and "_" are ignored in matching too
  std::span<const AdmSubCmd> rows;
  const char* none = "No sub-cmd supplied";
  const char* invalid = "Invalid sub-cmd %s";  // "%s" is the word as typed
  bool invalid_hint = true;        // the hint follows the invalid-word message
};

// The first row whose name equals word ignoring case (and, for a loose table,
// blanks, "-" and "_"), or null.
const AdmSubCmd* adm_find_subcmd(const AdmSubTable& t, const char* word);

// Prints the help listing at level 1 or 2: the usage line, "sub-cmds:" and
// one line "  <synopsis padded to width> <description>" per row listed at
// that level.
void adm_subcmd_usage(const AdmSession& s, const AdmSubTable& t, int level);

// Runs the sub-command named at argv[voptind]. Returns the exit status: 0 for
// a help or version word, 1 for an option before the sub-command, a missing
// or unknown sub-command, or a handler that failed; else 0.
int adm_run_subcmd(const AdmSession& s, int argc, char** argv, const AdmSubTable& t);
