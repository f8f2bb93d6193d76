/*
 * Counts the command table up to its null-named end row and looks a word up by loose comparison.
 */
#include "admin/command_table.h"

#include "util/kut_string.h"

std::span<const AdmCommand> adm_commands() {
  std::size_t n = 0;
  while (adm_cmd_table[n].name != nullptr) ++n;
  return {adm_cmd_table, n};
}

const AdmCommand* adm_find_command(std::string_view word) {
  for (const AdmCommand& row : adm_commands()) {
    if (Kut_strccmpc(row.name, word) == 0) return &row;
  }
  return nullptr;
}
