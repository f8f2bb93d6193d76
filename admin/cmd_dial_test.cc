/*
 * Tests the LCR helpers from cmd_dial.h. Each of the four LCR table types gets its title, while
 * the dial-code table and -1 get null. lcr_verdict reads the action ignoring case, and in these
 * cases only nochange yields status 0.
 */
#include "admin/cmd_dial.h"

#include <gtest/gtest.h>

#include "object/enum_values.h"

namespace {

TEST(Lcr, TitlesOfTheTablesAndNoneForOthers) {
  EXPECT_STREQ("LCR device rules", lcr_list_title(kLstDevrules));
  EXPECT_STREQ("LCR host rules", lcr_list_title(kLstLcrrules));
  EXPECT_STREQ("LCR host table", lcr_list_title(kLstLcrhosts));
  EXPECT_STREQ("LCR route name for this server", lcr_list_title(kLstLcrroute));
  EXPECT_EQ(nullptr, lcr_list_title(kLstDialcodes));
  EXPECT_EQ(nullptr, lcr_list_title(-1));
}

TEST(Lcr, ActionsIgnoringCase) {
  struct Case {
    const char* action;
    const char* target;
    bool known;
    const char* line;
    int status;
  };
  // An unknown or empty action gives known false, no line and status 1. Route and queue keep the
  // target as given, even when it is empty, so "ROUTE" with "" prints "route to " with a trailing
  // space.
  const Case cases[] = {
      {"nochange", "", true, "nochange", 0},  {"NoChange", "x", true, "nochange", 0},
      {"route", "london", true, "route to london", 1}, {"ROUTE", "", true, "route to ", 1},
      {"Queue", "spare", true, "queue to spare", 1},   {"drop", "x", false, "", 1},
      {"", "", false, "", 1},
  };
  for (const Case& c : cases) {
    const LcrVerdict v = lcr_verdict(c.action, c.target);
    EXPECT_EQ(c.known, v.known) << c.action;
    EXPECT_EQ(c.line, v.line) << c.action;
    EXPECT_EQ(c.status, v.status) << c.action;
  }
}

}  // namespace
