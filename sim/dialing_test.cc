/*
 * Tests the number conversions with fixed codes and the LCR lookups and checks on the sample
 * installation's state. NumbersBecomeWhatIsDialled and InternationalForms call sim_dial_number and
 * sim_intl_number directly. The LcrTables fixture builds a fresh sample state for each test, and
 * set_value edits its tables so that CheckNamesTheFirstFault can bring out sim_lcr_check's faults
 * one at a time.
 */
#include "sim/dialing.h"

#include <gtest/gtest.h>

#include <string>

#include "object/enum_values.h"
#include "sim/init.h"

namespace {

// In field order: country "1", area "617", long-distance "1", international "011".
const SimDialCodes kCodes = {"1", "617", "1", "011"};

struct DialCase {
  const char* number;
  const char* areacode;
  // message is only compared when dialled is null.
  const char* dialled;  // null: refused with `message`
  const char* message;
};

TEST(Dialing, NumbersBecomeWhatIsDialled) {
  // Some traced cases: "212/555 0100" is national in another area, so it gets "1" in front. "+1
  // 617 555 0150" is national in the own area, so it is cut to seven digits. "5550150" with area
  // "21" is refused before the number is even read.
  const DialCase cases[] = {
      {"555-0150", "", "5550150", nullptr},
      {"555 0150", "212", "12125550150", nullptr},
      {"555.0150", "617", "5550150", nullptr},
      {"(617) 555-0150", "", "5550150", nullptr},
      {"212/555 0100", "", "12125550100", nullptr},
      {"1 212 555 0100", "", "12125550100", nullptr},
      {"+1 617 555 0150", "", "5550150", nullptr},
      {"+1 212 555 0100", "", "12125550100", nullptr},
      {"+44 20 7946 0000", "", "011442079460000", nullptr},
      {"011 49 30 1234567", "", "01149301234567", nullptr},
      {"123", "", "123", nullptr},
      {"12345678", "", nullptr, "Cannot convert 12345678: unknown number format"},
      {"555-01x0", "", nullptr, "Invalid dial string 555-01x0"},
      {"+", "", nullptr, "Invalid dial string +"},
      {"1+2", "", nullptr, "Invalid dial string 1+2"},
      {"5550150", "21", nullptr, "Invalid area code 21"},
      {"5550150", "2a2", nullptr, "Invalid area code 2a2"},
  };
  for (const DialCase& c : cases) {
    // Labels any failure inside the loop with the number being tested.
    SCOPED_TRACE(c.number);
    std::string out;
    std::string err;
    const int rc = sim_dial_number(kCodes, c.number, c.areacode, out, err);
    if (c.dialled != nullptr) {
      EXPECT_EQ(0, rc) << err;
      EXPECT_EQ(c.dialled, out);
    } else {
      EXPECT_EQ(-1, rc);
      EXPECT_EQ(c.message, err);
    }
  }
}

TEST(Dialing, InternationalForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"555-0150", "+16175550150"}, {"212 555 0100", "+12125550100"}, {"+44 20 7946 0000", "+442079460000"},
      {"01133123456789", "+33123456789"}, {"4711", "4711"},
  };
  for (const auto& [number, intl] : cases) {
    std::string out;
    std::string err;
    bool extension = false;
    ASSERT_EQ(0, sim_intl_number(kCodes, number, out, extension, err)) << number;
    EXPECT_EQ(intl, out);
    // Of these numbers, only "4711" (four digits) is an extension.
    EXPECT_EQ(std::string(number) == "4711", extension) << number;
  }
}

// The tables of the sample installation.
class LcrTables : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    // A fatal failure here skips the test body, so no test runs on a partly built state.
    ASSERT_EQ(0, sim_sample_state(st_, err)) << err;
  }

  // Rewrites every entry whose name matches exactly, comparing case-sensitively. A name that is
  // absent changes nothing.
  void set_value(int32_t listtype, const char* name, const char* value) {
    for (TqxObj* tag : TqxItems(Tqx_Get_List(sim_lcr_table(st_, listtype), "listptr"))) {
      if (sim_text(tag, "tagname") == name) Tqx_Set_Char(tag, "tagvalue", value);
    }
  }

  SimState st_;
};

TEST_F(LcrTables, CodesPrefixesAndRoutes) {
  const SimDialCodes codes = sim_dial_codes(st_);
  EXPECT_EQ("617", codes.area);
  EXPECT_EQ("011", codes.intl);
  // "TTY1" finds the rule of "tty1" because sim_lcr_value ignores case.
  EXPECT_EQ("9,", sim_dial_prefix(st_, "TTY1"));
  EXPECT_EQ("", sim_dial_prefix(st_, "tty3"));
  EXPECT_EQ("9,", sim_dial_prefix(st_, "fax"));  // its first member, tty1

  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"555-0150", "nochange", ""},           // +1617: this server
      {"+33 1 23 45 67 89", "nochange", ""},  // no rule
      {"4711", "nochange", ""},               // an extension
      {"+44 20 7946 0000", "route", "london"},
      {"+49 30 1234567", "route", "frankfurt"},
      {"212 555 0100", "queue", "spare"},
  };
  for (const auto& [number, action, target] : cases) {
    std::string a, t, err;
    ASSERT_EQ(0, sim_lcr_route(st_, number, a, t, err)) << number << ": " << err;
    EXPECT_EQ(action, a) << number;
    EXPECT_EQ(target, t) << number;
  }
  std::string err;
  EXPECT_EQ(0, sim_lcr_check(st_, err)) << err;
}

TEST_F(LcrTables, CheckNamesTheFirstFault) {
  std::string err;
  // sim_lcr_check and sim_lcr_route report the same message for an unknown rule target.
  set_value(kLstLcrrules, "+49", "paris");
  EXPECT_EQ(-1, sim_lcr_check(st_, err));
  EXPECT_EQ("LCR host rule +49: unknown host or destination paris", err);
  std::string a, t;
  EXPECT_EQ(-1, sim_lcr_route(st_, "+49 30 1234567", a, t, err));
  EXPECT_EQ("LCR host rule +49: unknown host or destination paris", err);

  // Each step repairs the fault just shown and introduces the next one. Because the check stops at
  // its first fault, the order of the steps decides which message appears.
  set_value(kLstLcrrules, "+49", "frankfurt");
  set_value(kLstDevrules, "tty2", "9,x");
  EXPECT_EQ(-1, sim_lcr_check(st_, err));
  EXPECT_EQ("LCR device rule tty2: invalid dial prefix 9,x", err);

  set_value(kLstDevrules, "tty2", "9,");
  set_value(kLstLcrhosts, "london", "");
  EXPECT_EQ(-1, sim_lcr_check(st_, err));
  EXPECT_EQ("LCR host london has no address", err);

  set_value(kLstLcrhosts, "london", "lcr-london.example.net");
  set_value(kLstLcrroute, "name", "");
  EXPECT_EQ(-1, sim_lcr_check(st_, err));
  EXPECT_EQ("No LCR route name for this server", err);
}

}  // namespace
