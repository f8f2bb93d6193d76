// The dbs command: the server's inbound log (ilog-count, ilog-list) and
// outbound log (olog-list, olog-del). These are the pieces its sub-commands
// share, and those the tests hold against their rules.
#pragma once

#include <span>
#include <string>

#include "admin/options.h"
#include "admin/subcmd.h"
#include "admin/session.h"
#include "common/flddsp.h"
#include "object/tqx.h"
#include "util/kut_optget.h"

// The sub-commands.
extern const AdmSubTable dbs_subcmds;

// Entries asked for by each read of a listing.
constexpr int32_t DBS_PAGE = 25;

// A sub-command's own session: its messages name the program, and its hint
// names "<command> <sub-command>" ("Type \"tqxadmin dbs ilog-list -help\" for
// help"). Not copied: the session borrows the name held here.
class DbsSubSession {
 public:
  DbsSubSession(const AdmSession& parent, const char* sub);
  DbsSubSession(const DbsSubSession&) = delete;
  DbsSubSession& operator=(const DbsSubSession&) = delete;
  const AdmSession& session() const { return s_; }

 private:
  std::string cmd_;
  AdmSession s_;
};

// Parses the sub-command's options from voptind on through its rows: a
// letter the rows lack or a missing argument prints the parser's message
// and the hint; a value a row refuses prints its message alone. Returns -1
// to go on with the operands, else the exit status (1).
template <class S>
int dbs_options(const AdmSession& s, int argc, char** argv, std::span<const AdmOpt<S>> rows, S& settings) {
  const std::string letters = adm_optstring(rows);
  std::string err;
  for (int c; (c = Kut_optget(argc, argv, letters)) != -1;) {
    if (c < 0) return adm_option_error(s, Kut_opt_errmsg(), true);
    if (adm_apply_option(rows, settings, static_cast<char>(c), voptarg, err) < 0) return s.fail(err);
  }
  return -1;
}

// Prints a help text of usage rows: "Usage: <prog> <cmd> <head>" (the
// sub-session's cmd names the sub-command too) and the rows' lines.
template <class S>
void dbs_help(const AdmSession& s, const char* head, std::span<const AdmOpt<S>> rows) {
  std::string out = "Usage: " + std::string(s.prog) + " " + std::string(s.cmd) + " " + head + "\n";
  for (const AdmOpt<S>& row : rows) adm_usage_row(out, ADM_FULL, row.level, row.usage, row.text);
  adm_print(out);
}

// Adds the filter tag a condition text gives ("name<op>value"). False when
// the text does not make exactly one tag (no name, no operator, or an
// operator that is none of the table's), the bag then as it was.
bool dbs_add_tag(TqxPtr& tags, const char* text);

// The first filter tag whose pattern has text after a "*" (a pattern matches
// everything from its star on, so that text would be ignored), or null.
const TqxObj* dbs_loose_pattern(const TqxObj* tags);

// Installs a default listing in mode fmt: tag names, format (with its
// "fmt=" prefix) and header; the header is on unless the user decided.
void dbs_default_display(CmFldDsp& fd, const char* tags, const char* format, const char* header);

// -f help: prints the tag help of the server's field table `table` (failure
// prefixes the message of a failed fetch). The exit status when the tag
// names asked for it, else -1.
int dbs_tag_help(const AdmSession& s, const CmFldDsp& fd, const char* table, const char* failure);

// The per-object hook of olog-list -O (file names) and -N (file names and
// page counts): each file of an entry's "ofiles" becomes an extra column
// f<pages> (and n<pages>) in the delimited and name/value modes, or an
// element "fls" holding "fll" (and "npg") in mode xml; in mode json the
// member "fls" is an array of objects with "fll" (and "npg").
CmFldHook dbs_files_hook(bool pages);

// The olog-list sub-command, and its options for the manual.
int dbs_olog_list(const AdmSession& s, int argc, char** argv);
AdmOptsDoc dbs_olog_doc();
