// The cover command: list the cover pages the caller may use, and ask the
// server to repair one or all of them.
#include "admin/cmd_cover.h"

#include <cstdio>
#include <string>
#include <vector>

#include "admclient/adm_ops.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "common/cm_text.h"
#include "object/enum_values.h"
#include "util/kut_env.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// Only -f takes an argument; -v sets verbose for both listing and fixing.
constexpr AdmOpt<CvrSettings> kRows[] = {
    {0,   false, ADM_LISTED, "options:", nullptr},
    {'l', false, ADM_LISTED, "  -l       list all coverpages", &adm_set<&CvrSettings::list, true>},
    {'v', false, ADM_LISTED, "  -v       verbose mode", &adm_set<&CvrSettings::verbose, true>},
    {'f', true,  ADM_LISTED, "  -f name  fix cover \"name\" (\"all\" for all)", &adm_set_arg<&CvrSettings::fix>},
};

// The cover pages of the caller: the system's for the administrator, its own
// for any other user. False after reporting a failed list.
bool covers(const AdmSession& s, TqxPtr& list, std::vector<const TqxObj*>& mine) {
  std::string err;
  // A null list with no error counts as no cover pages.
  list = Adm_Res_List(s.ctx, kLstCovers, nullptr, err);
  if (list == nullptr && !err.empty()) {
    s.fail(err);
    return false;
  }
  // The administrator is recognised by comparing clientid with its name, ignoring case; it gets
  // pages of rtype 0, every other user those of rtype 1.
  const bool admin = Kut_strccmp(CmText{Tqx_Get_Char(s.ctx, "clientid")}, Kut_zem_adm_name()) == 0;
  for (const TqxObj* c : TqxItems(list.get())) {
    if (Tqx_Get_Word(c, "rtype") == (admin ? 0 : 1)) mine.push_back(c);
  }
  return true;
}

int fix(const AdmSession& s, const char* name, bool verbose) {
  // The name is printed and flushed before the request, so it shows while the server works.
  if (verbose) {
    adm_print(std::string("cover ") + name + ": ");
    std::fflush(stdout);
  }
  std::string err;
  const int rc = Adm_Cvr_Fix(s.ctx, name, err);
  // In verbose mode a failure prints the server's message on the same line instead of reporting it
  // with fail.
  if (verbose) {
    adm_print((rc == 0 ? std::string("done") : err) + "\n");
  } else if (rc != 0) {
    s.fail(err);
  }
  return rc == 0 ? 0 : 1;
}

}  // namespace

const AdmOptions<CvrSettings> cvr_options = {"[options]", kRows};

int do_cvr_cmd(const AdmSession& s, int argc, char** argv) {
  CvrSettings cvr;
  if (int st = adm_options(s, argc, argv, cvr_options, cvr); st >= 0) return st;
  // -l with -f lists and fixes nothing; -f with a name other than "all" fixes that one page
  // without fetching the list.
  if (!cvr.list && cvr.fix == nullptr) return s.fail("No command specified");
  if (!cvr.list && Kut_strccmp(cvr.fix, "all") != 0) return fix(s, cvr.fix, cvr.verbose);

  TqxPtr list;
  std::vector<const TqxObj*> mine;
  if (!covers(s, list, mine)) return 1;
  if (cvr.list) {
    std::string out;
    for (const TqxObj* c : mine) {
      const std::string name(CmText{Tqx_Get_Char(c, "rname")});
      if (!cvr.verbose) {
        out += name + "\n";
        continue;
      }
      char line[512];
      // The name is padded to 16 columns; snprintf cuts a line at 511 characters.
      std::snprintf(line, sizeof line, "%-16s  %s\n", name.c_str(), std::string(CmText{Tqx_Get_Char(c, "rdesc")}).c_str());
      out += line;
    }
    adm_print(out);
    return 0;
  }
  // "all" fixes the caller's pages in list order and stops at the first failure.
  for (const TqxObj* c : mine) {
    if (fix(s, std::string(CmText{Tqx_Get_Char(c, "rname")}).c_str(), cvr.verbose) != 0) return 1;
  }
  return 0;
}
