// The phone-book command against the simulated server.
//
// Each case starts a fresh sample installation, whose phone books are:
// alice's with persons doe (John Doe, Zenith Ltd), acme (Wendy Baker, Acme
// Corp), mill (Anna Miller, Bolt & Co) and kim (Lee Adams, "Cobalt, Inc."),
// added in that order, and groups sales (doe, acme) and vendors (kim); bob's
// with one person, mom; the other users' and the caller's empty. An expected
// text of "@name" is the golden file golden/pb/name.
#include <string>
#include <vector>

#include "e2e_case.h"
#include "sim_harness.h"

namespace {

const std::string kHint = "Type \"tqxadmin pb -help\" for help\n";

// Option and sub-command errors end the command before the phone book is
// opened: these run without a server, where any request would fail.
E2eCase refused(const char* name, std::vector<std::string> args, std::string err) {
  return {.name = name, .steps = {{.args = std::move(args), .err = std::move(err), .status = 1}}, .server = false};
}

// Awkward values: delimiters, double quotes, runs of blanks, a Latin-1
// letter, backslashes (one at the very end) and shell specials. As name/value
// pairs they read as they print.
const std::string kTricky =
    R"(palias="t1" name="Smith, John" company="Say \"hi\" Ltd" notes="two  blanks")" "\n"
    R"(palias="t2" name="M)" "\xfc" R"(ller" company="Bolt | Co" notes="back\\slash")" "\n"
    R"(palias="t3" name="O'Hara" company="\$HOME and \`id\`" notes="C:\\dir\\")" "\n";

// What unload writes in one form, load reads back unchanged: carol's records
// are unloaded in the form, loaded into the empty book of sales and unloaded
// from there as name/value pairs.
E2eCase round_trip(const char* name, std::vector<std::string> form, std::string text) {
  auto with = [&](std::vector<std::string> args, bool form_too) {
    args.insert(args.end(), {"-f", "palias,name,company,notes"});
    if (form_too) args.insert(args.end(), form.begin(), form.end());
    return args;
  };
  return {name,
          {{.args = with({"pb", "-u", "carol", "load", "-F", "eval"}, false), .stdin_text = kTricky},
           {.args = with({"pb", "-u", "carol", "unload", "-h", "on"}, true), .out = text},
           {.args = with({"pb", "-u", "sales", "load", "-h", "on"}, true), .stdin_text = text},
           {.args = with({"pb", "-u", "sales", "unload", "-F", "eval"}, false), .out = kTricky}}};
}

const E2eCase kCases[] = {
    // Usage: the same text at both levels.
    {.name = "Usage",
     .steps = {{{"pb", "-help"}, "@usage.txt", "", 0}, {{"pb", "-??"}, "@usage.txt", "", 0}},
     .server = false},

    refused("NoCmd", {"pb"}, "tqxadmin: no pb cmd specified\n" + kHint),
    refused("NoCmdAfterOptions", {"pb", "-u", "alice", "-p", "g"}, "tqxadmin: no pb cmd specified\n" + kHint),
    refused("InvalidCmdHasNoHint", {"pb", "remove"}, "tqxadmin: invalid PB cmd remove\n"),
    refused("InvalidDbType", {"pb", "-p", "x", "info"}, "tqxadmin: invalid db type x\n" + kHint),
    refused("UnknownGlobalOption", {"pb", "-x", "info"}, "tqxadmin: invalid option -- x\n" + kHint),
    refused("UserMissing", {"pb", "-u"}, "tqxadmin: option requires an argument -- u\n" + kHint),
    refused("GlobalOptionAfterCmd", {"pb", "info", "-p", "g"}, "tqxadmin: invalid option -- p\n" + kHint),
    refused("InvalidHeaderOption", {"pb", "load", "-h", "maybe"}, "tqxadmin: invalid hdr option maybe\n" + kHint),
    refused("InvalidSortOrder", {"pb", "unload", "-s", "z"}, "tqxadmin: invalid sort order z\n" + kHint),
    refused("InvalidFormat", {"pb", "unload", "-F", "xml"}, "tqxadmin: invalid output format xml\n" + kHint),
    // "=*" is read as one operator, which is none.
    refused("InvalidFilterTag", {"pb", "unload", "-t", "lname=*x"}, "tqxadmin: invalid tag lname=*x\n" + kHint),

    // info.
    {"InfoOwnBook", {{{"pb", "info"}, "number of persons = 0\nnumber of groups  = 0\n", "", 0}}},
    {"InfoOtherUser", {{{"pb", "-u", "alice", "INFO"}, "number of persons = 4\nnumber of groups  = 2\n", "", 0}}},
    {"InfoUnknownUser", {{{"pb", "-u", "nobody", "info"}, "", "tqxadmin: User nobody does not exist\n", 1}}},
    // A close that fails fails the command.
    {"InfoCloseFails",
     {{{"pb", "-u", "bob", "info"}, "number of persons = 1\nnumber of groups  = 0\n", "tqxadmin: Empty input stream\n", 1}},
     "ok x3\nclose\n"},

    // load: each database, each form, with and without the header line.
    {"LoadCsvWithHeader",
     {{.args = {"pb", "-u", "bob", "load", "-h", "on", "-F", "csv"},
       .stdin_text = "palias,name,fax\n\"p1\",\"Pat One\",\"+1 555 1\"\n  \"p2\" , \"Pat, Two\",\"\"\n"},
      {{"pb", "-u", "bob", "unload", "-f", "palias,name,fax"},
       "mom,Mary Baker,+1 555 0170\np1,Pat One,+1 555 1\np2,\"Pat, Two\",\n", "", 0}}},
    {"LoadGroupsPipe",
     {{.args = {"pb", "-u", "alice", "-p", "g", "load", "-F", "pipe", "-f", "galias,gdesc"},
       .stdin_text = "friends|Old friends\nclub|\"Tennis | golf\"\n"},
      {{"pb", "-u", "alice", "-p", "g", "unload", "-F", "pipe"},
       "club|\"Tennis | golf\"\nfriends|Old friends\nsales|Sales contacts\nvendors|Suppliers\n", "", 0}}},
    {"LoadMembersEval",
     {{.args = {"pb", "-u", "alice", "-p", "m", "load", "-F", "eval"},
       .stdin_text = "galias=\"vendors\" palias=\"mill\"\npalias=\"kim\" galias=\"sales\"\n"},
      {{"pb", "-u", "alice", "-p", "m", "unload"}, "sales,acme\nsales,doe\nsales,kim\nvendors,kim\nvendors,mill\n", "", 0}}},
    // The eval form names every value itself: no header line is read.
    {"LoadEvalReadsNoHeader",
     {{.args = {"pb", "-u", "carol", "load", "-h", "on", "-F", "eval"}, .stdin_text = "palias=\"x1\" name=\"X One\"\n"},
      {{"pb", "-u", "carol", "unload", "-f", "palias,name"}, "x1,X One\n", "", 0}}},
    {"LoadHeaderAtEndOfInput",
     {{.args = {"pb", "load", "-h", "on"}, .err = "tqxadmin: EOF encountered reading hdr line", .status = 1}}},
    {"LoadHeaderUnknownTag",
     {{.args = {"pb", "load", "-h", "on"}, .err = "tqxadmin: Invalid tag nick\n", .status = 1,
       .stdin_text = "palias,nick\nx,y\n"},
      {{"pb", "info"}, "number of persons = 0\nnumber of groups  = 0\n", "", 0}}},
    {"LoadUnknownTag", {{.args = {"pb", "load", "-f", "palias,nick"}, .err = "tqxadmin: Invalid tag nick\n", .status = 1}}},
    // -x deletes by alias (a person's memberships go with it) or, for
    // members, by the whole record.
    {"LoadDeletes",
     {{.args = {"pb", "-u", "alice", "load", "-x"}, .err = "tqxadmin: Person nosuch does not exist\n", .status = 1,
       .stdin_text = "kim\nnosuch\n"},
      {{"pb", "-u", "alice", "unload", "-f", "palias"}, "acme\ndoe\nmill\n", "", 0},
      {.args = {"pb", "-u", "alice", "-p", "m", "load", "-x"}, .stdin_text = "sales,doe\n"},
      {{"pb", "-u", "alice", "-p", "m", "unload"}, "sales,acme\n", "", 0},
      {.args = {"pb", "-u", "alice", "-p", "g", "load", "-x", "-f", "galias"}, .stdin_text = "sales\n"},
      {{"pb", "-u", "alice", "info"}, "number of persons = 3\nnumber of groups  = 1\n", "", 0}}},
    // -u updates a person or group whose add failed; members cannot be updated.
    {"LoadUpdatesAfterFailedAdd",
     {{.args = {"pb", "-u", "alice", "load", "-f", "palias,fax"}, .err = "tqxadmin: Person doe already exists\n",
       .status = 1, .stdin_text = "doe,+1 555 0111\n"},
      {.args = {"pb", "-u", "alice", "load", "-u", "-f", "palias,fax"}, .stdin_text = "doe,+1 555 0111\nnew,+1 555 0112\n"},
      {{"pb", "-u", "alice", "unload", "-f", "palias,name,fax", "doe", "new"}, "doe,John Doe,+1 555 0111\nnew,,+1 555 0112\n",
       "", 0},
      {.args = {"pb", "-u", "alice", "-p", "g", "load", "-u"}, .stdin_text = "sales,Best customers\n"},
      {{"pb", "-u", "alice", "-p", "g", "unload", "sales"}, "sales,Best customers\n", "", 0},
      {.args = {"pb", "-u", "alice", "-p", "m", "load", "-u"},
       .err = "tqxadmin: Person doe is already a member of group sales\n", .status = 1, .stdin_text = "sales,doe\n"}}},
    // A line that cannot be read is reported with the line and skipped; the
    // load goes on and fails at the end.
    {"LoadBadLineAmongGood",
     {{.args = {"pb", "load", "-F", "eval", "-f", "palias,name"},
       .err = "tqxadmin: palias=\"a2\" nick=\"B\": Field nick not in list\ntqxadmin: name: No = found\n",
       .status = 1, .stdin_text = "palias=\"a1\" name=\"A\"\npalias=\"a2\" nick=\"B\"\nname\n  palias=\"a3\"  \n"},
      {{"pb", "unload", "-f", "palias,name"}, "a1,A\na3,\n", "", 0}}},
    // A line longer than 8191 characters is refused whole, never split.
    {"LoadOverLongLine",
     {{.args = {"pb", "load", "-f", "palias,name"},
       .err = "tqxadmin: line 2 too long (more than 8191 characters)\n", .status = 1,
       .stdin_text = "l1,One\n" + std::string(8192, 'x') + "\nl2,Two\n"},
      {{"pb", "unload", "-f", "palias,name"}, "l1,One\nl2,Two\n", "", 0}}},

    // unload: each database and form.
    {"UnloadPersonsWithHeader", {{{"pb", "-u", "alice", "unload", "-h", "on"}, "@alice-persons.csv", "", 0}}},
    {"UnloadGroupsPipeWithHeader",
     {{{"pb", "-u", "alice", "-p", "g", "unload", "-h", "on", "-F", "pipe"},
       "galias|gdesc\nsales|Sales contacts\nvendors|Suppliers\n", "", 0}}},
    {"UnloadMembersEvalHasNoHeader",
     {{{"pb", "-u", "alice", "-p", "m", "unload", "-h", "yes", "-F", "EVAL"},
       "galias=\"sales\" palias=\"acme\"\ngalias=\"sales\" palias=\"doe\"\ngalias=\"vendors\" palias=\"kim\"\n", "", 0}}},
    {"UnloadCsvQuotesEveryValue",
     {{{"pb", "-u", "alice", "unload", "-F", "csv", "-f", "palias,company,notes", "-h", "on"},
       "palias,company,notes\n\"acme\",\"Acme Corp\",\"orders by fax only\"\n\"doe\",\"Zenith Ltd\",\"\"\n"
       "\"kim\",\"Cobalt, Inc.\",\"\"\n\"mill\",\"Bolt & Co\",\"\"\n",
       "", 0}}},
    {"UnloadSortOrders",
     {{{"pb", "-u", "alice", "unload", "-f", "palias", "-s", "a"}, "acme\ndoe\nkim\nmill\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias", "-s", "last"}, "kim\nacme\ndoe\nmill\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias", "-s", "first"}, "mill\ndoe\nkim\nacme\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias", "-s", "c"}, "acme\nmill\nkim\ndoe\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias", "-s", "u"}, "doe\nacme\nmill\nkim\n", "", 0}}},
    // Aliases are read one by one in alias order only; otherwise, and for
    // members, they are ignored.
    {"UnloadAliases",
     {{{"pb", "-u", "alice", "unload", "-f", "palias,name", "-F", "csv", "kim", "nosuch", "DOE"},
       "\"kim\",\"Lee Adams\"\n\"doe\",\"John Doe\"\n", "tqxadmin: Person nosuch does not exist\n", 1},
      {{"pb", "-u", "alice", "-p", "g", "unload", "vendors"}, "vendors,Suppliers\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-s", "l", "-f", "palias", "smith"}, "kim\nacme\ndoe\nmill\n", "", 0},
      {{"pb", "-u", "alice", "-p", "m", "unload", "kim"}, "sales,acme\nsales,doe\nvendors,kim\n", "", 0}}},
    // Filter tags: every one must hold; they are not applied to aliases.
    {"UnloadFilters",
     {{{"pb", "-u", "alice", "unload", "-f", "palias,company", "-t", "company = b*"}, "mill,Bolt & Co\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias,lname", "-t", "lname >= B", "-t", "lname<M"},
       "acme,Baker\ndoe,Doe\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias,company", "-t", "company = b*", "doe", "kim"},
       "doe,Zenith Ltd\nkim,\"Cobalt, Inc.\"\n", "", 0},
      {{"pb", "-u", "alice", "unload", "-f", "palias", "-t", "lname = x"}, "", "tqxadmin: tag lname not found in tag list\n", 1},
      {{"pb", "-u", "alice", "unload", "-f", "palias,nick"}, "", "tqxadmin: Invalid tag nick\n", 1}}},
    // A read that fails is not the end of the phone book.
    {"UnloadReadFails",
     {{{"pb", "-u", "alice", "unload", "-f", "palias"}, "acme\n", "tqxadmin: Empty input stream\n", 1}},
     "ok x2\nclose\n"},

    // The round trip in each form.
    round_trip("RoundTripCsv", {"-F", "csv"},
               "palias,name,company,notes\n"
               R"("t1","Smith, John","Say \"hi\" Ltd","two  blanks")" "\n"
               R"("t2","M)" "\xfc" R"(ller","Bolt | Co","back\slash")" "\n"
               R"("t3","O'Hara","$HOME and `id`","C:\dir\\")" "\n"),
    round_trip("RoundTripPipe", {"-F", "pipe"},
               "palias|name|company|notes\n"
               R"(t1|Smith, John|Say \"hi\" Ltd|two  blanks)" "\n"
               "t2|M\xfcller|\"Bolt | Co\"|back\\slash\n"
               R"(t3|O'Hara|$HOME and `id`|C:\dir\)" "\n"),
    round_trip("RoundTripDefaultForm", {},
               "palias,name,company,notes\n"
               R"(t1,"Smith, John",Say \"hi\" Ltd,two  blanks)" "\n"
               "t2,M\xfcller,Bolt | Co,back\\slash\n"
               R"(t3,O'Hara,$HOME and `id`,C:\dir\)" "\n"),
    round_trip("RoundTripEval", {"-F", "eval"}, kTricky),
};

INSTANTIATE_TEST_SUITE_P(pb, E2e, ::testing::ValuesIn(kCases), e2e_case_name);

// The phone book on the wire: opened once, in write mode for load only, and
// closed at the end; every request between carries the opened book.
struct WireCase {
  const char* name;
  std::vector<std::string> args;
  std::string stdin_text;
  const char* golden;
};

class PbWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(PbWire, OpenOnceAndClose) {
  const WireCase& c = GetParam();
  SimHarness sim;
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(sim.start({.record = true}));
  const RunResult r = sim.run(c.args, c.stdin_text);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0, sim.stop());
  std::string all;
  for (const std::string& doc : sim.requests()) all += doc;
  EXPECT_EQ(sim.expand(read_file(std::filesystem::path(TQX_E2E_GOLDEN) / "pb" / c.golden)), all);
}

const WireCase kWire[] = {
    {"Info", {"pb", "-u", "alice", "info"}, "", "wire-info.xml"},
    {"Load", {"pb", "-p", "g", "load", "-f", "galias,gdesc"}, "club,Tennis club\n", "wire-load.xml"},
    {"Unload", {"pb", "-u", "bob", "unload", "-s", "c", "-f", "palias"}, "", "wire-unload.xml"},
};

std::string wire_name(const ::testing::TestParamInfo<WireCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(pb, PbWire, ::testing::ValuesIn(kWire), wire_name);

}  // namespace
