#include "admin/cmd_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(StateCommands, DisableConfirmationByGrace) {
  EXPECT_EQ("Device tty1 set to disable when idle", dest_disable_text("tty1", 0));
  EXPECT_EQ("Device tty1 disabled immediately", dest_disable_text("tty1", -1));
  EXPECT_EQ("Device tty1 disabled immediately", dest_disable_text("tty1", -30));
  EXPECT_EQ("Device tty1 set to disable within 30 seconds", dest_disable_text("tty1", 30));
}

TEST(StateCommands, DecimalConversion) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"30", 30},  {"030", 30}, {" 7x", 7},  {"abc", 0},         {"", 0},
      {"-5", -5},  {"+12", 12}, {nullptr, 0}, {"99999999999", INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, dest_decimal(c.text)) << (c.text ? c.text : "(null)");
}

// Every state command has its row, found by name; a row's usage lists
// options exactly when it has some to list (enable takes -f unlisted).
TEST(StateCommands, Rows) {
  const char* const names[] = {"enable", "disable", "accept", "reject", "recv", "norecv", "send", "nosend"};
  ASSERT_EQ(std::size(names), dest_state_cmds.size());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const DestStateCmd& row = dest_state_cmd(name);
    EXPECT_STREQ(name, row.name);
    bool lists_options = false;
    for (const auto& opt : row.options.rows) lists_options |= opt.level != ADM_UNLISTED;
    EXPECT_EQ(lists_options, std::string_view(row.options.synopsis).find("[options]") != std::string_view::npos);
    EXPECT_EQ(1, row.options.operands.min);
    EXPECT_EQ(std::string_view(name) == "disable", row.confirm == nullptr);
  }
}

// An operand that reads as one of the command's own options is found; other
// operands beginning with "-" and everything after "--" are operands.
TEST(StateCommands, MisplacedOptions) {
  const struct {
    const char* cmd;
    std::initializer_list<const char*> args;  // from the command word on
    const char* found;
  } cases[] = {
      {"disable", {"disable", "tty4", "-r", "modem replaced"}, "-r"},
      {"disable", {"disable", "tty4", "-g30"}, "-g30"},
      {"disable", {"disable", "tty4", "-5", "-"}, nullptr},
      {"disable", {"disable", "--", "tty4", "-r"}, nullptr},
      {"enable", {"enable", "tty1", "-f"}, "-f"},
      {"enable", {"enable", "tty1", "-r"}, nullptr},
      {"accept", {"accept", "fax", "-r"}, nullptr},
      {"nosend", {"nosend", "fax", "-rgone"}, "-rgone"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> store(c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    const int first = store.size() > 1 && store[1] == "--" ? 2 : 1;
    const char* found = dest_misplaced_option(dest_state_cmd(c.cmd), static_cast<int>(argv.size()), argv.data(), first);
    EXPECT_STREQ(c.found, found) << c.cmd << " " << store[1];
  }
}

}  // namespace
