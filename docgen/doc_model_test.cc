/*
 * Checks the model against the parser and the command table. The global letters are compared with
 * ADM_GLOBAL_OPTIONS, written getopt-style. The commands must be in table order. A few known
 * commands are spot-checked for their synopsis, options, listing flags and sub-commands.
 */
#include "docgen/doc_model.h"

#include <gtest/gtest.h>

#include <string>

#include "admin/command_table.h"
#include "admin/tqxadmin.h"

namespace {

// The global options documented are exactly those the program parses.
TEST(DocModel, GlobalOptionsAreTheParsersOwn) {
  // Builds the getopt form, with U taking an argument written as "U:". After sorting, the order is
  // irrelevant and the ':' marks are compared only as a count.
  std::string letters;
  for (const DocGlobal& g : doc_globals()) {
    letters += g.letter;
    if (g.arg) letters += ':';
    EXPECT_EQ(g.arg, g.value != nullptr) << g.letter;
    EXPECT_NE('\0', g.description[0]) << g.letter;
  }
  std::string parsed = ADM_GLOBAL_OPTIONS;
  std::sort(letters.begin(), letters.end());
  std::sort(parsed.begin(), parsed.end());
  EXPECT_EQ(parsed, letters);
}

TEST(DocModel, CommandsInTableOrderWithTheirTables) {
  const std::vector<DocCommand> commands = doc_commands();
  ASSERT_EQ(adm_commands().size(), commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(adm_commands()[i].name, commands[i].name);
  // Returns a copy, or an empty DocCommand when the name is absent, so the later at() calls throw
  // instead of reading out of range.
  const auto find = [&](const std::string& name) {
    for (const DocCommand& c : commands) {
      if (c.name == name) return c;
    }
    return DocCommand{};
  };
  const DocCommand disable = find("disable");
  EXPECT_EQ("[options] device ...", disable.synopsis);
  ASSERT_EQ(3u, disable.options.size());
  EXPECT_EQ('r', disable.options[0].letter);
  EXPECT_TRUE(disable.options[0].arg && disable.options[0].listed);
  EXPECT_TRUE(disable.names_destinations);
  EXPECT_FALSE(find("enable").options.at(0).listed);  // -f is accepted, not listed
  const DocCommand server = find("server");
  EXPECT_FALSE(server.names_destinations);
  ASSERT_FALSE(server.subs.empty());
  EXPECT_EQ("start", server.subs[0].name);
  EXPECT_EQ(2u, server.subs[0].options.size());  // -D and -s
  EXPECT_TRUE(find("pb").subs.at(2).options.size() > 3);
  // A trailing newline yields a final empty element.
  EXPECT_EQ((std::vector<std::string>{"a", "b", ""}), doc_lines("a\nb\n"));
}

}  // namespace
