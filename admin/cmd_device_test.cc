/*
 * Tests the device command's option rows, on/off parsing, default listing, decoration and dstat
 * building. Each option is applied to fresh settings through adm_apply_option, and the test
 * compares the field it should reach or the message it should give. The display and object helpers
 * are checked against tables of inputs and expected results.
 */
#include "admin/cmd_device.h"

#include <gtest/gtest.h>

#include <string>

#include "common/cm_text.h"

namespace {

// Case is ignored, but the whole word must match; an empty or null text gives -1.
TEST(DeviceOptions, OnOff) {
  EXPECT_EQ(1, dev_onoff("on"));
  EXPECT_EQ(1, dev_onoff("ON"));
  EXPECT_EQ(0, dev_onoff("Off"));
  EXPECT_EQ(-1, dev_onoff("maybe"));
  EXPECT_EQ(-1, dev_onoff("o"));
  EXPECT_EQ(-1, dev_onoff(""));
  EXPECT_EQ(-1, dev_onoff(nullptr));
}

// One option applied to fresh settings: the setting it reaches, or its
// message.
struct OptionCase {
  int letter;
  const char* arg;
  int32_t DevSettings::*field;  // null: checked by message or action only
  int32_t value;
  const char* message;  // null: accepted
};

TEST(DeviceOptions, NumbersAndModes) {
  const OptionCase cases[] = {
      {'E', "on", &DevSettings::enable, 1, nullptr},
      {'A', "OFF", &DevSettings::accept, 0, nullptr},
      {'R', "on", &DevSettings::recv, 1, nullptr},
      {'S', "off", &DevSettings::send, 0, nullptr},
      {'d', nullptr, &DevSettings::dflt, 1, nullptr},
      {'M', nullptr, &DevSettings::devmode, 7938, nullptr},
      {'Y', "tty1", &DevSettings::devmode, 7939, nullptr},
      {'s', "14400", &DevSettings::speed, 14400, nullptr},
      {'s', "fast", &DevSettings::speed, 0, nullptr},
      {'T', "045", &DevSettings::timeout, 45, nullptr},
      {'k', "CALL", &DevSettings::spkr, 1, nullptr},
      {'k', "on", &DevSettings::spkr, 2, nullptr},
      {'Q', "hard", &DevSettings::flow, 0, nullptr},
      {'Q', "Soft", &DevSettings::flow, 1, nullptr},
      {'C', nullptr, &DevSettings::check, 1, nullptr},
      {'O', nullptr, &DevSettings::override, 1, nullptr},
      {'E', "maybe", nullptr, 0, "Invalid enable option maybe"},
      {'A', "1", nullptr, 0, "Invalid accept option 1"},
      {'R', "", nullptr, 0, "Invalid receive option "},
      {'S', "yes", nullptr, 0, "Invalid send option yes"},
      {'k', "loud", nullptr, 0, "Invalid speaker mode loud"},
      {'Q', "xon", nullptr, 0, "Invalid flow-control mode xon"},
      {'F', "yaml", nullptr, 0, "Invalid format type yaml"},
      {'f', "", nullptr, 0, "No tags specified"},
  };
  // Fresh settings for each case keep one option's result from leaking into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)) + " " + std::string(CmText{c.arg}));
    DevSettings dev;
    std::string err;
    const int rc = adm_apply_option(dev_options.rows, dev, static_cast<char>(c.letter), c.arg, err);
    if (c.message != nullptr) {
      EXPECT_EQ(-1, rc);
      EXPECT_EQ(c.message, err);
    } else {
      EXPECT_EQ(0, rc);
      EXPECT_EQ(c.value, dev.*c.field);
    }
  }
}

TEST(DeviceOptions, ActionsTextsAndDisplay) {
  DevSettings dev;
  std::string err;
  auto apply = [&](char c, const char* arg) { return adm_apply_option(dev_options.rows, dev, c, arg, err); };
  for (char c : {'a', 'l', 'x'}) EXPECT_EQ(0, apply(c, nullptr));
  EXPECT_EQ('x', dev.action);
  EXPECT_EQ(0, apply('Y', "tty1"));
  EXPECT_STREQ("tty1", dev.master);
  // An unknown letter returns 1, which differs from the -1 of a rejected argument.
  EXPECT_EQ(1, apply('z', nullptr));

  // -h alone keeps the default listing; -f turns it off and, with no -F, leaves the display in csv
  // mode.
  EXPECT_EQ(0, apply('h', "off"));
  EXPECT_TRUE(dev.custom_display);
  EXPECT_TRUE(dev.default_display);
  EXPECT_EQ(0, apply('f', "dst,fim"));
  EXPECT_FALSE(dev.default_display);
  EXPECT_EQ(CM_FLD_CSV, dev.fd.mode);
}

// Without -h the default listing turns the header on; after -h off it stays off.
TEST(DeviceDisplay, DefaultListingKeepsTheUsersHeaderChoice) {
  CmFldDsp fd;
  std::string err;
  ASSERT_EQ(0, dev_default_display(fd, err));
  EXPECT_EQ(CM_FLD_FMT, fd.mode);
  EXPECT_EQ("dst,dsc,fim,ena,snd,rcv,dev", fd.tags.value_or(""));
  EXPECT_TRUE(fd.header_on);

  CmFldDsp off;
  ASSERT_EQ(0, cm_flddsp_opt(&off, 'h', "off", err));
  ASSERT_EQ(0, dev_default_display(off, err));
  EXPECT_FALSE(off.header_on);
}

TEST(DeviceDisplay, Decoration) {
  struct Case {
    const char* device;
    int32_t devmode;
    const char* master;
    const char* tail;
  };
  // Each case starts the line with "x  " and expects only the tail that dev_decorate appends.
  const Case cases[] = {
      {"/dev/ttyS0", -1, nullptr, ""},
      {nullptr, -1, nullptr, "N/A"},
      {"/dev/ttyS0", 7938, nullptr, " (master)"},
      {"/dev/ttyS1", 7939, "tty1", " (slave of tty1)"},
      {nullptr, 7939, nullptr, "N/A (slave of )"},
  };
  for (const auto& c : cases) {
    TqxPtr d(Tqx_Build_Obj("obj-dstat"));
    Tqx_Set_Char(d.get(), "device", c.device);
    Tqx_Set_Enum(d.get(), "devmode", c.devmode);
    Tqx_Set_Char(d.get(), "destmast", c.master);
    std::string line = "x  ";
    dev_decorate(line, d.get());
    EXPECT_EQ(std::string("x  ") + c.tail, line);
  }
}

// Only name, fim and send are given; every other text reads back null, and every other number or
// boolean reads back -1.
TEST(DeviceObject, NotGivenIsEmptyOrUnset) {
  DevSettings dev;
  dev.name = "tty1";
  dev.fim = "cx";
  dev.send = 0;
  std::string err;
  TqxPtr d = dev_build_dstat(dev, err);
  ASSERT_NE(nullptr, d);
  EXPECT_STREQ("tty1", Tqx_Get_Char(d.get(), "destname"));
  EXPECT_EQ(nullptr, Tqx_Get_Char(d.get(), "destdesc"));
  EXPECT_EQ(0, Tqx_Get_Bool(d.get(), "sending"));
  for (const char* f : {"enabled", "recving", "accepting", "dfltdest"}) EXPECT_EQ(-1, Tqx_Get_Bool(d.get(), f)) << f;
  for (const char* f : {"speed", "spkr", "flow", "timeout"}) EXPECT_EQ(-1, Tqx_Get_Word(d.get(), f)) << f;
  EXPECT_EQ(-1, Tqx_Get_Enum(d.get(), "devmode"));

  // An inbox longer than its field makes the whole build fail.
  dev.inbox = "an-inbox-name-longer-than-its-field";
  EXPECT_EQ(nullptr, dev_build_dstat(dev, err));
  EXPECT_EQ("inbox too long", err);
}

}  // namespace
