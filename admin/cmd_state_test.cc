#include "admin/cmd_state.h"

#include <gtest/gtest.h>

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

// Every row takes only the options its operation uses, and -f/-g only
// where a device is disabled or enabled.
TEST(StateCommands, Rows) {
  ASSERT_EQ(8u, dest_state_cmds.size());
  for (const DestStateCmd& row : dest_state_cmds) {
    SCOPED_TRACE(row.name);
    const std::string_view usage = row.usage;
    EXPECT_EQ(0u, usage.find("usage: %s %s "));
    const bool has_options = *row.options != '\0' && std::string_view(row.name) != "enable";
    EXPECT_EQ(has_options, usage.find("[options]") != std::string_view::npos);
    EXPECT_EQ(has_options, row.opt_lines[0] != nullptr);
    EXPECT_EQ(std::string_view(row.name) == "disable", row.confirm == nullptr);
  }
}

}  // namespace
