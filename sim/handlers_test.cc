/*
 * Checks the simulated server's administration dispatcher against a sample installation that each
 * case loads for itself. Helpers build request objects (argvobj carries a queue, class member or
 * device), and each case runs an operation code and inspects the reply, the in-memory state st_
 * and the state file. The cases cover the operation tables: each code is served once, and the
 * families match the handlers_*.cc files. They check that handlers report errors in their own
 * words, and they check devices, queues, classes, database tags and configuration. The last cases
 * check the dispatcher's persistence rule: a successful change replaces the state file, a read
 * leaves it alone, and a failed handler or a failed save restores memory and file.
 */
#include "sim/handlers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/dest.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"
#include "util/kut_path.h"

namespace {

// An obj-reqadm with the given text fields.
TqxPtr with_obj(TqxPtr req, TqxPtr obj) {
  // Takes ownership of obj and stores it as the request's argvobj, the field handlers read their
  // object argument from; req is returned so calls nest, as in with_obj(args({...}),
  // qstat("night")).
  Tqx_Set_Obj(req.get(), "argvobj", std::move(obj));
  return req;
}

// Returns the inode of path; a failed stat fails the test and gives the 0 of the zeroed struct.
// Since saving replaces the file, a changed inode shows a save happened.
ino_t inode(const std::string& path) {
  struct stat sb {};
  EXPECT_EQ(0, ::stat(path.c_str(), &sb)) << path;
  return sb.st_ino;
}

// The state document of st.
std::string text_of(const SimState& st) {
  std::string text, err;
  // States are compared through this text, so equal text stands for equal state in the rollback
  // and save cases below.
  EXPECT_EQ(0, sim_state_text(st, text, err)) << err;
  return text;
}

TqxPtr qstat(const char* name) {
  // Only qname is set; ADM_CLSADD reads it as the class to join, with the device in argchr1.
  TqxPtr q(Tqx_Build_Obj("obj-qstat"));
  Tqx_Set_Char(q.get(), "qname", name);
  return q;
}

TqxPtr member(const char* cls, const char* dev) {
  // Pairs a class (qname) with a device (dname); ADM_CLSDEL takes this instead of argchr1.
  TqxPtr m(Tqx_Build_Obj("obj-class"));
  Tqx_Set_Char(m.get(), "qname", cls);
  Tqx_Set_Char(m.get(), "dname", dev);
  return m;
}

TqxPtr dstat(const char* name, const char* fim, const char* device) {
  // The device-add and device-update argument; the cases vary fim and device to reach each check.
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(d.get(), "destname", name);
  Tqx_Set_Char(d.get(), "fim", fim);
  Tqx_Set_Char(d.get(), "device", device);
  return d;
}

// Each case works on a sample installation of its own, loaded as the server
// loads it.
class HandlersTest : public SimHomeTest {
 protected:
  // Reads argword of the reply object, where the class operations put their numeric answer.
  int32_t number(const SimReply& r) { return Tqx_Get_Word(r.obj.get(), "argword"); }
  // These search st_, the state run changes, not the file; a null result means the name is gone.
  TqxObj* device(std::string_view name) { return sim_find(st_, &SimState::devices, name); }
  TqxObj* queue(std::string_view name) { return sim_find(st_, &SimState::queues, name); }
  // The state as the file holds it now.
  SimState saved() {
    // Loads a separate SimState from the file under home_, so a case can see what a change wrote
    // apart from st_.
    SimState st;
    std::string err;
    EXPECT_EQ(0, sim_state_load(home_, st, err)) << err;
    return st;
  }
};

TEST_F(HandlersTest, EveryCodeHasOneHandler) {
  std::set<int32_t> seen;
  std::set<std::string> families;
  for (const SimFamily& family : sim_families()) {
    families.insert(family.name);
    for (const SimOp& op : family.ops()) {
      // insert(...).second is false for a code seen before, so a duplicate within or across
      // families fails here.
      EXPECT_TRUE(seen.insert(op.cmdtype).second) << op.cmdtype;
      EXPECT_STRNE("-1", Tqx_Enum_To_Str(op.cmdtype));
      // Compares addresses: the lookup must hand back the entry in the family's own table.
      EXPECT_EQ(&op, sim_find_op(op.cmdtype));
    }
  }
  // Every sim/handlers_<family>.cc of the source tree is a family.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TQX_SOURCE_DIR) / "sim")) {
    const std::string name = entry.path().filename().string();
    // The _test.cc check keeps out handlers_test.cc and handlers_user_test.cc; handlers.cc lacks
    // the underscore.
    if (name.starts_with("handlers_") && name.ends_with(".cc") && !name.ends_with("_test.cc")) {
      // 9 is the length of "handlers_" and 12 adds ".cc"; "handlers_user.cc" (16 characters) gives
      // substr(9, 4) = "user".
      files.insert(name.substr(9, name.size() - 12));
    }
  }
  // Set equality fails both for a family without a file and for a file without a family.
  EXPECT_EQ(files, families);
}

TEST_F(HandlersTest, UnservedOperationsSayWhich) {
  // adm-usrgbi: an administration command that the client never sends.
  SimReply r = run(6208, args({{"argchr1", "bob"}}));
  // A code that has a name but no handler answers SIM_UNSUPPORTED and names the operation.
  EXPECT_EQ(SIM_UNSUPPORTED, r.result);
  EXPECT_EQ("operation not supported by this server: adm-usrgbi", r.errmsg);
  // A code with no entry at all, sent with no arguments, is reported by number.
  r = sim_dispatch(st_, 99, nullptr);
  EXPECT_NE(SIM_OK, r.result);
  EXPECT_EQ("unknown command code 99", r.errmsg);
}

TEST_F(HandlersTest, DisableRecordsReasonAndTimeEnableClearsThem) {
  // The name is given as TTY1 and then found as tty1, so the disable matches the device name
  // regardless of case.
  ASSERT_EQ(SIM_OK, run(ADM_DEVDIS, args({{"argchr1", "TTY1"}, {"argchr2", "line noise"}})).result);
  TqxObj* dev = device("tty1");
  EXPECT_EQ(0, Tqx_Get_Bool(dev, "enabled"));
  EXPECT_EQ("line noise", sim_text(dev, "ereason"));
  // Only a lower bound is checked, since esince comes from the clock when the handler runs.
  EXPECT_GT(Tqx_Get_Time(dev, "esince"), 1767603600);
  EXPECT_EQ("disabled", sim_text(dev, "devstate"));
  ASSERT_EQ(SIM_OK, run(ADM_DEVENA, args({{"argchr1", "tty1"}})).result);
  EXPECT_EQ(1, Tqx_Get_Bool(dev, "enabled"));
  EXPECT_EQ("", sim_text(dev, "ereason"));
  // Read back from the file, so the enable must also have been saved.
  EXPECT_EQ(1, Tqx_Get_Bool(sim_find(saved(), &SimState::devices, "tty1"), "enabled"));
}

TEST_F(HandlersTest, StateSwitchesOfUnknownDestinationsFail) {
  struct Case {
    int32_t code;
    const char* msg;
  } cases[] = {
      {ADM_DEVENA, "Device nosuch does not exist"},      {ADM_DEVRECV, "Device nosuch does not exist"},
      {ADM_DEVSEND, "Destination nosuch does not exist"}, {ADM_QUEACC, "Destination nosuch does not exist"},
      {ADM_QUESDF, "Destination nosuch does not exist"},  {ADM_DEVGET, "Device nosuch does not exist"},
  };
  for (const Case& c : cases) {
    SimReply r = run(c.code, args({{"argchr1", "nosuch"}}));
    EXPECT_EQ(SIM_FAILED, r.result) << c.code;
    EXPECT_EQ(c.msg, r.errmsg) << c.code;
  }
}

// The shared argument checks answer in the words of each operation.
TEST_F(HandlersTest, MissingArgumentsAreNamed) {
  struct Case {
    int32_t code;
    const char* msg;
  } cases[] = {
      {ADM_DEVDIS, "No device specified"},       {ADM_DEVNOSEND, "No destination specified"},
      {ADM_QUEREJ, "No destination specified"},  {ADM_DEVADD, "No device object supplied"},
      {ADM_DEVUPD, "No device object supplied"}, {ADM_QUEUPD, "No queue object supplied"},
      {ADM_CFGSET, "No configuration object supplied"},
  };
  for (const Case& c : cases) {
    // Each code runs twice: once with no arguments, once with an obj-class, which is the wrong
    // object type for every code listed, so a mismatched object counts as missing.
    for (const TqxPtr& req : {args({}), with_obj(args({}), member("fax", "tty1"))}) {
      SimReply r = run(c.code, req);
      EXPECT_EQ(SIM_FAILED, r.result) << c.code;
      EXPECT_EQ(c.msg, r.errmsg) << c.code;
    }
  }
}

TEST_F(HandlersTest, SendAndAcceptFollowQueueAndDevice) {
  // One switch writes two objects: the device's sending flag and the reason on the queue of the
  // same name.
  ASSERT_EQ(SIM_OK, run(ADM_DEVNOSEND, args({{"argchr1", "tty3"}, {"argchr2", "toner"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(device("tty3"), "sending"));
  EXPECT_EQ("toner", sim_text(queue("tty3"), "sreason"));
  ASSERT_EQ(SIM_OK, run(ADM_QUEREJ, args({{"argchr1", "fax"}, {"argchr2", "full"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(queue("fax"), "accepting"));
  EXPECT_EQ("full", sim_text(queue("fax"), "areason"));
  ASSERT_EQ(SIM_OK, run(ADM_DEVNORECV, args({{"argchr1", "tty1"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(device("tty1"), "recving"));
}

TEST_F(HandlersTest, ClassIsCreatedOnFirstAddAndDeletedWithItsLastDevice) {
  // Adding tty3 creates class night and answers 1; adding mail1 joins it and answers 0.
  SimReply r = run(ADM_CLSADD, with_obj(args({{"argchr1", "tty3"}}), qstat("night")));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  EXPECT_EQ(1, number(r));
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "mail1"}}), qstat("night")));
  EXPECT_EQ(0, number(r));
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "mail1"}}), qstat("night")));
  EXPECT_EQ("Device mail1 is already a member of class night", r.errmsg);
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "nosuch"}}), qstat("night")));
  EXPECT_EQ("Device nosuch does not exist", r.errmsg);

  // Removing tty3 answers 1 and removing the last member mail1 answers 0; after that, the class
  // queue night is gone.
  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "tty3")));
  EXPECT_EQ(1, number(r));
  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "tty3")));
  EXPECT_EQ("Device tty3 is not a member of class night", r.errmsg);
  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "mail1")));
  EXPECT_EQ(0, number(r));
  EXPECT_EQ(nullptr, queue("night"));
}

TEST_F(HandlersTest, DeviceAddChecksNamesAndFims) {
  struct Case {
    const char* name;
    const char* fim;
    const char* device;
    const char* msg;
  } cases[] = {
      {"tty1", "cx", "/dev/ttyS9", "Destination tty1 already exists"},
      {"fax", "cx", "/dev/ttyS9", "Destination fax already exists"},
      {"tty9", "bogus", "/dev/ttyS9", "Unknown FIM bogus"},
      {"tty9", "cx", "", "FIM cx needs a device"},
  };
  for (const Case& c : cases) {
    SimReply r = run(ADM_DEVADD, with_obj(args({}), dstat(c.name, c.fim, c.device)));
    EXPECT_EQ(c.msg, r.errmsg) << c.name;
  }
  // An empty fim is accepted and becomes cx; dfltdest 1 also makes the new device's queue
  // st_.defq.
  TqxPtr dev = dstat("tty9", "", "/dev/ttyS9");
  Tqx_Set_Bool(dev.get(), "dfltdest", 1);
  SimReply r = run(ADM_DEVADD, with_obj(args({}), std::move(dev)));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  TqxObj* added = device("tty9");
  EXPECT_EQ("cx", sim_text(added, "fim"));
  EXPECT_EQ(1, Tqx_Get_Bool(added, "enabled"));
  EXPECT_EQ("telqor", sim_text(added, "inbox"));
  // Adding a device also creates a queue of the same name with qtype kQueDevice.
  EXPECT_EQ(kQueDevice, Tqx_Get_Enum(queue("tty9"), "qtype"));
  EXPECT_EQ("tty9", st_.defq);
}

TEST_F(HandlersTest, DeviceUpdateChangesOnlyWhatIsGiven) {
  TqxPtr upd(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(upd.get(), "destname", "tty1");
  Tqx_Set_Char(upd.get(), "destdesc", "Renamed");
  Tqx_Set_Bool(upd.get(), "accepting", 0);
  // Only destdesc and accepting are set; device is not.
  SimReply r = run(ADM_DEVUPD, with_obj(args({}), std::move(upd)));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  TqxObj* dev = device("tty1");
  EXPECT_EQ("Renamed", sim_text(dev, "destdesc"));
  // The unset device field keeps the stored /dev/ttyS0.
  EXPECT_EQ("/dev/ttyS0", sim_text(dev, "device"));
  // accepting is given on the device object but lands on its queue.
  EXPECT_EQ(0, Tqx_Get_Bool(queue("tty1"), "accepting"));
}

TEST_F(HandlersTest, DeviceDeleteRespectsClassesAndSlavesUnlessOverridden) {
  // Without an override, deletion is refused while tty1 is master of tty2 or tty3 belongs to a
  // class.
  EXPECT_EQ("Device tty1 is the master of tty2", run(ADM_DEVDEL, args({{"argchr1", "tty1"}})).errmsg);
  EXPECT_EQ("Device tty3 is a member of class spare", run(ADM_DEVDEL, args({{"argchr1", "tty3"}})).errmsg);
  // argbool true overrides the class check, and the delete removes the device, its queue and its
  // class membership.
  ASSERT_EQ(SIM_OK, run(ADM_DEVDEL, args({{"argchr1", "tty3"}, {"argbool", "true"}})).result);
  EXPECT_EQ(nullptr, device("tty3"));
  EXPECT_EQ(nullptr, queue("tty3"));
  EXPECT_FALSE(sim_is_member(queue("spare"), "tty3"));
  // mail1 is neither master nor class member, so it deletes without the override.
  ASSERT_EQ(SIM_OK, run(ADM_DEVDEL, args({{"argchr1", "mail1"}})).result);
}

TEST_F(HandlersTest, DefaultDestinationFollowsSetAndDelete) {
  SimReply r = run(ADM_QUEGDF, nullptr);
  EXPECT_EQ("fax", sim_text(r.obj.get(), "qname"));
  ASSERT_EQ(SIM_OK, run(ADM_QUESDF, args({{"argchr1", "spare"}})).result);
  // Setting spare as default clears the flag on the old default fax.
  EXPECT_EQ(0, Tqx_Get_Bool(queue("fax"), "dfltdest"));
  // Only the 16 characters from offset 12 are compared, so the message's opening is left
  // unchecked.
  EXPECT_EQ("tty1 is a device", run(ADM_QUEDEL, args({{"argchr1", "tty1"}})).errmsg.substr(12, 16));
  ASSERT_EQ(SIM_OK, run(ADM_QUEDEL, args({{"argchr1", "spare"}})).result);
  r = run(ADM_QUEGDF, nullptr);
  // Deleting the default queue spare leaves no default at all.
  EXPECT_EQ("No default destination", r.errmsg);
}

TEST_F(HandlersTest, ListsAreCopiesOfTheState) {
  SimReply r = run(ADM_DEVLIST, nullptr);
  // The counts are those of the sample installation: 5 devices, 7 queues with argbool true, 6
  // FIMs.
  EXPECT_EQ(5, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ(7, Tqx_Bcount(run(ADM_QUELIST, args({{"argbool", "true"}})).obj.get()));
  EXPECT_EQ(6, Tqx_Bcount(run(ADM_FIMLIST, nullptr).obj.get()));
  EXPECT_EQ(1, Tqx_Get_Bool(run(ADM_SRVCHECK, nullptr).obj.get(), "argbool"));
  EXPECT_EQ("6.1.0", sim_text(run(ADM_SRVINFO, nullptr).obj.get(), "version"));
}

TEST_F(HandlersTest, DbsFieldsDescribeTheTables) {
  SimReply r = run(ADM_DBSFLD, args({{"argchr1", "dstat"}}));
  ASSERT_EQ(SIM_OK, r.result);
  std::string tags;
  for (TqxObj* f : TqxItems(r.obj.get())) {
    tags += sim_text(f, "tgname") + ",";
    if (sim_text(f, "tgname") == "dst") {
      EXPECT_EQ(TYP_STR, Tqx_Get_Enum(f, "tgtype"));
    }
    if (sim_text(f, "tgname") == "ena") {
      EXPECT_EQ(TYP_BOOL, Tqx_Get_Enum(f, "tgtype"));
    }
  }
  // find returning 0 means the joined tags begin with these seven; more may follow.
  EXPECT_EQ(0u, tags.find("dst,dsc,fim,ena,snd,rcv,dev,"));
  // The upper-case table name USER is accepted.
  r = run(ADM_DBSFLD, args({{"argchr1", "USER"}}));
  EXPECT_EQ(101, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ("cli", sim_text(Tqx_Bnthid(r.obj.get(), 0), "tgname"));
  EXPECT_EQ("username", sim_text(Tqx_Bnthid(r.obj.get(), 2), "tgfield"));
}

// Every row names a field of the table's object type, under a tag of its own.
TEST_F(HandlersTest, DbsTablesNameRealFieldsOnce) {
  for (const char* table : {"dstat", "user", "ilog", "olog"}) {
    SimReply r = run(ADM_DBSFLD, args({{"argchr1", table}}));
    std::set<std::string> tags;
    for (TqxObj* f : TqxItems(r.obj.get())) {
      // A tgtype of -1 would mean the row names no field of the table's object type.
      EXPECT_NE(-1, Tqx_Get_Enum(f, "tgtype")) << table << " " << sim_text(f, "tgfield");
      EXPECT_TRUE(tags.insert(sim_text(f, "tgname")).second) << table << " " << sim_text(f, "tgname");
    }
  }
  EXPECT_EQ("Unknown database nosuch", run(ADM_DBSFLD, args({{"argchr1", "nosuch"}})).errmsg);
}

TEST_F(HandlersTest, ConfigurationEntriesOfTheServerFile) {
  TqxPtr ini(Tqx_Build_Obj("obj-ini"));
  Tqx_Set_Char(ini.get(), "objname", "Fax");
  Tqx_Set_Char(ini.get(), "cfgname", "Retries");
  // with_obj takes ownership, so each run gets its own copy while ini is edited between runs.
  SimReply r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("3", sim_text(r.obj.get(), "cfgdata"));

  Tqx_Set_Char(ini.get(), "cfgdata", "9");
  // The check succeeds, yet the next get still answers 3: checking stores nothing.
  EXPECT_EQ(SIM_OK, run(ADM_CFGCHECK, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("3", sim_text(r.obj.get(), "cfgdata"));
  EXPECT_EQ(SIM_OK, run(ADM_CFGSET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("9", sim_text(r.obj.get(), "cfgdata"));

  EXPECT_EQ(SIM_OK, run(ADM_CFGDEL, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ(SIM_OK, r.result);
  // Getting a deleted entry succeeds with no object rather than failing.
  EXPECT_EQ(nullptr, r.obj.get());

  r = run(ADM_CFGLIST, args({{"argchr1", "server"}}));
  EXPECT_EQ(10, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ(SIM_OK, run(ADM_CFGRLD, args({{"argchr1", "Fax"}})).result);
  EXPECT_EQ("This object does not exist: Nosuch", run(ADM_CFGRLD, args({{"argchr1", "Nosuch"}})).errmsg);
}

// Changes keep an empty value and refuse names an INI file would cut; a
// reload rereads the file and is noted in the server's log.
TEST_F(HandlersTest, ConfigurationChangesAndReload) {
  auto ini = [](const char* object, const char* entry, const char* data) {
    TqxPtr obj(Tqx_Build_Obj("obj-ini"));
    Tqx_Set_Char(obj.get(), "objname", object);
    Tqx_Set_Char(obj.get(), "cfgname", entry);
    Tqx_Set_Char(obj.get(), "cfgdata", data);
    return with_obj(args({}), std::move(obj));
  };
  const std::string file = cm_path_sysini_file(home_);
  EXPECT_EQ(SIM_OK, run(ADM_CFGSET, ini("Fax", "Header", "")).result);
  // The empty value is kept and written as an explicit empty quoted value.
  EXPECT_NE(std::string::npos, slurp(file).find("Header=\"\"\n"));
  const std::string before = slurp(file);
  for (const int32_t code : {ADM_CFGSET, ADM_CFGCHECK, ADM_CFGDEL}) {
    // Both names are 24 characters, one over the limit; all three operations refuse them before
    // writing.
    EXPECT_EQ("Entry name too long (at most 23 characters)",
              run(code, ini("Fax", "RetriesAfterABusySignal1", "1")).errmsg) << code;
    EXPECT_EQ("Object name too long (at most 23 characters)",
              run(code, ini("FaxOfTheVeryLongSection1", "Retries", "1")).errmsg) << code;
  }
  // The file is byte for byte as before the refused changes.
  EXPECT_EQ(before, slurp(file));

  const std::string log = Kut_joinpath(cm_path_logs_dir(home_), "zemsrv.log");
  EXPECT_EQ(SIM_OK, run(ADM_CFGRLD, args({})).result);
  EXPECT_EQ(SIM_OK, run(ADM_CFGRLD, args({{"argchr1", "fax"}, {"argchr2", "2"}})).result);
  const std::string logged = slurp(log);
  EXPECT_NE(std::string::npos, logged.find(" configuration reloaded\n"));
  // The reload message names the object as given and joins argchr2 to it with a colon.
  EXPECT_NE(std::string::npos, logged.find(" configuration of fax:2 reloaded\n"));
  // Fax with 9 is refused as Fax:9, so the existence check covers the object and number together.
  EXPECT_EQ("This object does not exist: Fax:9", run(ADM_CFGRLD, args({{"argchr1", "Fax"}, {"argchr2", "9"}})).errmsg);

  const auto bad_line = std::count(before.begin(), before.end(), '\n') + 1;
  std::ofstream(file, std::ios::app) << "not an ini line\n";
  const SimReply bad = run(ADM_CFGRLD, args({}));
  EXPECT_EQ(SIM_FAILED, bad.result);
  // The message carries the file path and the line number counted above.
  EXPECT_EQ("Configuration file " + file + ": bad line " + std::to_string(bad_line), bad.errmsg);
  // A failed reload leaves the log as it was.
  EXPECT_EQ(logged, slurp(log));
}

// The dispatcher's rule: a change that succeeded is in the file, a read
// leaves the file alone (saving replaces it, so its inode changes).
TEST_F(HandlersTest, ChangesThatSucceedAreSavedReadsWriteNothing) {
  const std::string path = sim_state_path(home_);
  const ino_t before = inode(path);
  // Each of these reads runs with no arguments at all.
  for (int32_t code : {ADM_DEVLIST, ADM_QUELIST, ADM_FIMLIST, ADM_SRVINFO, ADM_QUEGDF}) {
    ASSERT_EQ(SIM_OK, run(code, nullptr).result) << code;
  }
  ASSERT_EQ(SIM_OK, run(ADM_DEVGET, args({{"argchr1", "tty1"}})).result);
  EXPECT_EQ(before, inode(path));

  ASSERT_EQ(SIM_OK, run(ADM_QUEREJ, args({{"argchr1", "fax"}, {"argchr2", "full"}})).result);
  // A successful change replaced the file, so its inode differs.
  EXPECT_NE(before, inode(path));
  SimState st = saved();
  EXPECT_EQ("full", sim_text(sim_find(st, &SimState::queues, "fax"), "areason"));
  // The saved file holds the same state as memory.
  EXPECT_EQ(text_of(st_), text_of(st));
}

// A change that fails half way is undone: memory and file as before.
TEST_F(HandlersTest, ChangesThatFailAreUndone) {
  const std::string before = text_of(st_);
  const std::string file = slurp(sim_state_path(home_));
  // The update sets the description before it finds the FIM unknown.
  TqxPtr upd = dstat("tty1", "bogus", "");
  Tqx_Set_Char(upd.get(), "destdesc", "Changed");
  EXPECT_EQ("Unknown FIM bogus", run(ADM_DEVUPD, with_obj(args({}), std::move(upd))).errmsg);
  // The description set before the failure is restored.
  EXPECT_EQ("Main fax line", sim_text(device("tty1"), "destdesc"));

  // A hand-made operation marked as a change wrecks devices, defq and the first queue, then fails.
  // sim_run must restore all three and leave the file untouched; front() relies on the sample
  // having queues.
  const SimOp wreck{ADM_DEVDEL,
                    [](SimState& st, const TqxObj*, SimReply& reply) {
                      st.devices.clear();
                      st.defq = "nosuch";
                      Tqx_Set_Char(st.queues.front().get(), "qdesc", "wrecked");
                      sim_fail(reply, "refused");
                    },
                    SimEffect::changes};
  EXPECT_EQ("refused", sim_run(st_, wreck, nullptr).errmsg);
  EXPECT_EQ(before, text_of(st_));
  EXPECT_EQ(file, slurp(sim_state_path(home_)));
}

TEST_F(HandlersTest, AChangeThatCannotBeSavedIsRefusedAndUndone) {
  const std::string before = text_of(st_);
  // The new file cannot be made where a directory has its name.
  std::filesystem::create_directory(sim_state_path(home_) + ".new");
  // The failure comes from saving, not from the handler, which succeeded in memory.
  SimReply r = run(ADM_DEVDIS, args({{"argchr1", "tty1"}}));
  EXPECT_EQ(SIM_FAILED, r.result);
  EXPECT_EQ(0u, r.errmsg.find("cannot save server state: cannot write state file ")) << r.errmsg;
  EXPECT_EQ(before, text_of(st_));
  // The disable is undone, not only reported as failed.
  EXPECT_EQ(1, Tqx_Get_Bool(device("tty1"), "enabled"));
}

}  // namespace
