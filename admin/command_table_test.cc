/*
 * Checks the command table's shape: its row count, the end row, that every field is filled, that
 * each name is unique under loose comparison, and how adm_find_command matches words.
 */
#include "admin/command_table.h"

#include <gtest/gtest.h>

#include <string>

#include "util/kut_string.h"

namespace {

TEST(CommandTable, FortyEightCompleteRowsThenTheEnd) {
  // The count must change with each row added to adm_cmd_table, and the documentation registry
  // needs the same row.
  ASSERT_EQ(48u, adm_commands().size());
  EXPECT_EQ(nullptr, adm_cmd_table[48].name);
  for (const AdmCommand& row : adm_commands()) {
    EXPECT_NE(nullptr, row.handler) << row.name;
    EXPECT_TRUE(row.hidden == 0 || row.hidden == 1) << row.name;
    ASSERT_NE(nullptr, row.description) << row.name;
    EXPECT_NE('\0', row.description[0]) << row.name;
  }
}

// Names are unique even under the loose comparison, so every row can be
// reached by its own name.
TEST(CommandTable, NamesUnique) {
  for (const AdmCommand& row : adm_commands()) {
    EXPECT_EQ(&row, adm_find_command(row.name)) << row.name;
  }
}

struct FindCase {
  const char* word;
  const char* found;  // null for no match
};

// "lis" and "listx" show there is no prefix or partial matching. The empty word and a lone "-"
// match no row.
TEST(CommandTable, FindIgnoresCaseBlanksDashesUnderscores) {
  const FindCase cases[] = {
      {"list-device", "list-device"}, {"List_Device", "list-device"}, {"LISTDEVICE", "list-device"},
      {"add device", "add-device"},   {"Add-Device", "add-device"},   {"ADD_DEVICE", "add-device"},
      {"list", "list"},               {"lis", nullptr},               {"listx", nullptr},
      {"", nullptr},                  {"-", nullptr},                 {"pb", "pb"},
  };
  for (const auto& c : cases) {
    const AdmCommand* row = adm_find_command(c.word);
    if (c.found == nullptr) {
      EXPECT_EQ(nullptr, row) << c.word;
    } else {
      ASSERT_NE(nullptr, row) << c.word;
      EXPECT_STREQ(c.found, row->name) << c.word;
    }
  }
}

}  // namespace
