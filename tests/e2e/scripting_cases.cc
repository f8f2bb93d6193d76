// The state commands refuse an option placed after the operands before they
// send anything; other operands beginning with "-" stay operands.
#include <string>

#include "e2e_case.h"

namespace {

// Builds the standard error expected for an option placed after the operands: the option, the
// plural word for the operand kind, and a help hint naming the command. For example,
// misplaced("-r", "device", "disable") expects "-r" in the message and "tqxadmin disable -help" in
// the hint.
std::string misplaced(const std::string& option, const std::string& names, const std::string& cmd) {
  return "tqxadmin: \"" + option + "\" is an option: options come before the " + names + " names\n" +
         "Type \"tqxadmin " + cmd + " -help\" for help\n";
}

// tty1 as the sample has it: enabled, no reason.
const E2eStep kTty1Unchanged = {{"device", "-l", "-F", "csv", "-f", "dst,ena,ers", "tty1"}, "\"tty1\",\"true\",\"\"\n"};

// Each step gives the arguments, standard output, standard error and exit status. Cases ending in
// kTty1Unchanged list tty1 after the refusal, so a command that had reached the server would show
// up there. "-5" and "-r" after "--" fail as devices that do not exist.
const E2eCase kCases[] = {
    {"DisableOptionAfterDevice",
     {{{"disable", "tty1", "-r", "modem replaced"}, "", misplaced("-r", "device", "disable"), 1}, kTty1Unchanged}},
    {"DisableJoinedOptionAfterDevice",
     {{{"disable", "tty1", "tty2", "-g30"}, "", misplaced("-g", "device", "disable"), 1}, kTty1Unchanged}},
    {"EnableUnlistedOptionAfterDevice", {{{"enable", "tty3", "-f"}, "", misplaced("-f", "device", "enable"), 1}}},
    {"RejectOptionAfterDestination", {{{"reject", "fax", "-r", "full"}, "", misplaced("-r", "destination", "reject"), 1}}},
    {"DashValuesStayOperands",
     {{{"disable", "-g", "5", "tty1", "-5"}, "Device tty1 set to disable within 5 seconds\n",
       "tqxadmin: Device -5 does not exist\n", 1}}},
    {"OperandsAfterDoubleDash",
     {{{"disable", "--", "tty1", "-r"}, "Device tty1 disabled immediately\n", "tqxadmin: Device -r does not exist\n",
       1}}},
    {"AcceptHasNoOptionsToMisplace",
     {{{"accept", "fax", "-r"}, "Destination fax now accepting\n", "tqxadmin: Destination -r does not exist\n", 1}}},
};

INSTANTIATE_TEST_SUITE_P(scripting, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

}  // namespace
