/*
 * Tests cm_query_to_srvi on hand-made answer records, cm_udp_settings_load on a temporary
 * installation, and cm_query_servers over loopback against a UdpResponder. Records are built the
 * way collect builds them, and describe flattens an obj-srvi into one line so that each case is a
 * single string comparison.
 */
#include "common/cm_query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ini_test_util.h"
#include "net/udp_test_util.h"
#include "util/kut_env.h"

namespace {

using namespace std::chrono_literals;

TqxPtr record(const char* address, const char* host, const std::string& info) {
  TqxPtr r(Tqx_Build_Obj("obj-resource"));
  Tqx_Set_Char(r.get(), "rname", address);
  Tqx_Set_Char(r.get(), "rdesc", host);
  Tqx_Set_Char(r.get(), "rinfo", info.c_str());
  return r;
}

// The srvi's fields as "hostname|hostip|version|build|ttfl ttfm ttfh ttfu".
std::string describe(const TqxObj* s) {
  // A null text is shown as empty rather than passed to std::string.
  auto text = [s](const char* f) {
    const char* v = Tqx_Get_Char(s, f);
    return std::string(v ? v : "");
  };
  return text("hostname") + "|" + text("hostip") + "|" + text("version") + "|" + text("build") + "|" +
         std::to_string(Tqx_Get_Word(s, "ttfl")) + " " + std::to_string(Tqx_Get_Word(s, "ttfm")) + " " +
         std::to_string(Tqx_Get_Word(s, "ttfh")) + " " + std::to_string(Tqx_Get_Word(s, "ttfu"));
}

// Among the number cases, x1 and -2 are not all digits, " 7 " is trimmed to 7, eleven nines exceed
// nine digits, and a trailing \r\n is trimmed from the last value.
TEST(CmQuery, AnswerTextToServerInformation) {
  // Longer than the hostname and version fields; the expected values show that they keep 63 and 31
  // characters.
  const std::string long_name(100, 'h');
  const std::string long_version(40, 'v');
  struct {
    const char* host;
    std::string info;
    std::string want;
  } const cases[] = {
      // The address has no name: the answer's host name is taken.
      {"10.0.0.7", "faxhost:6.1:512:1:2:3:", "faxhost|10.0.0.7|6.1|512|1 2 3 -1"},
      {"", "faxhost:6.1:512:1:2:3:4", "faxhost|10.0.0.7|6.1|512|1 2 3 4"},
      // A resolved name wins.
      {"fax.example.org", "faxhost:6.1:512:1:2:3:4", "fax.example.org|10.0.0.7|6.1|512|1 2 3 4"},
      {"FAX", "fax2:6.1", "FAX|10.0.0.7|6.1||-1 -1 -1 -1"},
      // Short and empty answers.
      {"10.0.0.7", "faxhost:6.1", "faxhost|10.0.0.7|6.1||-1 -1 -1 -1"},
      // An address without a name: the answer's host name, also when empty.
      {"10.0.0.7", "", "|10.0.0.7|||-1 -1 -1 -1"},
      {"10.0.0.7", ":::::::", "|10.0.0.7|||-1 -1 -1 -1"},
      {"10.0.0.7", ":6.1:512", "|10.0.0.7|6.1|512|-1 -1 -1 -1"},
      // Malformed numbers are not set; a line end is no part of the last one.
      {"10.0.0.7", "h:v:b:x1:-2: 7 :99999999999", "h|10.0.0.7|v|b|-1 -1 7 -1"},
      {"10.0.0.7", "h:v:b:1:2:3:4\r\n", "h|10.0.0.7|v|b|1 2 3 4"},
      {"10.0.0.7", "h:v:b:1:2:3:4:5:extra", "h|10.0.0.7|v|b|1 2 3 4"},
      // Texts longer than their fields are cut to fit.
      {"10.0.0.7", long_name + ":" + long_version + ":b",
       long_name.substr(0, 63) + "|10.0.0.7|" + long_version.substr(0, 31) + "|b|-1 -1 -1 -1"},
  };
  for (const auto& c : cases) {
    TqxPtr rec = record("10.0.0.7", c.host, c.info);
    TqxPtr srvi = cm_query_to_srvi(rec.get());
    ASSERT_TRUE(srvi);
    EXPECT_EQ(c.want, describe(srvi.get())) << c.info;
  }
}

TEST(CmQuery, BufferSettingsComeFromTheInstallation) {
  TempDir dir;
  // Only lib exists at first, so the missing telqor.ini leaves the defaults; the file written next
  // supplies both sizes from section COMMON.
  std::filesystem::create_directories(dir.file("lib"));
  UdpSettings s = cm_udp_settings_load(dir.path());
  EXPECT_EQ(CM_UDP_RECV_BUFSIZE, s.recv_bufsize);
  EXPECT_EQ(0, s.send_bufsize);
  write_file(dir.file("lib/telqor.ini"), "[COMMON]\nUDPRecvBufferSize=4096\nUDPSendBufferSize=8192\n");
  s = cm_udp_settings_load(dir.path());
  EXPECT_EQ(4096, s.recv_bufsize);
  EXPECT_EQ(8192, s.send_bufsize);
  // Without an installation directory both sizes stay 0, unlike the default receive size of an
  // installation that lacks the file.
  s = cm_udp_settings_load("");
  EXPECT_EQ(0, s.recv_bufsize);
  EXPECT_EQ(0, s.send_bufsize);
}

// Two identical answers and one carrying a zero byte: both duplicates are kept, and the third
// record's text ends at its zero byte.
TEST(CmQuery, LoopbackDiscoveryCollectsRecordsInOrder) {
  UdpResponder peer({{0ms, "faxhost:6.1:512:1:2:3:"}, {150ms, "faxhost:6.1:512:1:2:3:"},
                     {100ms, std::string("other:7.0:9\0", 12)}});
  // Preset so that the expected empty strings show that the call replaced them.
  std::string err = "stale";
  std::string notice = "stale";
  // The options aim at the responder's port and end collection after 400 ms without an answer,
  // instead of after one second.
  TqxPtr bag = cm_query_servers(true, 1, "127.0.0.1", err, notice, {peer.port(), 400ms});
  EXPECT_EQ("", err);
  EXPECT_EQ("", notice);
  EXPECT_EQ(Kut_get_logname() + std::string(1, '\0'), peer.received());
  std::vector<std::string> infos;
  for (TqxObj* rec : TqxItems(bag.get())) {
    EXPECT_STREQ("127.0.0.1", Tqx_Get_Char(rec, "rname"));
    EXPECT_NE(nullptr, Tqx_Get_Char(rec, "rdesc"));
    infos.push_back(Tqx_Get_Char(rec, "rinfo"));
  }
  EXPECT_EQ((std::vector<std::string>{"faxhost:6.1:512:1:2:3:", "faxhost:6.1:512:1:2:3:", "other:7.0:9"}),
            infos);
  ASSERT_EQ(3, Tqx_Bcount(bag.get()));
  // Index 2 gives the third answer, as the expected version 7.0 shows.
  TqxPtr srvi = cm_query_to_srvi(Tqx_Bitem(Tqx_Bnth(bag.get(), 2)));
  EXPECT_STREQ("127.0.0.1", Tqx_Get_Char(srvi.get(), "hostip"));
  EXPECT_STREQ("7.0", Tqx_Get_Char(srvi.get(), "version"));
}

TEST(CmQuery, NoServerGivesNothingAndNoError) {
  // With no answers the bag is null and err stays empty, so silence is not a failure.
  UdpResponder peer({});
  std::string err = "stale";
  std::string notice;
  TqxPtr bag = cm_query_servers(false, 1, "127.0.0.1", err, notice, {peer.port(), 100ms});
  EXPECT_EQ(nullptr, bag.get());
  EXPECT_EQ("", err);
}

}  // namespace
