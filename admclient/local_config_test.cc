/*
 * Tests adm_local_config and the administrator checks against temporary home and installation
 * directories. Each local file holds a [fax] section with a different retries value, so a read
 * shows which file was used. The fixture swaps the administrator test for a flag and the sender
 * for a recorder, then restores both. A test can therefore tell local handling from forwarding and
 * choose the permission outcome per case. The last test checks adm_caller_is_admin and
 * ds_user_is_admin with a real user database.
 */
#include "admclient/local_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "admclient/adm_exchange.h"
#include "admclient/adm_test_util.h"
#include "config/ini_test_util.h"
#include "object/adm_codes.h"

namespace {

// Returned by fake_admin_test; the constructor resets it to false, and tests set it per case.
bool g_admin = false;
bool fake_admin_test(const TqxObj*) { return g_admin; }

int32_t g_sent_code = 0;
// Records the forwarded code and answers result 0, so a forwarded request still gets a response
// and g_sent_code shows which code left.
TqxPtr recording_sender(TqxObj*, TqxPtr, int32_t cmdtype, std::string& errbuf) {
  g_sent_code = cmdtype;
  errbuf.clear();
  TqxPtr rsp(Tqx_Build_Obj("obj-cmdrsp"));
  Tqx_Set_Word(rsp.get(), "result", 0);
  return rsp;
}

// cfgdata is set only when a value is given, as for set and check.
TqxPtr ini(const char* type, const char* section, const char* entry, const char* value = nullptr) {
  TqxPtr obj(Tqx_Build_Obj("obj-ini"));
  Tqx_Set_Char(obj.get(), "cfgtype", type);
  Tqx_Set_Char(obj.get(), "objname", section);
  Tqx_Set_Char(obj.get(), "cfgname", entry);
  if (value) Tqx_Set_Char(obj.get(), "cfgdata", value);
  return obj;
}

// A request as the configuration operations build it.
TqxPtr request(int32_t cmdtype, const char* type, const char* entry = "retries",
               const char* value = nullptr) {
  // The list carries the type in argchr1 and the other operations carry an obj-ini of section fax
  // in argvobj, matching where adm_local_config looks for each.
  TqxPtr req(Tqx_Build_Obj("obj-reqadm"));
  if (cmdtype == ADM_CFGLIST) {
    Tqx_Set_Char(req.get(), "argchr1", type);
  } else {
    Tqx_Set_Obj(req.get(), "argvobj", ini(type, "fax", entry, value));
  }
  return req;
}

class LocalConfigTest : public ::testing::Test {
 protected:
  LocalConfigTest() : ctx_(Tqx_Build_Obj("obj-contxt")) {
    Tqx_Set_Char(ctx_.get(), "telqdir", install_.path().c_str());
    Tqx_Set_Char(ctx_.get(), "clientid", "bob");
    // lib must exist before the client file is written into it.
    std::filesystem::create_directory(install_.file("lib"));
    write_file(local_file(), "[fax]\nretries=3\n");
    write_file(client_file(), "[fax]\nretries=5\nresolution=fine\n");
    // The real administrator test and sender are saved here, and the destructor puts them back for
    // later tests.
    old_test_ = adm_set_admin_test(fake_admin_test);
    old_sender_ = Adm_Set_Sender(recording_sender);
    g_admin = false;
    g_sent_code = 0;
  }
  ~LocalConfigTest() override {
    adm_set_admin_test(old_test_);
    Adm_Set_Sender(old_sender_);
  }

  std::string local_file() const { return home_.file("telqor.ini"); }
  std::string client_file() const { return install_.file("lib/telqor.ini"); }

  TqxPtr run(int32_t cmdtype, TqxPtr req, std::string& err) {
    return adm_local_config(ctx_.get(), std::move(req), cmdtype, err);
  }

  TempDir home_;
  TempDir install_;
  // Declared after home_, so the path exists; local_file expects the caller's telqor.ini there.
  ScopedEnv zemhome_{"ZEMHOME", home_.path().c_str()};
  TqxPtr ctx_;
  AdmAdminTest old_test_ = nullptr;
  AdmSender old_sender_ = nullptr;
};

TEST_F(LocalConfigTest, EachLocalTypeReadsItsOwnFile) {
  struct Case {
    const char* type;
    const char* retries;
    int entries;
  };
  // LOCAL in capitals checks that the type matches without regard to case; the local [fax] section
  // has one entry and the client one has two.
  for (const Case& c : {Case{"LOCAL", "3", 1}, Case{"client", "5", 2}}) {
    // A successful call must clear this.
    std::string err = "stale";
    TqxPtr rsp = run(ADM_CFGGET, request(ADM_CFGGET, c.type), err);
    ASSERT_TRUE(rsp) << c.type << ": " << err;
    EXPECT_EQ(0, Tqx_Get_Word(rsp.get(), "result"));
    EXPECT_EQ("", err);
    EXPECT_STREQ(c.retries, Tqx_Get_Char(Tqx_Get_Obj(rsp.get(), "objptr"), "cfgdata")) << c.type;

    rsp = run(ADM_CFGLIST, request(ADM_CFGLIST, c.type), err);
    ASSERT_TRUE(rsp) << c.type << ": " << err;
    EXPECT_EQ(0, Tqx_Get_Word(rsp.get(), "result"));
    EXPECT_EQ(c.entries, Tqx_Bcount(Tqx_Get_List(rsp.get(), "objptr"))) << c.type;
  }
  // No local request reaches the sender.
  EXPECT_EQ(0, g_sent_code);
}

TEST_F(LocalConfigTest, MissingEntryGivesResult14AndNoMessage) {
  std::string err = "stale";
  TqxPtr rsp = run(ADM_CFGGET, request(ADM_CFGGET, "local", "speed"), err);
  ASSERT_TRUE(rsp);
  // The local file has no speed entry, so the result is 14 with no objptr, and errbuf is empty
  // because the get left no message.
  EXPECT_EQ(14, Tqx_Get_Word(rsp.get(), "result"));
  EXPECT_EQ(nullptr, Tqx_Get_Obj(rsp.get(), "objptr"));
  EXPECT_EQ("", err);
}

TEST_F(LocalConfigTest, OnlyAnAdministratorChangesTheSharedFile) {
  // A marker for a refusal, not a result the code returns.
  constexpr int kRefused = -99;
  struct Case {
    const char* type;
    int32_t cmdtype;
    bool admin;
    int32_t result;
  };
  // A non-administrator may still read the shared file: get of the missing speed gives 14 and list
  // gives 0, while the local file can be changed by anyone.
  const Case cases[] = {
      {"client", ADM_CFGSET, false, kRefused}, {"client", ADM_CFGCHECK, false, kRefused},
      {"client", ADM_CFGDEL, false, kRefused}, {"client", ADM_CFGSET, true, 0},
      {"client", ADM_CFGGET, false, 14},       {"client", ADM_CFGLIST, false, 0},
      {"local", ADM_CFGSET, false, 0},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, so a refused change would show as any difference from this text.
    write_file(client_file(), "[fax]\nretries=5\n");
    g_admin = c.admin;
    std::string err;
    TqxPtr rsp = run(c.cmdtype, request(c.cmdtype, c.type, "speed", "9600"), err);
    const std::string where = std::string(c.type) + " " + std::to_string(c.cmdtype);
    if (c.result == kRefused) {
      EXPECT_FALSE(rsp) << where;
      EXPECT_EQ("No permission", err) << where;
      EXPECT_EQ("[fax]\nretries=5\n", read_file(client_file())) << where;
    } else {
      ASSERT_TRUE(rsp) << where << ": " << err;
      EXPECT_EQ(c.result, Tqx_Get_Word(rsp.get(), "result")) << where;
    }
  }
  // The set on the local file by a non-administrator took effect.
  EXPECT_NE(std::string::npos, read_file(local_file()).find("speed=9600"));
}

TEST_F(LocalConfigTest, ChangesReportResultZero) {
  g_admin = true;
  struct Case {
    int32_t cmdtype;
    const char* entry;
    const char* value;
    const char* file_has;
  };
  // The cases share one file and run in order, each expecting the state the earlier ones left; the
  // delete of resolution leaves exactly retries=7 followed by speed=9600.
  const Case cases[] = {
      {ADM_CFGCHECK, "speed", "9600", "speed=9600"},       // added
      {ADM_CFGCHECK, "retries", "9", "retries=5"},         // already there: kept
      {ADM_CFGSET, "retries", "7", "retries=7"},
      {ADM_CFGDEL, "resolution", nullptr, "[fax]\nretries=7\nspeed=9600\n"},
      {ADM_CFGDEL, "nosuch", nullptr, "retries=7"},        // nothing to delete
  };
  for (const Case& c : cases) {
    std::string err;
    // Client in mixed case still selects the shared file.
    TqxPtr rsp = run(c.cmdtype, request(c.cmdtype, "Client", c.entry, c.value), err);
    ASSERT_TRUE(rsp) << c.entry << ": " << err;
    EXPECT_EQ(0, Tqx_Get_Word(rsp.get(), "result")) << c.entry;
    EXPECT_EQ("", err);
    EXPECT_NE(std::string::npos, read_file(client_file()).find(c.file_has))
        << c.entry << "\n" << read_file(client_file());
  }
}

TEST_F(LocalConfigTest, OtherTypesAndCodesGoToTheServer) {
  struct Case {
    int32_t cmdtype;
    const char* type;
  };
  // A foreign type, no type, a listing of type fax, and ADM_CFGRLD, which is not a configuration
  // code even with type local, all go to the sender.
  const Case cases[] = {
      {ADM_CFGGET, "server"}, {ADM_CFGSET, nullptr}, {ADM_CFGLIST, "fax"}, {ADM_CFGRLD, "local"},
  };
  for (const Case& c : cases) {
    g_sent_code = 0;
    std::string err;
    TqxPtr rsp = run(c.cmdtype, request(c.cmdtype, c.type), err);
    EXPECT_TRUE(rsp);
    EXPECT_EQ(c.cmdtype, g_sent_code) << (c.type ? c.type : "(none)");
  }
}

TEST_F(LocalConfigTest, SharedFileNeedsAnInstallation) {
  // An empty telqdir is expected to count as none: even get, which needs no permission, fails
  // without an installation.
  Tqx_Set_Char(ctx_.get(), "telqdir", "");
  std::string err;
  EXPECT_FALSE(run(ADM_CFGGET, request(ADM_CFGGET, "client"), err));
  EXPECT_EQ("TELQOR environment not set", err);
}

TEST(AdminTest, TheCallersRealIdentityDecides) {
  TempDir install;
  // carol is usr-admin and dave usr-reg, so the database settles the cases that the earlier checks
  // do not.
  ASSERT_TRUE(make_user_db(install.path(), {{"carol", "usr-admin"}, {"dave", "usr-reg"}}));
  struct Case {
    bool system_admin;
    const char* clientid;
    int32_t tmpid;
    const char* login;
    bool admin;
  };
  // In adm_caller_is_admin, system_admin decides first. After that the clientid must match the
  // login and tmpid must be 0, and only then does the name or the database decide.
  const Case cases[] = {
      {true, "dave", 1, "dave", true},       // superuser or the fax account
      {false, "Telqor", 0, "telqor", true},  // the administrator's name, no lookup needed
      {false, "CAROL", 0, "carol", true},    // usr-admin in the database
      {false, "dave", 0, "dave", false},     // usr-reg
      {false, "nobody", 0, "nobody", false}, // not in the database
      {false, "carol", 1, "carol", false},   // named by the environment or -U
      {false, "telqor", 0, "dave", false},   // named by the caller's own INI file
      {false, "carol", -1, "carol", false},  // origin unknown
  };
  for (const Case& c : cases) {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(ctx.get(), "telqdir", install.path().c_str());
    Tqx_Set_Char(ctx.get(), "clientid", c.clientid);
    Tqx_Set_Bool(ctx.get(), "tmpid", c.tmpid);
    EXPECT_EQ(c.admin, adm_caller_is_admin(ctx.get(), c.system_admin, c.login)) << c.clientid;
  }
  // This directory has no database: carol is not found, while TELQOR passes on the administrator
  // name alone, before any lookup.
  TempDir empty;
  EXPECT_FALSE(ds_user_is_admin(empty.path(), "carol"));
  EXPECT_TRUE(ds_user_is_admin(empty.path(), "TELQOR"));
}

}  // namespace
