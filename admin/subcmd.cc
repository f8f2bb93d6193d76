/*
 * Finds a sub-command word in a table, prints the table's help listing and runs the matching row.
 * adm_run_subcmd deals with help words and stray options first, then moves voptind past the word
 * before calling the handler.
 */
#include "admin/subcmd.h"

#include <cstdio>
#include <string>

#include "admin/options.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

const AdmSubCmd* adm_find_subcmd(const AdmSubTable& t, const char* word) {
  // Rows are tried in order, so when two names compare equal the earlier row wins.
  for (const AdmSubCmd& row : t.rows) {
    const int diff = t.loose ? Kut_strccmpc(row.name, word) : Kut_strccmp(row.name, word);
    if (diff == 0) return &row;
  }
  return nullptr;
}

void adm_subcmd_usage(const AdmSession& s, const AdmSubTable& t, int level) {
  std::string out = adm_usage_head(s, t.usage);
  out += "sub-cmds:\n";
  for (const AdmSubCmd& row : t.rows) {
    if (row.level > level) continue;
    std::string line(row.synopsis);
    // A longer synopsis is kept whole and pushes its description to the right.
    if (line.size() < static_cast<std::size_t>(t.width)) line.resize(t.width, ' ');
    out += "  " + line + " " + row.description + "\n";
  }
  adm_print(out);
}

int adm_run_subcmd(const AdmSession& s, int argc, char** argv, const AdmSubTable& t) {
  if (adm_help_words(s, argc, argv, [&](int level) { adm_subcmd_usage(s, t, level); }) >= 0) return 0;
  // With an empty option string, any option before the sub-command word is an error.
  if (Kut_optget(argc, argv, "") != -1) return adm_option_error(s, Kut_opt_errmsg(), true);
  if (voptind >= argc) return s.usage_error(t.none);
  const char* word = argv[voptind];
  const AdmSubCmd* row = adm_find_subcmd(t, word);
  if (row == nullptr) {
    s.fail(adm_fill(t.invalid, word));
    if (t.invalid_hint) s.hint();
    return 1;
  }
  ++voptind;
  // Any non-zero handler result becomes exit status 1.
  return row->handler(s, argc, argv) != 0 ? 1 : 0;
}
