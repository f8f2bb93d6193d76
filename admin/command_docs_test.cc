#include "admin/command_docs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/command_table.h"
#include "admin/tqxadmin.h"

namespace {

// Every command of the command table has its row, in the same order, and
// no row names a command the table lacks.
TEST(CommandDocs, EveryCommandHasItsRow) {
  ASSERT_EQ(adm_commands().size(), adm_cmd_docs.size());
  for (std::size_t i = 0; i < adm_cmd_docs.size(); ++i) {
    EXPECT_STREQ(adm_commands()[i].name, adm_cmd_docs[i].name);
    EXPECT_EQ(&adm_cmd_docs[i], adm_find_cmd_doc(adm_commands()[i].name));
  }
  EXPECT_EQ(nullptr, adm_find_cmd_doc("nosuch"));
}

// The usage text a table gives at the -helpall level.
std::string usage_of(const std::string& cmd, const AdmOptsDoc& doc) {
  std::string out = "usage: tqxadmin " + cmd;
  if (!doc.synopsis.empty()) out += " " + doc.synopsis;
  out += "\n";
  for (const AdmOptDoc& row : doc.rows) {
    if (row.level != ADM_UNLISTED && (!row.usage.empty() || row.letter == 0)) out += row.usage + "\n";
  }
  return out;
}

std::string help_of(const std::string& cmd) {
  std::vector<std::string> args = {"tqxadmin", cmd, "-helpall"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  tqxadmin(3, argv.data());
  testing::internal::GetCapturedStderr();
  return testing::internal::GetCapturedStdout();
}

// The registry names the tables the commands parse with: each command's
// -helpall text begins with the usage its row gives. (The user and directory
// commands read their tags from the server before any help, and pb answers
// no help word, so they are left out here.)
TEST(CommandDocs, RowsAreTheTablesTheCommandsUse) {
  for (const AdmCmdDoc& row : adm_cmd_docs) {
    const std::string name = row.name;
    if (name == "user" || name == "list-user" || name == "del-user" || name == "directory" || name == "pb") continue;
    SCOPED_TRACE(name);
    const std::string help = help_of(name);
    std::string expected;
    if (row.options != nullptr) {
      expected = usage_of(name, row.options());
    } else {
      ASSERT_NE(nullptr, row.subs);
      expected = "usage: tqxadmin " + name + " " + row.subs->usage + "\nsub-cmds:\n";
    }
    EXPECT_EQ(expected, help.substr(0, expected.size()));
  }
}

}  // namespace
