/*
 * Tests cm_context and its setters against a private installation and home directory under a
 * temporary root. Every variable the context reads is cleared first. Most tests build a context
 * from a command line through the fixture's context helper and read fields back. The setter tests
 * build a bare obj-contxt and call one setter directly. Tests that change process-wide limits call
 * cm_limits_reset, and tests that change the environment call Kut_env_reset_for_tests so the next
 * context sees the change.
 */
#include "common/context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/cm_limits.h"
#include "common/context_settings.h"
#include "config/ini.h"
#include "util/kut_env.h"

namespace {

namespace fs = std::filesystem;

// The environment variables a context reads; each test starts without them.
const char* const kContextEnv[] = {"ZEMUSER", "ZEMNAME", "ZEMLANG", "ZEMLOCALE", "ZEMTZ", "ZEMDATE",
                                   "ZEMTIME", "ZEMTEMP", "ZEMHOST", "ZEMOPTS", "ZEMHOME", "TELQOR",
                                   "ZEMMAXRSP", "ZEMMAXRCV", "ZEMMAXTIME", "ZEMMAXINI"};

// A temporary installation and private directory, and a clean environment
// that is restored afterwards.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kContextEnv) {
      const char* old = std::getenv(name);
      // The old value, or its absence, is saved so that TearDown restores the environment exactly.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(name);
    }
    std::string tmpl = (fs::temp_directory_path() / "tqx-context-XXXXXX").string();
    // mkdtemp rewrites the X's in place, hence the writable data().
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    root_ = tmpl;
    // TELQOR names the installation, whose lib directory holds the system telqor.ini; ZEMHOME
    // names the caller's directory with its own telqor.ini.
    fs::create_directories(root_ / "telqor/lib");
    fs::create_directories(root_ / "home");
    setenv("TELQOR", (root_ / "telqor").c_str(), 1);
    setenv("ZEMHOME", (root_ / "home").c_str(), 1);
    // Called after each environment change in these tests, so the utility lookups see it.
    Kut_env_reset_for_tests();
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    Kut_env_reset_for_tests();
    fs::remove_all(root_);
  }

  // Each call overwrites the file, so an empty text leaves an empty INI.
  void user_ini(const std::string& text) { std::ofstream(root_ / "home/telqor.ini") << text; }
  void system_ini(const std::string& text) { std::ofstream(root_ / "telqor/lib/telqor.ini") << text; }

  // A context built from the command line args (argv[0] first).
  TqxPtr context(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The list ends in a null pointer, as a real argv does, and argc does not count it.
    argv.push_back(nullptr);
    // Category 4 lies within 1 to 8 and is kept, as Defaults checks.
    return TqxPtr(cm_context(static_cast<int>(args.size()), argv.data(), 4));
  }

  fs::path root_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

std::string text(const TqxPtr& ctx, const char* field) {
  const char* s = Tqx_Get_Char(ctx.get(), field);
  return s ? s : "";
}

TEST_F(ContextTest, Defaults) {
  TqxPtr ctx = context({"/usr/bin/tqxadmin.exe"});
  ASSERT_NE(nullptr, ctx);
  // The directory and the ".exe" suffix are dropped.
  EXPECT_EQ("tqxadmin", text(ctx, "progname"));
  EXPECT_EQ(4, Tqx_Get_Word(ctx.get(), "category"));
  // The node name is local, so the superuser is the fax administrator.
  EXPECT_EQ(Kut_zem_is_admin(1) ? "telqor" : Kut_get_logname(), text(ctx, "logname"));
  EXPECT_EQ(Kut_get_usrname(), text(ctx, "clientid"));
  EXPECT_EQ(0, Tqx_Get_Bool(ctx.get(), "tmpid"));
  EXPECT_EQ((root_ / "telqor").string(), text(ctx, "telqdir"));
  EXPECT_EQ((root_ / "home").string(), text(ctx, "homedir"));
  EXPECT_EQ(Kut_get_hostname(), text(ctx, "servhost"));
  EXPECT_EQ(Kut_get_hostname(), text(ctx, "clnthost"));
  EXPECT_EQ(getpid(), Tqx_Get_Long(ctx.get(), "sessionid"));
  EXPECT_EQ(0, Tqx_Get_Word(ctx.get(), "reference"));
  EXPECT_EQ(1, Tqx_Get_Bool(ctx.get(), "lclhost"));
  // Number fields that no source has set read as -1.
  for (const char* f : {"timeout", "loginport", "adminport", "xmlport", "clntport", "outport", "outrange", "maxbuf"}) {
    EXPECT_EQ(-1, Tqx_Get_Word(ctx.get(), f)) << f;
  }
  for (const char* f : {"dbgmem", "dbgreads", "dbgsends", "savecmds"}) {
    EXPECT_EQ(0, Tqx_Get_Bool(ctx.get(), f)) << f;
  }
}

TEST_F(ContextTest, CategoryOutsideOneToEightIsZero) {
  std::string prog = "tqxadmin";
  char* argv[] = {prog.data(), nullptr};
  for (int category : {0, 1, 8, 9, -3}) {
    TqxPtr ctx(cm_context(1, argv, category));
    // 1 and 8 are kept, while 0, 9 and -3 all read back as 0.
    EXPECT_EQ(category >= 1 && category <= 8 ? category : 0, Tqx_Get_Word(ctx.get(), "category"));
  }
}

TEST_F(ContextTest, UserIdFromIniIsNotTemporary) {
  user_ini("[LOGIN]\nUserId=alice\n");
  TqxPtr ctx = context({"tqxadmin"});
  EXPECT_EQ("alice", text(ctx, "clientid"));
  // A user id from the INI file leaves tmpid at 0.
  EXPECT_EQ(0, Tqx_Get_Bool(ctx.get(), "tmpid"));
}

TEST_F(ContextTest, UserIdFromEnvironmentIsTemporary) {
  setenv("ZEMUSER", "alice", 1);
  Kut_env_reset_for_tests();
  TqxPtr ctx = context({"tqxadmin"});
  EXPECT_EQ("alice", text(ctx, "clientid"));
  // A user id from the environment marks the id as temporary.
  EXPECT_EQ(1, Tqx_Get_Bool(ctx.get(), "tmpid"));
}

TEST_F(ContextTest, IniLaterRowsWinAndFilesMerge) {
  system_ini("[TELQOR]\nHostname=sys1:1000\nLanguage=German\nTimeOut=5\n");
  user_ini("[COMMON]\nTimeOut=7\n[LOGIN]\nHostname=fax1:3000\nAdminPort=2600\nDebugMemory=yes\nSaveCmds=2\n");
  TqxPtr ctx = context({"tqxadmin"});
  // For Hostname and TimeOut the caller's file wins over the system file, while Language, given
  // only by the system file, survives the merge.
  EXPECT_EQ("fax1", text(ctx, "servhost"));
  EXPECT_EQ(3000, Tqx_Get_Word(ctx.get(), "loginport"));
  EXPECT_EQ(2600, Tqx_Get_Word(ctx.get(), "adminport"));
  // AdminPort overrides only adminport; loginport and xmlport keep Hostname's 3000.
  EXPECT_EQ(3000, Tqx_Get_Word(ctx.get(), "xmlport"));
  EXPECT_EQ("German", text(ctx, "language"));
  EXPECT_EQ(7, Tqx_Get_Word(ctx.get(), "timeout"));
  EXPECT_EQ(1, Tqx_Get_Bool(ctx.get(), "dbgmem"));
  // savecmds is a Bool field, yet it holds the level 2.
  EXPECT_EQ(2, Tqx_Get_Bool(ctx.get(), "savecmds"));
  // fax1 is not this machine, so lclhost is 0.
  EXPECT_EQ(0, Tqx_Get_Bool(ctx.get(), "lclhost"));
}

TEST_F(ContextTest, EnvironmentOverIniAndCommandLineOverEnvironment) {
  user_ini("[LOGIN]\nHostname=fax1:3000\nAdminPort=2600\nUserName=Ini Name\nDateFormat=ini\n");
  setenv("ZEMHOST", "fax2:4000", 1);
  setenv("ZEMNAME", "Env Name", 1);
  setenv("ZEMDATE", "", 1);
  setenv("ZEMUSER", "envuser", 1);
  Kut_env_reset_for_tests();
  TqxPtr ctx = context({"tqxadmin", "-H", "fax3", "list"});
  // -H fax3 replaces ZEMHOST's host but gives no port, so adminport keeps ZEMHOST's 4000, which
  // had already replaced the INI's 2600.
  EXPECT_EQ("fax3", text(ctx, "servhost"));
  EXPECT_EQ(4000, Tqx_Get_Word(ctx.get(), "adminport"));
  EXPECT_EQ("Env Name", text(ctx, "username"));
  EXPECT_EQ("", text(ctx, "datefmt"));  // set but empty still counts
  EXPECT_EQ("envuser", text(ctx, "clientid"));
}

struct CmdLineCase {
  std::vector<std::string> args;
  const char* clientid;
  const char* servhost;
  int adminport;
};

TEST_F(ContextTest, CommandLinePass) {
  setenv("ZEMHOST", "env1", 1);
  setenv("ZEMUSER", "env", 1);
  Kut_env_reset_for_tests();
  // Each case gives clientid, servhost and adminport after the whole line is read. ZEMHOST names
  // env1 without a port, so adminport stays -1 unless some port is given. In "-Z
  // Hostname=fax9:7;UserId=zed -H fax8", -H replaces the host but not port 7. With "AdminPort=5"
  // and "-H :6", whichever comes later sets adminport.
  const CmdLineCase cases[] = {
      {{"tqxadmin", "-H", "fax1:2600", "list"}, "env", "fax1", 2600},
      {{"tqxadmin", "-H", ":2600"}, "env", "env1", 2600},
      {{"tqxadmin", "-Hfax1", "-Ubob"}, "bob", "fax1", -1},
      {{"tqxadmin", "user", "-U", "bob"}, "bob", "env1", -1},
      {{"tqxadmin", "user", "--", "-U", "bob"}, "env", "env1", -1},
      {{"tqxadmin", "user", "-", "-U", "bob"}, "env", "env1", -1},
      {{"tqxadmin", "-x", "-U", "bob"}, "bob", "env1", -1},
      {{"tqxadmin", "-r", "-Ubob"}, "bob", "env1", -1},
      {{"tqxadmin", "-fU", "bob"}, "env", "env1", -1},
      {{"tqxadmin", "-U"}, "env", "env1", -1},
      {{"tqxadmin", "-U", "bob", "-U", ""}, "bob", "env1", -1},
      {{"tqxadmin", "-Z", "Hostname=fax9:7;UserId=zed", "-H", "fax8"}, "zed", "fax8", 7},
      {{"tqxadmin", "-Z", "AdminPort=5", "-H", ":6"}, "env", "env1", 6},
      {{"tqxadmin", "-H", ":6", "-Z", "AdminPort=5"}, "env", "env1", 5},
  };
  for (const auto& c : cases) {
    std::string joined;
    // The joined arguments name the failing case in the messages.
    for (const auto& a : c.args) joined += " [" + a + "]";
    TqxPtr ctx = context(c.args);
    EXPECT_EQ(c.clientid, text(ctx, "clientid")) << joined;
    EXPECT_EQ(c.servhost, text(ctx, "servhost")) << joined;
    EXPECT_EQ(c.adminport, Tqx_Get_Word(ctx.get(), "adminport")) << joined;
  }
}

TEST_F(ContextTest, UserIdTooLongLeavesClientId) {
  // 32 characters are refused and bob from the earlier -U stays, while 31 fit the clientid field.
  TqxPtr ctx = context({"tqxadmin", "-U", "bob", "-U", std::string(32, 'x')});
  EXPECT_EQ("bob", text(ctx, "clientid"));
  ctx = context({"tqxadmin", "-U", std::string(31, 'x')});
  EXPECT_EQ(std::string(31, 'x'), text(ctx, "clientid"));
}

struct HostCase {
  const char* value;
  const char* servhost;
  int port;
};

TEST_F(ContextTest, HostSetter) {
  // A port that is not a number from 1 to 65535 is refused whole, never cut:
  // nothing changes.
  const HostCase cases[] = {
      {"fax1:2600", "fax1", 2600}, {":2600", "old", 2600},       {"fax1", "fax1", -1},
      {"fax1:abc", "old", -1},     {" fax2 : 99x", "old", -1},   {" fax2 : 99 ", "fax2", 99},
      {"", "old", -1},             {"fax1:", "fax1", -1},        {"fax1:0", "old", -1},
      {"fax1:65535", "fax1", 65535}, {"fax1:65536", "old", -1},  {"fax1:67075", "old", -1},
      {"fax1:-5", "old", -1},      {"[::1]:2539", "::1", 2539},  {"[::1]", "::1", -1},
      {"::1", "::1", -1},          {"fe80::1%eth0", "fe80::1%eth0", -1},
      {"[fe80::1%eth0]:7", "fe80::1%eth0", 7}, {"[::1]:99999", "old", -1}, {"[::1", "old", -1},
      {"[::1]x", "old", -1},       {"[]:2600", "old", 2600},
  };
  // Each case starts from servhost "old" and unset ports, so "old" with -1 means the value changed
  // nothing. "[]:2600" stores the port but not the empty host.
  for (const auto& c : cases) {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(ctx.get(), "servhost", "old");
    cm_set_host(ctx.get(), CM_SRC_CMDLINE, c.value);
    EXPECT_EQ(c.servhost, text(ctx, "servhost")) << c.value;
    for (const char* f : {"loginport", "adminport", "xmlport"}) {
      EXPECT_EQ(c.port, Tqx_Get_Word(ctx.get(), f)) << c.value << " " << f;
    }
  }
}

struct ProblemCase {
  std::vector<std::string> args;
  const char* ini;  // the caller's INI file, or null
  const char* expect;
};

TEST_F(ContextTest, RefusedPortsAreReported) {
  const ProblemCase cases[] = {
      {{"tqxadmin", "-H", "127.0.0.1:99999", "list"}, nullptr,
       "Invalid port \"99999\" in \"127.0.0.1:99999\": a port is a number from 1 to 65535"},
      {{"tqxadmin", "-H", ":abc"}, nullptr, "Invalid port \"abc\" in \":abc\": a port is a number from 1 to 65535"},
      {{"tqxadmin", "-Z", "AdminPort=0"}, nullptr, "Invalid port \"0\" for AdminPort: a port is a number from 1 to 65535"},
      {{"tqxadmin"}, "[LOGIN]\nXMLPort=70000\n", "Invalid port \"70000\" for XMLPort: a port is a number from 1 to 65535"},
      {{"tqxadmin", "-H", "[::1:2539"}, nullptr,
       "Invalid server address \"[::1:2539\": an IPv6 address with a port is written [address]:port"},
      {{"tqxadmin", "-Z", "MaxResponse=lots"}, nullptr,
       "Invalid value \"lots\" for MaxResponse: a size such as 4096, 64k, 16m or 1g"},
      {{"tqxadmin", "-Z", "MaxExchange=0"}, nullptr,
       "Invalid value \"0\" for MaxExchange: a number of seconds from 1 on"},
      {{"tqxadmin", "-H", "[::1]:2539", "-Z", "AdminPort=2600;MaxResponse=64m"}, nullptr, ""},
  };
  for (const ProblemCase& c : cases) {
    // A case with a null ini keeps the empty file the previous case left.
    if (c.ini != nullptr) user_ini(c.ini);
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The stale text must be cleared, since the last case expects an empty problem.
    std::string problem = "stale";
    TqxPtr ctx(cm_context(static_cast<int>(args.size()), argv.data(), 4, &problem));
    ASSERT_NE(nullptr, ctx);
    EXPECT_EQ(c.expect, problem) << args.back();
    // Empties the caller's INI so the next case does not inherit XMLPort=70000.
    user_ini("");
  }
  // The limit settings changed process-wide values, so they are put back for later tests.
  cm_limits_reset();
}

TEST_F(ContextTest, LimitSettings) {
  setenv("ZEMMAXINI", "2k", 1);
  TqxPtr ctx = context({"tqxadmin", "-Z", "MaxResponse=64m;MaxRecvFiles=4096;MaxExchange=7"});
  // 64m is 64 << 20 bytes, and ZEMMAXINI's 2k sets the INI file limit to 2048.
  EXPECT_EQ(std::size_t{64} << 20, cm_limits().max_response);
  EXPECT_EQ(4096u, cm_limits().max_recv_files);
  EXPECT_EQ(7, cm_limits().max_exchange);
  EXPECT_EQ(2048u, cfg_max_file_size());
  unsetenv("ZEMMAXINI");
  cm_limits_reset();
  // After the reset the defaults return: 1 << 30 bytes per response and 300 seconds per exchange.
  EXPECT_EQ(std::size_t{1} << 30, cm_limits().max_response);
  EXPECT_EQ(300, cm_limits().max_exchange);
  EXPECT_EQ(CFG_MAX_FILE_SIZE, cfg_max_file_size());

  // The INI size limit from the environment holds for the INI files the
  // context reads itself.
  const std::string comment = "# " + std::string(500, '-') + "\n";
  // Three comment lines of 503 bytes each put the file over 1k but, as the last check shows,
  // within the default limit.
  user_ini("[LOGIN]\n" + comment + comment + comment + "UserName=Big File\n");
  setenv("ZEMMAXINI", "1k", 1);
  ctx = context({"tqxadmin"});
  // The file exceeds the 1k limit from ZEMMAXINI, so its UserName is not applied.
  EXPECT_NE("Big File", text(ctx, "username"));
  unsetenv("ZEMMAXINI");
  cm_limits_reset();
  ctx = context({"tqxadmin"});
  EXPECT_EQ("Big File", text(ctx, "username"));
}

struct OptionCase {
  const char* value;
  const char* field;
  int expect;
};

TEST_F(ContextTest, OptionListSetter) {
  // Keys match ignoring case, blanks, "-" and "_", and blanks around "=" are accepted. A quoted
  // DbgOptions list stays one item whose inner items still apply. Empty keys, empty values and
  // unknown keys are skipped without stopping the rest.
  const OptionCase cases[] = {
      {"DbgMem=2;SaveCmds=1", "dbgmem", 2},
      {"DbgMem=2;SaveCmds=1", "savecmds", 1},
      {"savecmds=1", "savecmds", 1},
      {"Save_Cmds=on", "savecmds", 1},
      {"save-cmds = 3", "savecmds", 3},
      {"Nonsense=1;DbgSends=1", "dbgsends", 1},
      {"DbgOptions=\"'DbgReads=1;Timeout=9'\"", "dbgreads", 1},
      {"DbgOptions=\"'DbgReads=1;Timeout=9'\"", "timeout", 9},
      {"=1;Timeout=;MaxBuf=4096", "maxbuf", 4096},
      {"=1;Timeout=;MaxBuf=4096", "timeout", -1},
      {"max buf=10", "maxbuf", 10},
  };
  for (const auto& c : cases) {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    cm_set_options(ctx.get(), CM_SRC_CMDLINE, c.value);
    // Bool fields such as dbgmem and savecmds hold levels and are read with their own getter.
    int got = Tqx_Field_Type(ctx.get(), c.field) == TYP_BOOL ? Tqx_Get_Bool(ctx.get(), c.field)
                                                              : Tqx_Get_Word(ctx.get(), c.field);
    EXPECT_EQ(c.expect, got) << c.value << " " << c.field;
  }
}

TEST_F(ContextTest, OptionItemsKeepTheirSource) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  cm_set_options(ctx.get(), CM_SRC_INI, "UserId=ann");
  EXPECT_EQ("ann", text(ctx, "clientid"));
  // An INI source leaves tmpid unset, which reads -1 on a fresh object.
  EXPECT_EQ(-1, Tqx_Get_Bool(ctx.get(), "tmpid"));
  cm_set_options(ctx.get(), CM_SRC_ENV, "UserId=bea");
  EXPECT_EQ("bea", text(ctx, "clientid"));
  // The same item from the environment source sets tmpid.
  EXPECT_EQ(1, Tqx_Get_Bool(ctx.get(), "tmpid"));
}

TEST(ContextSettings, ZKeysMatchLoosely) {
  const CmSetting* row = cm_find_setting("save_cmds");
  ASSERT_NE(nullptr, row);
  EXPECT_STREQ("SaveCmds", row->optkey);
  ASSERT_NE(nullptr, cm_find_setting("DBG MEM"));
  EXPECT_STREQ("dbgmem", cm_find_setting("DBG MEM")->field);
  // "DebugMemory" is an INI key, not a -Z key, so the lookup fails.
  EXPECT_EQ(nullptr, cm_find_setting("DebugMemory"));
  EXPECT_EQ(nullptr, cm_find_setting("Nonsense"));
}

TEST(ContextSettings, TwentyFiveRows) {
  int n = 0;
  for (const CmSetting* row = cm_context_settings; row->optkey != nullptr; ++row) {
    ++n;
    EXPECT_NE('\0', row->optkey[0]);
    // Each row must store a field or call a setter, and any field it names must exist in
    // obj-contxt.
    EXPECT_TRUE(row->field != nullptr || row->setter != nullptr) << row->optkey;
    if (row->field != nullptr) {
      TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
      EXPECT_NE(0, Tqx_Field_Type(ctx.get(), row->field)) << row->field;
    }
  }
  EXPECT_EQ(25, n);
}

TEST_F(ContextTest, StdoutSetterIgnoresUnopenableFiles) {
  TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
  // The missing directory makes the test open fail, so stdout is kept and nothing is created; "-"
  // and "" are ignored as well.
  cm_set_stdout(ctx.get(), CM_SRC_CMDLINE, (root_ / "no/such/dir/out.txt").c_str());
  cm_set_stdout(ctx.get(), CM_SRC_CMDLINE, "-");
  cm_set_stdout(ctx.get(), CM_SRC_CMDLINE, "");
  EXPECT_FALSE(fs::exists(root_ / "no"));
}

TEST_F(ContextTest, SuperuserOnLocalHostIsTheAdministrator) {
  // The administrator name is expected only when running as the superuser.
  if (getuid() != 0) GTEST_SKIP() << "needs the superuser";
  user_ini("[LOGIN]\nUserId=alice\n");
  TqxPtr ctx = context({"tqxadmin", "-H", "localhost"});
  // On the local host the login name becomes telqor, while clientid keeps the INI user.
  EXPECT_EQ("telqor", text(ctx, "logname"));
  EXPECT_EQ("alice", text(ctx, "clientid"));
  ctx = context({"tqxadmin", "-H", "fax1"});
  // For a remote host the login name stays the user's own.
  EXPECT_EQ(Kut_get_logname(), text(ctx, "logname"));
}

struct WhoCase {
  const char* logname;
  const char* clientid;
  const char* servhost;
  int loginport;
  const char* expect;
};

TEST(ContextWho, Forms) {
  // Ports 0 and -1 add no ":port" while 1 does, and login names equal to clientid ignoring case
  // get no bracket.
  const WhoCase cases[] = {
      {"alice", "alice", "fax1", 2600, "alice@fax1:2600"},
      {"Alice", "alice", "fax1", 2600, "alice@fax1:2600"},
      {"root", "alice", "fax1", 0, "[root] alice@fax1"},
      {"root", "alice", "fax1", -1, "[root] alice@fax1"},
      {"root", "alice", "fax1", 1, "[root] alice@fax1:1"},
      {"alice", "alice", "::1", 2539, "alice@[::1]:2539"},
      {"alice", "alice", "::1", -1, "alice@::1"},
      {"", "", "", -1, "@"},
  };
  for (const auto& c : cases) {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(ctx.get(), "logname", c.logname);
    Tqx_Set_Char(ctx.get(), "clientid", c.clientid);
    Tqx_Set_Char(ctx.get(), "servhost", c.servhost);
    Tqx_Set_Word(ctx.get(), "loginport", c.loginport);
    EXPECT_EQ(c.expect, cm_who_str(ctx.get()));
  }
  // A null context gives the empty string.
  EXPECT_EQ("", cm_who_str(nullptr));
}

TEST(ContextFree, MemoryReportOnlyWhenAsked) {
  for (int level : {0, 1, 2}) {
    TqxObj* ctx = Tqx_Build_Obj("obj-contxt");
    // dbgmem is a Bool field holding a level, and levels 1 and 2 both report.
    Tqx_Set_Bool(ctx, "dbgmem", level);
    testing::internal::CaptureStderr();
    cm_free_context(ctx);
    std::string err = testing::internal::GetCapturedStderr();
    if (level == 0) {
      EXPECT_EQ("", err);
    } else {
      // Only the opening text is fixed, since the byte counts vary from run to run.
      EXPECT_EQ(0u, err.rfind("Memory: ", 0)) << err;
    }
  }
  // A null context is ignored.
  cm_free_context(nullptr);
}

}  // namespace
