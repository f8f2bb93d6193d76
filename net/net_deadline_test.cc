// The transport's bounds in time: one deadline for a whole exchange, a
// bounded wait for a connection, and IPv6 addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/loopback_test_util.h"
#include "net/net_addr.h"
#include "net/net_reader.h"
#include "net/net_writer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A peer that accepts one connection and sends `piece` every `every` until
// told to stop or the connection breaks.
class StreamingPeer {
 public:
  // The thread starts at once and owns the peer's side: it accepts one connection, then sends
  // `piece` every `every`. It sleeps in 5 ms slices so that a raised `stop_` is seen within about
  // 5 ms, even with a 5000 ms interval. An empty piece is a send of zero bytes, so the peer stays
  // silent.
  StreamingPeer(std::string piece, std::chrono::milliseconds every) : piece_(std::move(piece)), every_(every) {
    thread_ = std::thread([this] {
      if (!peer_.accept()) return;
      while (!stop_) {
        // MSG_NOSIGNAL makes a send on a broken connection fail with an error, which ends the
        // thread, instead of raising SIGPIPE in the test process.
        if (::send(peer_.sock(), piece_.data(), piece_.size(), MSG_NOSIGNAL) < 0) return;
        for (auto until = Clock::now() + every_; !stop_ && Clock::now() < until;) {
          std::this_thread::sleep_for(5ms);
        }
      }
    });
  }
  ~StreamingPeer() {
    // `stop_` is raised before the join so that the sending loop ends within one sleep slice.
    stop_ = true;
    thread_.join();
  }
  int port() const { return peer_.port(); }

 private:
  LoopbackPeer peer_;
  std::string piece_;
  std::chrono::milliseconds every_;
  std::atomic<bool> stop_{false};
  // Declared last: members are built in declaration order, so the thread's lambda only sees
  // `peer_`, `piece_`, `every_` and `stop_` already built.
  std::thread thread_;
};

// Reads from a fresh connection to the peer until the reader fails; returns
// how long that took, with the message in err.
Clock::duration read_until_failure(int port, const NetSettings& s, std::string& err) {
  // Only the writer can open an outgoing connection. Its socket is then moved into a fresh reader,
  // so the test reads on the client end of that connection.
  auto w = net_wr_open("127.0.0.1", port, "", s, err);
  EXPECT_TRUE(w) << err;
  if (!w) return {};
  std::unique_ptr<NetReader> r = net_rd_make(s, err);
  const auto start = Clock::now();
  // The local port is given as 0 because nothing here reads it.
  net_rd_attach(*r, net_wr_free(std::move(w)), 0);
  char buf[1024];
  // The loop ends on 0 (end of stream) or -1 (failure).
  while (net_rd_getbuf(*r, buf, err) > 0) {
    if (Clock::now() - start > 10s) break;  // never in a passing run
  }
  return Clock::now() - start;
}

struct StreamCase {
  const char* what;
  std::string piece;
  std::chrono::milliseconds every;
};

// Three ways a peer can keep a reader busy: a drip that ends each wait well inside the 5 s receive
// time-out, a stream that never makes it wait, and silence. In each, only the 400 ms deadline can
// end the reading. So `took` must lie in [300 ms, 2 s), and `err` must be the reader's "Select on
// socket %d timed out".
TEST(NetDeadline, EndsAnExchangeThatNeverEnds) {
  const StreamCase cases[] = {
      {"a drip of one byte", " ", 50ms},
      {"a fast endless stream", std::string(4096, 'x'), 0ms},
      {"silence", "", 5000ms},
  };
  for (const StreamCase& c : cases) {
    StreamingPeer peer(c.piece, c.every);
    NetSettings s;
    // A single 5 s wait would break the 2 s bound, so passing shows the deadline, not the receive
    // time-out, ended the read.
    s.recv_timeout = 5s;  // each wait alone would allow more
    s.deadline = Clock::now() + 400ms;
    std::string err;
    const auto took = read_until_failure(peer.port(), s, err);
    EXPECT_GE(took, 300ms) << c.what;
    EXPECT_LT(took, 2s) << c.what;
    EXPECT_NE(std::string::npos, err.find(" timed out")) << c.what << ": " << err;
    EXPECT_EQ(0u, err.rfind("Select on socket ", 0)) << c.what << ": " << err;
  }
}

// The peer never reads, so the kernel buffers fill and each send has to wait. Without the
// deadline, 1000 waits of 50 ms would allow about 50 s. Here the send must fail with "Timed out
// ..." within 2 s.
TEST(NetDeadline, SendingStopsAtTheDeadline) {
  LoopbackPeer peer;  // accepts, never reads
  ASSERT_TRUE(peer.listener) << peer.err;
  NetSettings s;
  s.write_wait = 50ms;
  s.write_waits = 1000;
  s.deadline = Clock::now() + 300ms;
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "", s, err);
  ASSERT_TRUE(w) << err;
  ASSERT_TRUE(peer.accept());
  const std::string block(1 << 20, 'x');
  const auto start = Clock::now();
  int rc = 0;
  // Up to 200 blocks of 1 MiB, far more than the socket buffers can hold, so a send is sure to
  // block.
  for (int i = 0; i < 200 && rc == 0; ++i) rc = net_wr_putbuf(*w, block, err);
  EXPECT_EQ(-1, rc);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(0u, err.rfind("Timed out ", 0)) << err;
}

// A listener whose queue of one connection is full: the next connection is
// never completed, as with a host that does not answer.
TEST(NetDeadline, AConnectionThatNeverCompletesIsGivenUp) {
  // Port 0 lets the system choose. A backlog of 0 lets the first connection, which is never
  // accepted, fill the queue, so the next handshake is never answered.
  UniqueFd listener = bind_loopback(0);
  ASSERT_TRUE(listener);
  ASSERT_EQ(0, ::listen(listener.get(), 0));
  const int port = bound_port(listener.get());
  NetSettings s;
  std::string err;
  auto first = net_wr_open("127.0.0.1", port, "", s, err);
  ASSERT_TRUE(first) << err;

  struct Case {
    std::chrono::milliseconds connect_timeout;
    std::chrono::milliseconds deadline;
  } cases[] = {{300ms, 10s}, {10s, 300ms}};
  for (const Case& c : cases) {
    s.connect_timeout = c.connect_timeout;
    s.deadline = Clock::now() + c.deadline;
    const auto start = Clock::now();
    auto w = net_wr_open("127.0.0.1", port, "", s, err);
    const auto took = Clock::now() - start;
    EXPECT_FALSE(w);
    EXPECT_EQ("Connect error to host 127.0.0.1: Connection timed out", err);
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 3s);
  }
}

TEST(NetDeadline, NoDeadlineLeavesTheStepWaits) {
  // Without a deadline, the whole 30 s step is left.
  EXPECT_EQ(30'000ms, net_wait_left(30'000ms, std::nullopt));
  // A deadline that has passed leaves 0 ms.
  EXPECT_EQ(0ms, net_wait_left(30'000ms, Clock::now() - 1s));
  // A deadline 2 s away cuts the 30 s step to at most 2000 ms.
  EXPECT_LE(net_wait_left(30'000ms, Clock::now() + 2s), 2'000ms);
  EXPECT_FALSE(net_expired(std::nullopt));
  EXPECT_TRUE(net_expired(Clock::now() - 1ms));
}

// A listener on ::1, or an empty socket when the host has no IPv6.
UniqueFd listen_v6(int& port) {
  // The socket is bound to port 0, then getsockname reads back the port the system chose.
  UniqueFd s(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  socklen_t len = sizeof a;
  if (!s || ::bind(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s.get(), 4) != 0 ||
      ::getsockname(s.get(), reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    return {};
  }
  port = ntohs(a.sin6_port);
  return s;
}

TEST(NetIpv6, NumericAddressesAreKept) {
  std::string out, err;
  for (const char* host : {"::1", "fe80::1", "2001:db8::7", "127.0.0.1"}) {
    ASSERT_EQ(0, net_ip_address(host, out, err)) << host;
    EXPECT_EQ(host, out);
  }
  // "::1::2" holds two "::" groups, so it is neither a numeric address nor a name that resolves.
  EXPECT_EQ(-1, net_ip_address("::1::2", out, err));
  EXPECT_EQ("Cannot get host address for ::1::2", err);
}

TEST(NetIpv6, ConnectsSendsAndNamesThePeer) {
  int port = 0;
  UniqueFd listener = listen_v6(port);
  if (!listener) GTEST_SKIP() << "no IPv6 loopback";
  std::string err;
  // Each local choice runs once: no local host (the system picks the source), an IPv6 one and an
  // IPv4 one. With a local host, the connection must still come from the chosen `outport`.
  for (const std::string local : {"", "::1", "127.0.0.1"}) {
    NetSettings s;
    std::vector<UniqueFd> held;
    if (!local.empty()) {
      s.outport = hold_free_ports(1, held);
      // The probed port is released right before the open so that the writer can bind it as its
      // source port.
      held.clear();
    }
    auto w = net_wr_open("::1", port, local, s, err);
    ASSERT_TRUE(w) << local << ": " << err;
    if (!local.empty()) {
      EXPECT_EQ(s.outport, w->local_port);
    }
    ASSERT_EQ(0, net_wr_putline(*w, "hello", err));
    ASSERT_EQ(0, net_wr_flush(*w, err));
    UniqueFd conn(::accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(conn);
    char buf[8] = {};
    // Five bytes, not six: net_wr_putline sends the text as given, adding no line feed. `buf` was
    // zeroed, so it ends as a C string.
    EXPECT_EQ(5, ::recv(conn.get(), buf, sizeof buf, 0));
    EXPECT_STREQ("hello", buf);
    std::string peer;
    ASSERT_EQ(0, net_peername(conn.get(), peer, err)) << err;
    EXPECT_EQ("::1", peer);
  }
}

}  // namespace
