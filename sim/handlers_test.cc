#include "sim/handlers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "common/cm_path.h"
#include "object/adm_codes.h"
#include "sim/dest.h"
#include "sim/init.h"

namespace {

// An obj-reqadm with the given text fields.
TqxPtr args(std::initializer_list<std::pair<const char*, const char*>> fields) {
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  for (const auto& [name, value] : fields) Tqx_Set(req.get(), name, value);
  return req;
}

TqxPtr with_obj(TqxPtr req, TqxPtr obj) {
  Tqx_Set_Obj(req.get(), "argvobj", obj.release());
  return req;
}

TqxPtr qstat(const char* name) {
  TqxPtr q(Tqx_Build_Obj("obj-qstat"));
  Tqx_Set_Char(q.get(), "qname", name);
  return q;
}

TqxPtr member(const char* cls, const char* dev) {
  TqxPtr m(Tqx_Build_Obj("obj-class"));
  Tqx_Set_Char(m.get(), "qname", cls);
  Tqx_Set_Char(m.get(), "dname", dev);
  return m;
}

TqxPtr dstat(const char* name, const char* fim, const char* device) {
  TqxPtr d(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(d.get(), "destname", name);
  Tqx_Set_Char(d.get(), "fim", fim);
  Tqx_Set_Char(d.get(), "device", device);
  return d;
}

class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("tqxsim-h-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
    st_.home = home_;
    sim_sample_state(st_);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  SimReply run(int32_t code, const TqxPtr& req) { return sim_dispatch(st_, code, req.get()); }
  int32_t number(const SimReply& r) { return Tqx_Get_Word(r.obj.get(), "argword"); }

  std::string home_;
  SimState st_;
};

TEST_F(HandlersTest, EveryCodeHasOneHandler) {
  std::set<int32_t> seen;
  for (auto family : {sim_ops_device, sim_ops_queue, sim_ops_config, sim_ops_server, sim_ops_dbs}) {
    for (const SimOp& op : family()) {
      EXPECT_TRUE(seen.insert(op.cmdtype).second) << op.cmdtype;
      EXPECT_STRNE("-1", Tqx_Enum_To_Str(op.cmdtype));
    }
  }
}

TEST_F(HandlersTest, UnservedOperationsSayWhich) {
  SimReply r = run(ADM_USRGET, args({{"argchr1", "bob"}}));
  EXPECT_EQ(SIM_UNSUPPORTED, r.result);
  EXPECT_EQ("operation not supported by this server: adm-usrget", r.errmsg);
  r = sim_dispatch(st_, 99, nullptr);
  EXPECT_NE(SIM_OK, r.result);
  EXPECT_EQ("unknown command code 99", r.errmsg);
}

TEST_F(HandlersTest, DisableRecordsReasonAndTimeEnableClearsThem) {
  ASSERT_EQ(SIM_OK, run(ADM_DEVDIS, args({{"argchr1", "TTY1"}, {"argchr2", "line noise"}})).result);
  TqxObj* dev = sim_find_device(st_, "tty1");
  EXPECT_EQ(0, Tqx_Get_Bool(dev, "enabled"));
  EXPECT_EQ("line noise", sim_text(dev, "ereason"));
  EXPECT_GT(Tqx_Get_Time(dev, "esince"), 1767603600);
  EXPECT_EQ("disabled", sim_text(dev, "devstate"));
  ASSERT_EQ(SIM_OK, run(ADM_DEVENA, args({{"argchr1", "tty1"}})).result);
  EXPECT_EQ(1, Tqx_Get_Bool(dev, "enabled"));
  EXPECT_EQ("", sim_text(dev, "ereason"));
  EXPECT_TRUE(st_.dirty);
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

TEST_F(HandlersTest, SendAndAcceptFollowQueueAndDevice) {
  ASSERT_EQ(SIM_OK, run(ADM_DEVNOSEND, args({{"argchr1", "tty3"}, {"argchr2", "toner"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(sim_find_device(st_, "tty3"), "sending"));
  EXPECT_EQ("toner", sim_text(sim_find_queue(st_, "tty3"), "sreason"));
  ASSERT_EQ(SIM_OK, run(ADM_QUEREJ, args({{"argchr1", "fax"}, {"argchr2", "full"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(sim_find_queue(st_, "fax"), "accepting"));
  EXPECT_EQ("full", sim_text(sim_find_queue(st_, "fax"), "areason"));
  ASSERT_EQ(SIM_OK, run(ADM_DEVNORECV, args({{"argchr1", "tty1"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(sim_find_device(st_, "tty1"), "recving"));
}

TEST_F(HandlersTest, ClassIsCreatedOnFirstAddAndDeletedWithItsLastDevice) {
  SimReply r = run(ADM_CLSADD, with_obj(args({{"argchr1", "tty3"}}), qstat("night")));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  EXPECT_EQ(1, number(r));
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "mail1"}}), qstat("night")));
  EXPECT_EQ(0, number(r));
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "mail1"}}), qstat("night")));
  EXPECT_EQ("Device mail1 is already a member of class night", r.errmsg);
  r = run(ADM_CLSADD, with_obj(args({{"argchr1", "nosuch"}}), qstat("night")));
  EXPECT_EQ("Device nosuch does not exist", r.errmsg);

  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "tty3")));
  EXPECT_EQ(1, number(r));
  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "tty3")));
  EXPECT_EQ("Device tty3 is not a member of class night", r.errmsg);
  r = run(ADM_CLSDEL, with_obj(args({}), member("night", "mail1")));
  EXPECT_EQ(0, number(r));
  EXPECT_EQ(nullptr, sim_find_queue(st_, "night"));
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
  TqxPtr dev = dstat("tty9", "", "/dev/ttyS9");
  Tqx_Set_Bool(dev.get(), "dfltdest", 1);
  SimReply r = run(ADM_DEVADD, with_obj(args({}), std::move(dev)));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  TqxObj* added = sim_find_device(st_, "tty9");
  EXPECT_EQ("cx", sim_text(added, "fim"));
  EXPECT_EQ(1, Tqx_Get_Bool(added, "enabled"));
  EXPECT_EQ("telqor", sim_text(added, "inbox"));
  EXPECT_EQ(SIM_QUE_DEVICE, Tqx_Get_Enum(sim_find_queue(st_, "tty9"), "qtype"));
  EXPECT_EQ("tty9", st_.defq);
}

TEST_F(HandlersTest, DeviceUpdateChangesOnlyWhatIsGiven) {
  TqxPtr upd(Tqx_Build_Obj("obj-dstat"));
  Tqx_Set_Char(upd.get(), "destname", "tty1");
  Tqx_Set_Char(upd.get(), "destdesc", "Renamed");
  Tqx_Set_Bool(upd.get(), "accepting", 0);
  SimReply r = run(ADM_DEVUPD, with_obj(args({}), std::move(upd)));
  ASSERT_EQ(SIM_OK, r.result) << r.errmsg;
  TqxObj* dev = sim_find_device(st_, "tty1");
  EXPECT_EQ("Renamed", sim_text(dev, "destdesc"));
  EXPECT_EQ("/dev/ttyS0", sim_text(dev, "device"));
  EXPECT_EQ(0, Tqx_Get_Bool(sim_find_queue(st_, "tty1"), "accepting"));
}

TEST_F(HandlersTest, DeviceDeleteRespectsClassesAndSlavesUnlessOverridden) {
  EXPECT_EQ("Device tty1 is the master of tty2", run(ADM_DEVDEL, args({{"argchr1", "tty1"}})).errmsg);
  EXPECT_EQ("Device tty3 is a member of class spare", run(ADM_DEVDEL, args({{"argchr1", "tty3"}})).errmsg);
  ASSERT_EQ(SIM_OK, run(ADM_DEVDEL, args({{"argchr1", "tty3"}, {"argbool", "true"}})).result);
  EXPECT_EQ(nullptr, sim_find_device(st_, "tty3"));
  EXPECT_EQ(nullptr, sim_find_queue(st_, "tty3"));
  EXPECT_FALSE(sim_is_member(sim_find_queue(st_, "spare"), "tty3"));
  ASSERT_EQ(SIM_OK, run(ADM_DEVDEL, args({{"argchr1", "mail1"}})).result);
}

TEST_F(HandlersTest, DefaultDestinationFollowsSetAndDelete) {
  SimReply r = run(ADM_QUEGDF, nullptr);
  EXPECT_EQ("fax", sim_text(r.obj.get(), "qname"));
  ASSERT_EQ(SIM_OK, run(ADM_QUESDF, args({{"argchr1", "spare"}})).result);
  EXPECT_EQ(0, Tqx_Get_Bool(sim_find_queue(st_, "fax"), "dfltdest"));
  EXPECT_EQ("tty1 is a device", run(ADM_QUEDEL, args({{"argchr1", "tty1"}})).errmsg.substr(12, 16));
  ASSERT_EQ(SIM_OK, run(ADM_QUEDEL, args({{"argchr1", "spare"}})).result);
  r = run(ADM_QUEGDF, nullptr);
  EXPECT_EQ("No default destination", r.errmsg);
}

TEST_F(HandlersTest, ListsAreCopiesOfTheState) {
  SimReply r = run(ADM_DEVLIST, nullptr);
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
  EXPECT_EQ(0u, tags.find("dst,dsc,fim,ena,snd,rcv,dev,"));
  r = run(ADM_DBSFLD, args({{"argchr1", "USER"}}));
  EXPECT_EQ(101, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ("cli", sim_text(Tqx_Bnthid(r.obj.get(), 0), "tgname"));
  EXPECT_EQ("username", sim_text(Tqx_Bnthid(r.obj.get(), 2), "tgfield"));
}

// Every row names a field of the table's object type, under a tag of its own.
TEST_F(HandlersTest, DbsTablesNameRealFieldsOnce) {
  for (const char* table : {"dstat", "user"}) {
    SimReply r = run(ADM_DBSFLD, args({{"argchr1", table}}));
    std::set<std::string> tags;
    for (TqxObj* f : TqxItems(r.obj.get())) {
      EXPECT_NE(-1, Tqx_Get_Enum(f, "tgtype")) << table << " " << sim_text(f, "tgfield");
      EXPECT_TRUE(tags.insert(sim_text(f, "tgname")).second) << table << " " << sim_text(f, "tgname");
    }
  }
  EXPECT_EQ("Unknown database nosuch", run(ADM_DBSFLD, args({{"argchr1", "nosuch"}})).errmsg);
}

TEST_F(HandlersTest, ConfigurationEntriesOfTheServerFile) {
  std::string err;
  ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
  TqxPtr ini(Tqx_Build_Obj("obj-ini"));
  Tqx_Set_Char(ini.get(), "objname", "Fax");
  Tqx_Set_Char(ini.get(), "cfgname", "Retries");
  SimReply r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("3", sim_text(r.obj.get(), "cfgdata"));

  Tqx_Set_Char(ini.get(), "cfgdata", "9");
  EXPECT_EQ(SIM_OK, run(ADM_CFGCHECK, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("3", sim_text(r.obj.get(), "cfgdata"));
  EXPECT_EQ(SIM_OK, run(ADM_CFGSET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ("9", sim_text(r.obj.get(), "cfgdata"));

  EXPECT_EQ(SIM_OK, run(ADM_CFGDEL, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get())))).result);
  r = run(ADM_CFGGET, with_obj(args({}), TqxPtr(Tqx_Copy_Obj(ini.get()))));
  EXPECT_EQ(SIM_OK, r.result);
  EXPECT_EQ(nullptr, r.obj.get());

  r = run(ADM_CFGLIST, args({{"argchr1", "server"}}));
  EXPECT_EQ(7, Tqx_Bcount(r.obj.get()));
  EXPECT_EQ(SIM_OK, run(ADM_CFGRLD, args({{"argchr1", "Fax"}})).result);
  EXPECT_EQ("This object does not exist: Nosuch", run(ADM_CFGRLD, args({{"argchr1", "Nosuch"}})).errmsg);
}

}  // namespace
