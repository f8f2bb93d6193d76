#include "docgen/man_page.h"

#include <gtest/gtest.h>

#include <string>

#include "docgen/doc_model.h"

namespace {

// The part of the page from the heading of a command to the next heading.
std::string section(const std::string& page, const std::string& name) {
  const std::size_t at = page.find(".SS \"" + doc_roff(name) + "\"\n");
  if (at == std::string::npos) return "";
  std::size_t end = page.find("\n.S", at + 1);
  return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string opt(char letter) { return std::string("\\-") + letter; }

// Every command has its section, which names every option of the command
// and of each of its sub-commands, and every sub-command.
TEST(ManPage, EveryCommandAndOption) {
  const std::vector<DocCommand> commands = doc_commands();
  const std::string page = doc_man_page(commands, "6.1.0");
  EXPECT_EQ(0u, page.find(".\\\" Generated"));
  EXPECT_NE(std::string::npos, page.find(".TH TQXADMIN 8 \"\" \"tqxadmin 6.1.0\""));
  for (const DocGlobal& g : doc_globals()) {
    EXPECT_NE(std::string::npos, page.find(".TP\n\\fB" + opt(g.letter))) << g.letter;
  }
  for (const DocCommand& cmd : commands) {
    SCOPED_TRACE(cmd.name);
    const std::string s = section(page, cmd.name);
    ASSERT_FALSE(s.empty());
    for (const DocOption& o : cmd.options) EXPECT_NE(std::string::npos, s.find(opt(o.letter))) << o.letter;
    for (const DocSub& sub : cmd.subs) {
      EXPECT_NE(std::string::npos, s.find(".B \"" + doc_roff(sub.synopsis) + "\"")) << sub.name;
      for (const DocOption& o : sub.options) {
        EXPECT_NE(std::string::npos, s.find(opt(o.letter))) << sub.name << o.letter;
      }
    }
  }
  // -F json and -f help are documented once, for every listing.
  EXPECT_NE(std::string::npos, page.find("\\fBjson\\fR"));
  EXPECT_NE(std::string::npos, page.find("\\fB\\-f help\\fR"));
}

TEST(ManPage, RoffEscapes) {
  EXPECT_EQ("\\-f \\efoo\n\\&.x\n\\&'y", doc_roff("-f \\foo\n.x\n'y"));
}

}  // namespace
