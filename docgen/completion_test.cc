/*
 * Checks that the generated scripts cover the whole model. That means the list of command words,
 * each global letter, each command's case branch with its option letters, and each sub-command
 * with its option branch. It also checks that names=1 appears exactly for the commands flagged
 * names_destinations. Branches are found by their exact line start, so the tests depend on the
 * generator's indentation: four spaces for command branches, six for sub-command branches.
 */
#include "docgen/completion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// This matches the generator's lowercasing, so lookup keys equal the case labels.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The line of the script that begins with `head` (after its indentation).
std::string line_of(const std::string& script, const std::string& head) {
  // Searching for "\n"+head matches only at a line start. On the last line, find gives npos and
  // the length wraps, so substr returns the rest of the script.
  const std::size_t at = script.find("\n" + head);
  if (at == std::string::npos) return "";
  return script.substr(at + 1, script.find('\n', at + 1) - at - 1);
}

// The case branch of a command: the line "    <name>) ...".
std::string case_line(const std::string& script, const std::string& name) {
  // The ") " suffix picks the command branch and not the quoted sub-command branches.
  const std::string head = "\n    " + name + ") ";
  const std::size_t at = script.find(head);
  if (at == std::string::npos) return "";
  return script.substr(at + 1, script.find('\n', at + 1) - at - 1);
}

// Every command and every option of a command and of its sub-commands has
// its place in both completions.
TEST(Completion, EveryCommandAndOption) {
  const std::vector<DocCommand> commands = doc_commands();
  const std::string bash = doc_bash_completion(commands);
  const std::string zsh = doc_zsh_completion(commands);
  std::string words;
  for (const DocCommand& cmd : commands) words += (words.empty() ? "" : " ") + cmd.name;
  // The words are joined in table order exactly as the bash generator writes them.
  EXPECT_NE(std::string::npos, bash.find("compgen -W \"" + words + "\" -- \"$cur\""));
  for (const DocGlobal& g : doc_globals()) {
    EXPECT_NE(std::string::npos, bash.find(std::string(" -") + g.letter + " ")) << g.letter;
    EXPECT_NE(std::string::npos, zsh.find(std::string("'-") + g.letter + ":")) << g.letter;
  }
  for (const DocCommand& cmd : commands) {
    SCOPED_TRACE(cmd.name);
    const std::string name = lower(cmd.name);
    // This passes only for a non-empty description, since zsh_item leaves out the colon otherwise.
    EXPECT_NE(std::string::npos, zsh.find("\n    '" + cmd.name + ":"));
    const std::string b = case_line(bash, name);
    const std::string z = case_line(zsh, name);
    ASSERT_FALSE(b.empty());
    ASSERT_FALSE(z.empty());
    for (const DocOption& o : cmd.options) {
      const std::string letter = std::string("-") + o.letter;
      // The text after opts=" is prefixed with a space, so the first letter also matches " -x".
      EXPECT_NE(std::string::npos, (" " + b.substr(b.find("opts=\"") + 6)).find(" " + letter)) << letter;
      EXPECT_NE(std::string::npos, z.find("'" + letter)) << letter;
    }
    for (const DocSub& sub : cmd.subs) {
      EXPECT_NE(std::string::npos, b.find(sub.name)) << sub.name;
      EXPECT_NE(std::string::npos, z.find("'" + sub.name)) << sub.name;
      if (sub.options.empty()) continue;
      // Both names are lowercased to match the generated "cmd sub" labels.
      const std::string key = "\"" + name + " " + lower(sub.name) + "\") opts=";
      const std::string bs = line_of(bash, "      " + key);
      const std::string zs = line_of(zsh, "      " + key);
      ASSERT_FALSE(bs.empty() || zs.empty()) << sub.name;
      for (const DocOption& o : sub.options) {
        EXPECT_NE(std::string::npos, bs.find(std::string("-") + o.letter)) << sub.name << o.letter;
        EXPECT_NE(std::string::npos, zs.find(std::string("'-") + o.letter)) << sub.name << o.letter;
      }
    }
    // Operands that name destinations are completed from the server.
    EXPECT_EQ(cmd.names_destinations, b.find("names=1") != std::string::npos);
    EXPECT_EQ(cmd.names_destinations, z.find("names=1") != std::string::npos);
  }
  EXPECT_NE(std::string::npos, bash.find("list 2>/dev/null"));
  // #compdef must be the very first line of the zsh script.
  EXPECT_EQ(0u, zsh.find("#compdef tqxadmin\n"));
}

}  // namespace
