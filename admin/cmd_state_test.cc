#include "admin/cmd_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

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

}  // namespace
