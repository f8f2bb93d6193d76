// The json output form read back with a JSON parser, and -f help, for every
// listing command against the simulated server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

using nlohmann::json;

// The sample installation's administrator, who sees every request.
const std::vector<std::string> kAdmin = {"ZEMUSER=telqor"};

json parse_run(const SimHarness& sim, const std::vector<std::string>& args) {
  const RunResult r = sim.run(args, {}, kAdmin);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  return json::parse(r.out);  // throws, failing the test, on anything but one JSON text
}

bool iso_time(const json& v) {
  static const std::regex re(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  return v.is_string() && std::regex_match(v.get<std::string>(), re);
}

TEST(Json, EveryListingReadsBack) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  const struct {
    std::vector<std::string> args;
    const char* key;  // a member every object has, as a string
  } listings[] = {
      {{"device", "-l", "-F", "json"}, "dst"},
      {{"dbs", "ilog-list", "-F", "json"}, "tsi"},
      {{"dbs", "olog-list", "-F", "json", "-N"}, "cli"},
      {{"dbs", "olog-list", "-g", "-F", "json"}, "cli"},
      {{"user", "-l", "-F", "json"}, "cli"},
  };
  for (const auto& l : listings) {
    SCOPED_TRACE(l.args[0] + " " + l.args[1]);
    const json doc = parse_run(sim, l.args);
    ASSERT_TRUE(doc.is_array());
    ASSERT_FALSE(doc.empty());
    for (const json& obj : doc) {
      ASSERT_TRUE(obj.is_object());
      EXPECT_TRUE(obj[l.key].is_string());
    }
  }
}

TEST(Json, TypedValuesOfOneDevice) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  // A Latin-1 description comes out as UTF-8.
  ASSERT_EQ(0, sim.run({"device", "-u", "-n", "Caf\xe9 \"front\"", "tty1"}, {}, kAdmin).status);
  const json dev = parse_run(sim, {"device", "-l", "-F", "json", "tty1"});
  ASSERT_TRUE(dev.is_object());
  EXPECT_EQ("tty1", dev["dst"]);
  EXPECT_EQ("Caf\u00e9 \"front\"", dev["dsc"]);
  EXPECT_EQ(true, dev["ena"]);
  EXPECT_EQ(14400, dev["spd"]);
  EXPECT_EQ("dvm-master", dev["mod"]);
  EXPECT_TRUE(dev["mst"].is_null());
  EXPECT_TRUE(iso_time(dev["esn"])) << dev["esn"];
  // The harness runs in UTC.
  EXPECT_EQ("+00:00", dev["esn"].get<std::string>().substr(19));

  // Several named devices make an array, one an object.
  const json two = parse_run(sim, {"device", "-l", "-F", "json", "-f", "dst,ena", "tty1", "tty3"});
  EXPECT_EQ(json::parse(R"([{"dst":"tty1","ena":true},{"dst":"tty3","ena":false}])"), two);
}

TEST(Json, UserRecordsAreNotReadInJson) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  const RunResult r = sim.run({"user", "-F", "json", "-"}, "dave\n", kAdmin);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("tqxadmin: json is an output form: records cannot be read in it\n", r.err);
}

TEST(TagHelp, EveryListingCommand) {
  SimHarness sim;
  ASSERT_TRUE(sim.start());
  const struct {
    std::vector<std::string> args;
    const char* line;  // one line the listing has
  } cases[] = {
      {{"device", "-l", "-f", "help"}, "dst       destination name        \n"},
      {{"device", "-f", "HELP"}, "sta       device state            \n"},
      {{"dbs", "ilog-list", "-f", "help"}, "tsi       "},
      {{"dbs", "olog-list", "-f", "help"}, "seq       request id              \n"},
      {{"user", "-l", "-f", "help"}, "cli       user id                 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = sim.run(c.args, {}, kAdmin);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0u, r.out.find("tag name  description\n--------  ------------------------\n"));
    EXPECT_NE(std::string::npos, r.out.find(c.line)) << r.out;
  }
}

}  // namespace
