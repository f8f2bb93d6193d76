/*
 * Tests the buffered writer against a loopback peer whose reader receives what was sent: opening
 * with a source port range, when the local host is resolved, retries on a refused connection, host
 * checks, the chunk size, and then sending, flushing, send time-outs and a lost peer. Each test
 * builds its own peer and writer. Short waits from fast_settings keep the time-out paths quick.
 */
#include "net/net_writer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/loopback_test_util.h"
#include "net/net_reader.h"

namespace {

// Short waits let the retry and time-out cases finish in milliseconds. With retry_wait at 20 ms,
// the refused-connection test expects at least 60 ms.
NetSettings fast_settings() {
  NetSettings s;
  s.retry_wait = std::chrono::milliseconds(20);
  s.write_wait = std::chrono::milliseconds(5);
  s.recv_timeout = std::chrono::milliseconds(200);
  return s;
}

// Receives exactly `n` bytes from the peer's connection, or fewer on failure.
std::string receive(LoopbackPeer& peer, size_t n) {
  // One read may return fewer bytes than asked for, so this loops. Each request is capped at the
  // bytes still missing, so nothing after the n-th byte is taken. A time-out or EOF (k <= 0) ends
  // the loop with a short string, which makes the caller's comparison fail instead of hanging.
  std::string got;
  char buf[4096];
  std::string err;
  while (got.size() < n) {
    int k = net_rd_getbuf(*peer.listener, std::span<char>(buf, std::min(sizeof buf, n - got.size())), err);
    if (k <= 0) break;
    got.append(buf, static_cast<size_t>(k));
  }
  return got;
}

struct PortCase {
  int outrange;
  int busy;      // how many ports from outport on are in use
  int expected;  // offset of the local port from outport, or -1 for a failed open
};

TEST(NetWriter, SourcePortRangeSkipsPortsInUse) {
  // Traced: {3, 2, 2} has the first two of three ports busy, so the open lands on the third,
  // offset 2. {3, 3, -1} has all three busy, so bind fails. {1, 1, -1} and {0, 1, -1} fail as soon
  // as the first port is busy.
  const PortCase cases[] = {{3, 2, 2}, {3, 3, -1}, {3, 0, 0}, {1, 0, 0}, {1, 1, -1}, {0, 1, -1}};
  LoopbackPeer peer;
  ASSERT_TRUE(peer.listener) << peer.err;
  for (const PortCase& c : cases) {
    std::vector<UniqueFd> held;
    int base = hold_free_ports(3, held);
    ASSERT_GT(base, 0);
    // Erases from index 2 down to `busy`, so the indices stay valid. With busy 2 only held[2] is
    // released; with busy 0 all three are.
    for (int i = 2; i >= c.busy; --i) held.erase(held.begin() + i);  // free the ports not in use
    NetSettings s = fast_settings();
    s.outport = base;
    s.outrange = c.outrange;
    std::string err;
    auto w = net_wr_open("127.0.0.1", peer.port(), "127.0.0.1", s, err);
    if (c.expected < 0) {
      EXPECT_FALSE(w) << "outrange " << c.outrange << " busy " << c.busy;
      EXPECT_EQ("Cannot bind socket: Address already in use", err);
    } else {
      ASSERT_TRUE(w) << err;
      EXPECT_EQ(base + c.expected, w->local_port) << "outrange " << c.outrange << " busy " << c.busy;
      // Takes each successful connection before the next case opens another.
      ASSERT_TRUE(peer.accept()) << peer.err;
    }
  }
}

// No outport is set here, so the unresolvable local host is ignored and the system picks the port.
// With outport 40000 the same name must be resolved, and the open fails with the resolver's
// message.
TEST(NetWriter, LocalHostIsResolvedOnlyForASourcePort) {
  LoopbackPeer peer;
  ASSERT_TRUE(peer.listener) << peer.err;
  NetSettings s = fast_settings();
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "no-such-host.invalid", s, err);
  ASSERT_TRUE(w) << err;
  EXPECT_GT(w->local_port, 0);

  s.outport = 40000;
  w = net_wr_open("127.0.0.1", peer.port(), "no-such-host.invalid", s, err);
  EXPECT_FALSE(w);
  EXPECT_EQ("Cannot get host address for no-such-host.invalid", err);
}

// Connecting to a port that is bound but not listening is refused on every attempt, so the open
// retries and then reports the server as not running.
TEST(NetWriter, RefusedConnectionIsRetriedThenReported) {
  UniqueFd closed = bind_loopback(0);  // bound but not listening: connections are refused
  ASSERT_TRUE(closed);
  NetSettings s = fast_settings();
  std::string err;
  auto start = std::chrono::steady_clock::now();
  auto w = net_wr_open("127.0.0.1", bound_port(closed.get()), "", s, err);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(w);
  EXPECT_EQ("Server on 127.0.0.1 not running", err);
  EXPECT_GE(took, 3 * s.retry_wait);  // four attempts, three waits between them
}

// Each case fails on the host text, so port 2539 is never connected to. "localhost" is a name, not
// dotted digits, so it is rejected rather than resolved.
TEST(NetWriter, RejectsMissingOrNonNumericHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "No host address supplied"},
      {"localhost", "Invalid host IP localhost"},
      {"1.2.3", "Invalid host IP 1.2.3"},
  };
  for (const auto& [host, message] : cases) {
    std::string err;
    EXPECT_FALSE(net_wr_open(host, 2539, "", fast_settings(), err));
    EXPECT_EQ(message, err);
  }
}

// Traced: maxbuf 100 is raised to 1,024. maxbuf 8,000 wins over sndbuf 4,096. With maxbuf 0,
// sndbuf 200 is raised to 1,024 and 100,000 is cut to 16,384. A negative maxbuf counts as unset.
TEST(NetWriter, ChunkStaysWithinItsBuffer) {
  const struct {
    int sndbuf, maxbuf, chunk;
  } cases[] = {
      {16384, 100, 1024}, {16384, 2000, 2000}, {16384, 20000, 16384}, {4096, 8000, 8000},
      {4096, 0, 4096},    {200, 0, 1024},      {100000, 0, 16384},    {100000, -1, 16384},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.chunk, net_wr_chunk(c.sndbuf, c.maxbuf)) << c.sndbuf << " " << c.maxbuf;
  }
}

// With a 1,024-byte chunk, 2,500 bytes put into an empty buffer go out as two whole chunks (2,048
// bytes), and 452 stay buffered until the flush.
TEST(NetWriter, SendsWholeChunksAndTheRestOnFlush) {
  LoopbackPeer peer(fast_settings());
  ASSERT_TRUE(peer.listener) << peer.err;
  NetSettings s = fast_settings();
  s.maxbuf = 100;  // chunk 1,024
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "", s, err);
  ASSERT_TRUE(w) << err;
  ASSERT_EQ(1024, w->chunk);
  ASSERT_TRUE(peer.accept()) << peer.err;

  std::string data;
  // A repeating alphabet makes lost, doubled or reordered bytes show in the comparisons.
  for (int i = 0; i < 2500; ++i) data += static_cast<char>('a' + i % 26);
  ASSERT_EQ(0, net_wr_putbuf(*w, data, err)) << err;
  EXPECT_EQ(452, w->count);
  EXPECT_EQ(data.substr(0, 2048), receive(peer, 2048));
  char more[16];
  // The peer's read times out after 200 ms, which shows the 452 buffered bytes were not sent
  // before the flush.
  EXPECT_EQ(-1, net_rd_getbuf(*peer.listener, more, err));  // nothing else was sent
  EXPECT_EQ("Select on socket " + std::to_string(peer.sock()) + " timed out", err);

  ASSERT_EQ(0, net_wr_flush(*w, err)) << err;
  EXPECT_EQ(0, w->count);
  EXPECT_EQ(data.substr(2048), receive(peer, 452));
}

// A line of exactly one chunk leaves the buffer empty. The 9-byte "key=value" stays buffered until
// close flushes it.
TEST(NetWriter, PutlineOfOneChunkSendsItAndEmptiesTheBuffer) {
  LoopbackPeer peer(fast_settings());
  ASSERT_TRUE(peer.listener) << peer.err;
  NetSettings s = fast_settings();
  s.maxbuf = 1024;
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "", s, err);
  ASSERT_TRUE(w) << err;
  ASSERT_TRUE(peer.accept()) << peer.err;
  std::string line(1024, 'x');
  ASSERT_EQ(0, net_wr_putline(*w, line, err)) << err;
  EXPECT_EQ(0, w->count);
  EXPECT_EQ(line, receive(peer, 1024));

  ASSERT_EQ(0, net_wr_putpair(*w, "key", "value", err)) << err;
  ASSERT_EQ(0, net_wr_close(std::move(w), err)) << err;
  EXPECT_EQ("key=value", receive(peer, 9));
}

// The peer never reads, and both kernel buffers are shrunk to 4,096 bytes, so sending stalls after
// a few blocks. The 4,096-block cap ends the loop even if it never does.
TEST(NetWriter, SendGivesUpAfterThirtyWaits) {
  LoopbackPeer peer;
  ASSERT_TRUE(peer.listener) << peer.err;
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "", fast_settings(), err);
  ASSERT_TRUE(w) << err;
  ASSERT_TRUE(peer.accept()) << peer.err;  // the peer never reads
  int small = 4096;
  ::setsockopt(w->sock.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(peer.sock(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string block(16384, 'z');
  int rc = 0;
  for (int i = 0; i < 4096 && rc == 0; ++i) rc = net_wr_putbuf(*w, block, err);
  EXPECT_EQ(-1, rc);
  EXPECT_EQ("Timed out 30 times", err);
}

// Closing the peer's end makes later sends fail. Early blocks can still be queued before the reset
// arrives, hence up to 100 tries. Only the message's prefix is compared, since the system text
// after it varies.
TEST(NetWriter, LostPeerFailsTheSendWithoutSignal) {
  LoopbackPeer peer;
  ASSERT_TRUE(peer.listener) << peer.err;
  std::string err;
  auto w = net_wr_open("127.0.0.1", peer.port(), "", fast_settings(), err);
  ASSERT_TRUE(w) << err;
  ASSERT_TRUE(peer.accept()) << peer.err;
  peer.listener->sock.reset();
  std::string block(16384, 'z');
  int rc = 0;
  for (int i = 0; i < 100 && rc == 0; ++i) rc = net_wr_putbuf(*w, block, err);
  EXPECT_EQ(-1, rc);
  EXPECT_EQ(0u, err.rfind("Send error on socket " + std::to_string(w->sock.get()) + ": ", 0)) << err;
}

}  // namespace
