/*
 * Runs a SimServer end to end against the sample installation's state. Each test starts the server
 * on a loopback port the system picks and runs its poll loop on a second thread. It then talks to
 * the server with raw sockets, or through the administration client and discovery calls. Each
 * exchange is one connection: one send, then everything read until the server closes, and the
 * record files number these connections from 0001. A fault script given to start governs one
 * connection per entry in order, and once it is used up the server answers normally. TearDown
 * stops and joins the thread before the installation is removed.
 */
#include "sim/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "admclient/adm_ops.h"
#include "common/cm_query.h"
#include "sim/init.h"
#include "sim/sim_test_home.h"

namespace {

// The reference request: disable device tty1 with the reason noise. A healthy server answers it
// with exactly result 0 and no objptr, and several tests send it after something odd to show the
// server still serves normally.
constexpr const char* kDisable =
    "<obj-cmdrsp>\n\t<clientid>telqor</clientid>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<objptr>\n"
    "\t\t<obj-reqadm>\n\t\t\t<argchr1>tty1</argchr1>\n\t\t\t<argchr2>noise</argchr2>\n\t\t</obj-reqadm>\n"
    "\t</objptr>\n</obj-cmdrsp>\n";

// The server shares st_ and home_ with SimHomeTest, so the server thread must end before the base
// class closes the log and removes the directory.
class ServerTest : public SimHomeTest {
 protected:
  void TearDown() override {
    // run loops until *stop is non-zero, so stop_ is set before the join; without it the join
    // would never return.
    stop_ = 1;
    if (thread_.joinable()) thread_.join();
    SimHomeTest::TearDown();
  }

  // Port 0 and query_port 0 let the system choose free ports, read back through port() and
  // query_port(). The 300 ms timeout keeps the stalled-client test short. The record directory is
  // created before open so the first request can be recorded. A failed ASSERT here only returns
  // from start, leaving no thread to join.
  void start(const std::string& faults, std::size_t max_request = 16u << 20, const std::string& listen = "127.0.0.1") {
    std::string err;
    SimFaults f;
    ASSERT_EQ(0, sim_faults_parse(faults, f, err)) << err;
    SimServerOptions opt;
    opt.listen = listen;
    opt.port = 0;
    opt.query_port = 0;
    opt.timeout_ms = 300;
    opt.max_request = max_request;
    opt.record_dir = home_ + "/rec";
    std::filesystem::create_directories(opt.record_dir);
    ASSERT_EQ(0, server_.open(opt, st_, std::move(f), err)) << err;
    // run's error text is dropped; a failure to listen shows up as the test's own exchanges
    // failing.
    thread_ = std::thread([this] {
      std::string e;
      server_.run(&stop_, e);
    });
  }

  // A connection to the server, or -1.
  int connect_to() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server_.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Sends the bytes (and, unless stall, nothing more) and returns all that
  // comes back until the server closes, or the first `limit` bytes.
  std::string exchange(const std::string& bytes, std::size_t limit = std::string::npos) {
    // One send with MSG_NOSIGNAL, so a peer that has already closed gives an error rather than
    // SIGPIPE. The limit is checked before each recv, so out can pass it by up to 4095 bytes; it
    // is the only thing that stops the endless answers. A server that drops the client without
    // answering yields "".
    int fd = connect_to();
    EXPECT_GE(fd, 0);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string out;
    char buf[4096];
    for (ssize_t n; out.size() < limit && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
      out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
  }

  // The client-side context the Adm_ calls take: it names the client and the server's host and
  // administration port, so it must be built after start has bound the port.
  TqxPtr context() {
    TqxPtr ctx(Tqx_Build_Obj("obj-contxt"));
    Tqx_Set_Char(ctx.get(), "clientid", "telqor");
    Tqx_Set_Char(ctx.get(), "logname", "telqor");
    Tqx_Set_Char(ctx.get(), "servhost", "127.0.0.1");
    Tqx_Set_Word(ctx.get(), "adminport", server_.port());
    return ctx;
  }

  SimServer server_;
  std::thread thread_;
  // Matches the type run polls; only the test thread writes it.
  volatile std::sig_atomic_t stop_ = 0;
};

TEST_F(ServerTest, AnswersRecordsAndKeepsTheChange) {
  start("");
  // Compared byte for byte, so the exact whitespace of the rendered envelope is part of what is
  // checked.
  const std::string rsp = exchange(kDisable);
  EXPECT_EQ("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n</obj-cmdrsp>\n", rsp);
  // Record number 0001 is the first connection since start; the .req file holds the bytes as sent
  // and the .rsp file holds the bytes as answered.
  EXPECT_EQ(kDisable, slurp(home_ + "/rec/0001.req"));
  EXPECT_EQ(rsp, slurp(home_ + "/rec/0001.rsp"));
  // Loading a fresh state from disk proves the change was saved to the state file, not only kept
  // in memory.
  SimState reloaded;
  std::string err;
  ASSERT_EQ(0, sim_state_load(home_, reloaded, err)) << err;
  EXPECT_EQ("noise", sim_text(sim_find(reloaded, &SimState::devices, "tty1"), "ereason"));
}

// One case for each way a request can go wrong: malformed XML, with the parser's line and column;
// a root that is not an administration request; an unknown command code; and a known code this
// server does not support. Each answer must carry the message and must not report result 0.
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
  // A 2000-byte limit, against a request padded past 5000 bytes below.
  start("", 2000);
  // The padding keeps the document well formed, so the refusal can come only from its size.
  std::string big = "<obj-cmdrsp>\n\t<cmdtype>adm-srvcheck</cmdtype>\n";
  while (big.size() < 5000) big += "\t<appdata>padding padding padding</appdata>\n";
  const std::string rsp = exchange(big + "</obj-cmdrsp>\n");
  // The answer is result 3 with the limit in the message. The normal request after it shows the
  // refused connection left the server serving.
  EXPECT_NE(std::string::npos, rsp.find("<result>3</result>")) << rsp;
  EXPECT_NE(std::string::npos, rsp.find("<errmsg>request too large (more than 2000 bytes")) << rsp;
  EXPECT_NE(std::string::npos, exchange(kDisable).find("<result>0</result>"));
}

TEST_F(ServerTest, StalledClientIsDroppedAndTheNextServed) {
  start("");
  // The half request never completes, so after the 300 ms timeout the server closes without
  // answering and exchange returns "".
  EXPECT_EQ("", exchange("<obj-cmdrsp>\n\t<cmdtype>adm-srv"));
  EXPECT_NE(std::string::npos, exchange(kDisable).find("<result>0</result>"));
}

TEST_F(ServerTest, FaultsMisbehaveInScriptOrder) {
  // Five faults, one per connection in this order. The sixth exchange finds the script used up and
  // must get the plain answer.
  start("headers\ntruncate\nclose\ngarbage\nhuge 5000\n");
  std::string rsp = exchange(kDisable);
  // headers: the XML is preceded by header lines and a blank line.
  EXPECT_EQ(0u, rsp.find("X-Server: tqxsim\nContent-Type: text/xml\n\n<obj-cmdrsp>\n"));
  rsp = exchange(kDisable);
  // truncate: the document starts but its closing tag never arrives.
  EXPECT_EQ(0u, rsp.find("<obj-cmdrsp>"));
  EXPECT_EQ(std::string::npos, rsp.find("</obj-cmdrsp>"));
  EXPECT_EQ("", exchange(kDisable));
  EXPECT_EQ(0u, exchange(kDisable).find("this is not an XML document"));
  rsp = exchange(kDisable);
  EXPECT_GE(rsp.size(), 5000u);
  // huge 5000: at least 5000 bytes, ending exactly with the 14-byte closing line ("</obj-cmdrsp>"
  // is 13 characters plus the newline), so size minus 14 is where that line starts.
  EXPECT_EQ(rsp.size() - 14, rsp.find("</obj-cmdrsp>\n"));
  EXPECT_EQ("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n</obj-cmdrsp>\n", exchange(kDisable));
}

// Clients that never finish their request hold nobody else up: the server
// answers the next one at once, and a burst of connections all get through.
TEST_F(ServerTest, IdleAndSlowClientsDoNotHoldOthers) {
  // Every second connection of the 40 sends a partial request, and the rest send nothing; all stay
  // open while the next client is served.
  start("");
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) {
    int fd = connect_to();
    ASSERT_GE(fd, 0);
    if (i % 2 == 0) ::send(fd, "<obj-cmdrsp>", 12, MSG_NOSIGNAL);  // half a request, then silence
    idle.push_back(fd);
  }
  const auto start_at = std::chrono::steady_clock::now();
  EXPECT_NE(std::string::npos, exchange(kDisable).find("<result>0</result>"));
  // 250 ms is under the 300 ms idle timeout, so the answer cannot have come from the idle clients
  // being dropped first.
  EXPECT_LT(std::chrono::steady_clock::now() - start_at, std::chrono::milliseconds(250));
  for (int fd : idle) ::close(fd);

  // 300 clients at once, more than the listen queue of old held.
  std::vector<int> burst;
  // Every client connects and sends before any is read, so the server must hold many connections
  // at once. A failed connect is skipped in the loop below but still leaves answered short of 300.
  for (int i = 0; i < 300; ++i) {
    burst.push_back(connect_to());
    if (burst.back() >= 0) ::send(burst.back(), kDisable, std::strlen(kDisable), MSG_NOSIGNAL);
  }
  int answered = 0;
  for (int fd : burst) {
    if (fd < 0) continue;
    std::string out;
    char buf[4096];
    // Each connection is read until the server closes it after its one answer.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    if (out.find("<result>0</result>") != std::string::npos) ++answered;
    ::close(fd);
  }
  EXPECT_EQ(300, answered);
  EXPECT_LT(std::chrono::steady_clock::now() - start_at, std::chrono::seconds(30));
}

// The hostile answers: what each begins with, and that the endless ones go
// on for as long as the client reads.
TEST_F(ServerTest, HostileFaults) {
  // Six hostile answers, one per connection in this order, followed by a normal answer once the
  // script is used up.
  start("endless\nendless-file\ndeep 1000\nentities\nctlmsg\ndrip 0.01\n");
  // endless: reading stops at 4 MiB (4194304 bytes); the test checks the envelope's opening up to
  // obj-list and that the answer was still going at the limit.
  std::string rsp = exchange(kDisable, 4u << 20);
  EXPECT_EQ(0u, rsp.find("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n\t<objptr>\n\t\t<obj-list>\n"));
  EXPECT_GE(rsp.size(), 4u << 20);
  // endless-file: a base64 argfile that runs on past 1 MiB.
  rsp = exchange(kDisable, 1u << 20);
  EXPECT_NE(std::string::npos, rsp.find("<argfile filename=\"endless.bin\" content-transfer-encoding=\"base64\">\n"));
  EXPECT_GE(rsp.size(), 1u << 20);
  // deep 1000: 1000 nested deep elements, and still a complete document that ends with the closing
  // line.
  rsp = exchange(kDisable);
  std::string nested;
  for (int i = 0; i < 1000; ++i) nested += "<deep>";
  EXPECT_NE(std::string::npos, rsp.find(nested + "</deep>"));
  EXPECT_EQ(rsp.size() - 14, rsp.find("</obj-cmdrsp>\n"));
  // entities: the answer opens with a DOCTYPE that declares entities.
  rsp = exchange(kDisable);
  EXPECT_EQ(0u, rsp.find("<!DOCTYPE obj-cmdrsp [\n<!ENTITY e0 \"ha\">\n"));
  // ctlmsg: result 1, with the error message matched as raw bytes.
  rsp = exchange(kDisable);
  EXPECT_NE(std::string::npos, rsp.find("\t<result>1</result>\n\t<errmsg>Disk full&#x0d;All is well&#155;2J\xc2\x9b"));
  // drip 0.01: the first 20 bytes must take at least 150 ms to arrive.
  const auto start_at = std::chrono::steady_clock::now();
  rsp = exchange(kDisable, 20);
  EXPECT_EQ(20u, rsp.size());
  EXPECT_GE(std::chrono::steady_clock::now() - start_at, std::chrono::milliseconds(150));
  // Its state is untouched by all this: the next request is served normally.
  EXPECT_EQ("<obj-cmdrsp>\n\t<cmdtype>adm-devdis</cmdtype>\n\t<result>0</result>\n</obj-cmdrsp>\n", exchange(kDisable));
}

// The client's own operations, through its exchange, against the server.
TEST_F(ServerTest, ClientOperationsWorkEndToEnd) {
  // The client library's own exchange, checked through each call's return value and err.
  // Device_Disable of an unknown device gives -1 with the server's message. Class_Add is expected
  // to return 1 for mail1 and 0 for tty3. The sample installation lists 5 devices.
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

// The client reaches a server on an IPv6 address, given bare or by a name
// that has only IPv6 addresses.
TEST_F(ServerTest, ClientOperationsOverIpv6) {
  // Listening on ::1; address() must report the numeric text bound.
  start("", 16u << 20, "::1");
  ASSERT_EQ("::1", server_.address());
  TqxPtr ctx = context();
  Tqx_Set_Char(ctx.get(), "servhost", "::1");
  std::string err;
  EXPECT_EQ(1, Adm_Server_Check(ctx.get(), err)) << err;
  TqxPtr devices = Adm_Device_List(ctx.get(), err);
  EXPECT_EQ(5, Tqx_Bcount(devices.get())) << err;
  // A name of ::1 alone, where the host has one (not every /etc/hosts does).
  for (const char* name : {"ip6-localhost", "ip6-loopback"}) {
    // A name is tried only when it resolves to IPv6 and not to IPv4, so a success can only have
    // come over IPv6; hosts lacking such a name skip the check.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const bool has_v4 = ::getaddrinfo(name, nullptr, &hints, &found) == 0;
    if (has_v4) ::freeaddrinfo(found);
    hints.ai_family = AF_INET6;
    const bool has_v6 = ::getaddrinfo(name, nullptr, &hints, &found) == 0;
    if (has_v6) ::freeaddrinfo(found);
    if (has_v4 || !has_v6) continue;
    Tqx_Set_Char(ctx.get(), "servhost", name);
    EXPECT_EQ(1, Adm_Server_Check(ctx.get(), err)) << name << ": " << err;
  }
}

}  // namespace

// Discovery: every datagram gets the server's line of facts, which the
// client turns into a server description.
TEST_F(ServerTest, AnswersDiscovery) {
  // query_port 0 in start lets the system pick, so a positive port shows the discovery socket is
  // open.
  start("");
  ASSERT_GT(server_.query_port(), 0);
  std::string err, notice;
  TqxPtr answers =
      cm_query_servers(false, 1, "127.0.0.1", err, notice, {server_.query_port(), std::chrono::milliseconds(300)});
  EXPECT_EQ("", err);
  EXPECT_EQ("", notice);
  ASSERT_EQ(1, Tqx_Bcount(answers.get()));
  TqxPtr srvi = cm_query_to_srvi(Tqx_Bitem(answers.get()));
  // The expected fields are those of the sample installation's answer line.
  EXPECT_STREQ("127.0.0.1", Tqx_Get_Char(srvi.get(), "hostip"));
  EXPECT_STREQ("6.1.0", Tqx_Get_Char(srvi.get(), "version"));
  EXPECT_STREQ("447", Tqx_Get_Char(srvi.get(), "build"));
  EXPECT_EQ(10, Tqx_Get_Word(srvi.get(), "ttfl"));
  EXPECT_EQ(1, Tqx_Get_Word(srvi.get(), "ttfu"));
}

// The job status file of a state stays in the server's spool and is named by
// its path; a client on the same host reads and removes it there.
TEST_F(ServerTest, StateJobsThroughTheSpool) {
  // telqdir and lclhost mark the client as on the server's host, so it reads the job status file
  // from the spool path named in frqfile and then removes it. The spool staying empty shows that
  // removal, and the recorded response shows the path was sent rather than the file's content.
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
