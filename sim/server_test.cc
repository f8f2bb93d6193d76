#include "sim/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "admclient/adm_ops.h"
#include "common/cm_query.h"
#include "sim/init.h"

namespace {

constexpr const char* kDisable =
    "<obj-cmdrsp>\n\t<clientid>telqor</clientid>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<objptr>\n"
    "\t\t<obj-reqadm>\n\t\t\t<argchr1>tty1</argchr1>\n\t\t\t<argchr2>noise</argchr2>\n\t\t</obj-reqadm>\n"
    "\t</objptr>\n</obj-cmdrsp>\n";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("tqxsim-n-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home_);
    std::string err;
    ASSERT_EQ(0, sim_init(home_, SimInitOptions{}, err)) << err;
    ASSERT_EQ(0, sim_state_load(home_, st_, err)) << err;
  }
  void TearDown() override {
    stop_ = 1;
    if (thread_.joinable()) thread_.join();
    std::filesystem::remove_all(home_);
  }

  void start(const std::string& faults, std::size_t max_request = 16u << 20) {
    std::string err;
    SimFaults f;
    ASSERT_EQ(0, sim_faults_parse(faults, f, err)) << err;
    SimServerOptions opt;
    opt.port = 0;
    opt.query_port = 0;
    opt.timeout_ms = 300;
    opt.max_request = max_request;
    opt.record_dir = home_ + "/rec";
    std::filesystem::create_directories(opt.record_dir);
    ASSERT_EQ(0, server_.open(opt, st_, std::move(f), err)) << err;
    thread_ = std::thread([this] {
      std::string e;
      server_.run(&stop_, e);
    });
  }

  // Sends the bytes (and, unless stall, nothing more) and returns all that
  // comes back until the server closes.
  std::string exchange(const std::string& bytes) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server_.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  }

  TqxPtr context() {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(ctx.get(), "clientid", "telqor");
    Tqx_Set_Char(ctx.get(), "logname", "telqor");
    Tqx_Set_Char(ctx.get(), "servhost", "127.0.0.1");
    Tqx_Set_Word(ctx.get(), "adminport", server_.port());
    return ctx;
  }

  std::string home_;
  SimState st_;
  SimServer server_;
  std::thread thread_;
  volatile std::sig_atomic_t stop_ = 0;
};

TEST_F(ServerTest, AnswersRecordsAndKeepsTheChange) {
  start("");
  const std::string rsp = exchange(kDisable);
  EXPECT_EQ("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n</obj-cmdrsp>\n", rsp);
  EXPECT_EQ(kDisable, slurp(home_ + "/rec/0001.req"));
  EXPECT_EQ(rsp, slurp(home_ + "/rec/0001.rsp"));
  SimState reloaded;
  std::string err;
  ASSERT_EQ(0, sim_state_load(home_, reloaded, err)) << err;
  EXPECT_EQ("noise", sim_text(sim_find(reloaded, &SimState::devices, "tty1"), "ereason"));
}

TEST_F(ServerTest, BadRequestsGetErrorResponses) {
  start("");
  struct Case {
    std::string request;
    std::string errmsg;
  } cases[] = {
      {"<obj-cmdrsp><cmdtype>adm-srvcheck</b></obj-cmdrsp>", "malformed request: line 1: col 35: mismatched tag"},
      {"<fax-submit><x>1</x></fax-submit>", "not an administration request: fax-submit"},
      {"<obj-cmdrsp><cmdtype>adm-nosuch</cmdtype></obj-cmdrsp>", "unknown command code adm-nosuch"},
      {"<obj-cmdrsp><cmdtype>adm-usrgbi</cmdtype></obj-cmdrsp>",
       "operation not supported by this server: adm-usrgbi"},
  };
  for (const Case& c : cases) {
    const std::string rsp = exchange(c.request);
    EXPECT_NE(std::string::npos, rsp.find("<errmsg>" + c.errmsg + "</errmsg>")) << rsp;
    EXPECT_EQ(std::string::npos, rsp.find("<result>0</result>")) << rsp;
  }
}

TEST_F(ServerTest, OversizedRequestsAreRefused) {
  start("", 2000);
  std::string big = "<obj-cmdrsp>\n\t<cmdtype>adm-srvcheck</cmdtype>\n";
  while (big.size() < 5000) big += "\t<appdata>padding padding padding</appdata>\n";
  const std::string rsp = exchange(big + "</obj-cmdrsp>\n");
  EXPECT_NE(std::string::npos, rsp.find("<result>3</result>")) << rsp;
  EXPECT_NE(std::string::npos, rsp.find("<errmsg>request too large (more than 2000 bytes")) << rsp;
  EXPECT_NE(std::string::npos, exchange(kDisable).find("<result>0</result>"));
}

TEST_F(ServerTest, StalledClientIsDroppedAndTheNextServed) {
  start("");
  EXPECT_EQ("", exchange("<obj-cmdrsp>\n\t<cmdtype>adm-srv"));
  EXPECT_NE(std::string::npos, exchange(kDisable).find("<result>0</result>"));
}

TEST_F(ServerTest, FaultsMisbehaveInScriptOrder) {
  start("headers\ntruncate\nclose\ngarbage\nhuge 5000\n");
  std::string rsp = exchange(kDisable);
  EXPECT_EQ(0u, rsp.find("X-Server: tqxsim\nContent-Type: text/xml\n\n<obj-cmdrsp>\n"));
  rsp = exchange(kDisable);
  EXPECT_EQ(0u, rsp.find("<obj-cmdrsp>"));
  EXPECT_EQ(std::string::npos, rsp.find("</obj-cmdrsp>"));
  EXPECT_EQ("", exchange(kDisable));
  EXPECT_EQ(0u, exchange(kDisable).find("this is not an XML document"));
  rsp = exchange(kDisable);
  EXPECT_GE(rsp.size(), 5000u);
  EXPECT_EQ(rsp.size() - 14, rsp.find("</obj-cmdrsp>\n"));
  EXPECT_EQ("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n</obj-cmdrsp>\n", exchange(kDisable));
}

// The client's own operations, through its exchange, against the server.
TEST_F(ServerTest, ClientOperationsWorkEndToEnd) {
  start("");
  TqxPtr ctx = context();
  std::string err;
  EXPECT_EQ(1, Adm_Server_Check(ctx.get(), err)) << err;
  EXPECT_EQ(0, Adm_Device_Disable(ctx.get(), "tty3", "spare", 0, 30, err)) << err;
  EXPECT_EQ(-1, Adm_Device_Disable(ctx.get(), "nosuch", "", 0, -1, err));
  EXPECT_EQ("Device nosuch does not exist", err);
  TqxPtr q(Tqx_Build_Obj("obj-qstat"));
  Tqx_Set_Char(q.get(), "qname", "night");
  EXPECT_EQ(1, Adm_Class_Add(ctx.get(), q.get(), "mail1", err)) << err;
  EXPECT_EQ(0, Adm_Class_Add(ctx.get(), q.get(), "tty3", err)) << err;
  TqxPtr devices = Adm_Device_List(ctx.get(), err);
  EXPECT_EQ(5, Tqx_Bcount(devices.get())) << err;
}

}  // namespace

// Discovery: every datagram gets the server's line of facts, which the
// client turns into a server description.
TEST_F(ServerTest, AnswersDiscovery) {
  start("");
  ASSERT_GT(server_.query_port(), 0);
  std::string err, notice;
  TqxPtr answers =
      cm_query_servers(false, 1, "127.0.0.1", err, notice, {server_.query_port(), std::chrono::milliseconds(300)});
  EXPECT_EQ("", err);
  EXPECT_EQ("", notice);
  ASSERT_EQ(1, Tqx_Bcount(answers.get()));
  TqxPtr srvi = cm_query_to_srvi(Tqx_Bitem(answers.get()));
  EXPECT_STREQ("127.0.0.1", Tqx_Get_Char(srvi.get(), "hostip"));
  EXPECT_STREQ("6.1.0", Tqx_Get_Char(srvi.get(), "version"));
  EXPECT_STREQ("447", Tqx_Get_Char(srvi.get(), "build"));
  EXPECT_EQ(10, Tqx_Get_Word(srvi.get(), "ttfl"));
  EXPECT_EQ(1, Tqx_Get_Word(srvi.get(), "ttfu"));
}

// The job status file of a state stays in the server's spool and is named by
// its path; a client on the same host reads and removes it there.
TEST_F(ServerTest, StateJobsThroughTheSpool) {
  start("");
  TqxPtr ctx = context();
  Tqx_Set_Char(ctx.get(), "telqdir", home_.c_str());
  Tqx_Set_Bool(ctx.get(), "lclhost", 1);
  std::string err;
  TqxPtr state = Adm_Server_State(ctx.get(), 8, err);
  ASSERT_TRUE(state) << err;
  EXPECT_EQ(10, Tqx_Bcount(Tqx_Get_List(state.get(), "freqlist")));
  EXPECT_TRUE(std::filesystem::is_empty(home_ + "/spool/temp"));
  EXPECT_NE(std::string::npos, slurp(home_ + "/rec/0001.rsp").find("<frqfile>" + home_ + "/spool/temp/tqxsim-jobs-"));

  // Not local: the file is left where the server put it.
  Tqx_Set_Bool(ctx.get(), "lclhost", 0);
  state = Adm_Server_State(ctx.get(), 8, err);
  ASSERT_TRUE(state) << err;
  EXPECT_EQ(nullptr, Tqx_Get_List(state.get(), "freqlist"));
  EXPECT_FALSE(std::filesystem::is_empty(home_ + "/spool/temp"));
}
