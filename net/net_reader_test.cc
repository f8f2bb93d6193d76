/*
 * The reader is tested over loopback. `Connection` opens a writer to a LoopbackPeer, moves the
 * writer's socket into a reader, and has the peer send fixed data. With `close` set, the peer also
 * closes its side, so reads end with end of stream. A 100 ms receive time-out keeps the cases with
 * a silent peer short.
 */
#include "net/net_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "net/loopback_test_util.h"
#include "net/net_addr.h"
#include "net/net_writer.h"

namespace {

NetSettings fast_settings() {
  NetSettings s;
  s.recv_timeout = std::chrono::milliseconds(100);
  return s;
}

// A reader connected to a peer that has already sent `data` (and closed its
// side when `close` is set).
struct Connection {
  LoopbackPeer peer;
  std::unique_ptr<NetReader> reader;
  std::string err;

  Connection(const std::string& data, bool close) {
    // The writer serves only to open the connection; its socket is then taken with net_wr_free and
    // read through the reader.
    auto w = net_wr_open("127.0.0.1", peer.port(), "", fast_settings(), err);
    if (!w || !peer.accept()) return;
    reader = net_rd_make(fast_settings(), err);
    int local_port = w->local_port;
    net_rd_attach(*reader, net_wr_free(std::move(w)), local_port);
    ::send(peer.sock(), data.data(), data.size(), 0);
    // Resetting the peer's accepted socket closes it, so the reader meets end of stream after the
    // data.
    if (close) peer.listener->sock.reset();
  }
};

// With size 3, each call returns at most 2 characters: "on", "e\n", "tw", "o\n", "th", "re", then
// "e" with -1 at the end of the stream. With size 5, "thre" fills the 4 places and "e" comes last.
TEST(NetReader, GetlineSplitsAtLineFeedsAndSize) {
  const struct {
    size_t size;
    std::vector<std::string> lines;  // the last one comes with -1 at the end of the stream
  } cases[] = {
      {100, {"one\n", "two\n", "three"}},
      {3, {"on", "e\n", "tw", "o\n", "th", "re", "e"}},
      {5, {"one\n", "two\n", "thre", "e"}},
  };
  for (const auto& c : cases) {
    Connection conn("one\ntwo\nthree", true);
    ASSERT_TRUE(conn.reader) << conn.err;
    std::string line;
    std::string err;
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) {
      EXPECT_EQ(0, net_rd_getline(*conn.reader, line, c.size, err)) << err;
      EXPECT_EQ(c.lines[i], line) << "size " << c.size;
    }
    EXPECT_EQ(-1, net_rd_getline(*conn.reader, line, c.size, err));
    EXPECT_EQ(c.lines.back(), line) << "size " << c.size;
    EXPECT_EQ("EOF from recv on socket " + std::to_string(conn.reader->sock.get()), err);
  }
}

// The line read pulls "head\nbody" into the buffer in one refill. net_rd_getbuf then returns the
// buffered "body" without a receive.
TEST(NetReader, GetbufHandsOutBufferedBytesFirst) {
  Connection conn("head\nbody", true);
  ASSERT_TRUE(conn.reader) << conn.err;
  std::string line;
  std::string err;
  ASSERT_EQ(0, net_rd_getline(*conn.reader, line, 100, err)) << err;
  char buf[64];
  int n = net_rd_getbuf(*conn.reader, buf, err);
  EXPECT_EQ("body", std::string(buf, n > 0 ? n : 0));
}

TEST(NetReader, GetbufReportsEndOfStream) {
  Connection conn("", true);
  ASSERT_TRUE(conn.reader) << conn.err;
  char buf[64];
  std::string err;
  EXPECT_EQ(0, net_rd_getbuf(*conn.reader, buf, err));
  EXPECT_EQ("EOF from recv on socket " + std::to_string(conn.reader->sock.get()), err);
}

// The peer stays open but sends nothing, so the 100 ms receive time-out gives -1.
TEST(NetReader, GetbufTimesOutOnASilentPeer) {
  Connection conn("", false);
  ASSERT_TRUE(conn.reader) << conn.err;
  char buf[64];
  std::string err;
  EXPECT_EQ(-1, net_rd_getbuf(*conn.reader, buf, err));
  EXPECT_EQ("Select on socket " + std::to_string(conn.reader->sock.get()) + " timed out", err);
}

// Ten bytes are waiting but only 4 are asked for. The close must then leave the reader without a
// socket.
TEST(NetReader, GetbufReceivesAtMostTheBufferSize) {
  Connection conn("0123456789", true);
  ASSERT_TRUE(conn.reader) << conn.err;
  char buf[4];
  std::string err;
  ASSERT_EQ(4, net_rd_getbuf(*conn.reader, buf, err)) << err;
  EXPECT_EQ("0123", std::string(buf, 4));
  EXPECT_EQ(0, net_rd_close(*conn.reader, err)) << err;
  EXPECT_FALSE(conn.reader->sock);
}

TEST(NetReader, ServerRoleWaitsAcceptsAndRecordsThePeer) {
  std::string err;
  auto server = net_rd_init(0, 0, fast_settings(), err);
  ASSERT_TRUE(server) << err;
  EXPECT_GT(server->port, 0);
  // With a time-out of 0 seconds and nobody connected, the readiness check returns 0 at once.
  EXPECT_EQ(0, net_rd_ready(*server, err));  // nobody has connected yet

  auto w = net_wr_open("127.0.0.1", server->port, "", fast_settings(), err);
  ASSERT_TRUE(w) << err;
  // A time-out of 5 seconds allows for the connection still being in progress.
  server->timeout = 5;
  ASSERT_EQ(1, net_rd_ready(*server, err)) << err;
  std::string peer;
  ASSERT_EQ(0, net_rd_open(*server, &peer, err)) << err;
  EXPECT_EQ("127.0.0.1", peer);
  EXPECT_EQ("127.0.0.1", server->peer);
  EXPECT_GE(server->chunk, 1024);
  EXPECT_LE(server->chunk, 16384);

  // The server answers on the accepted connection with a writer of its own.
  ASSERT_EQ(0, net_wr_putline(*w, "ping\n", err));
  ASSERT_EQ(0, net_wr_flush(*w, err));
  std::string line;
  ASSERT_EQ(0, net_rd_getline(*server, line, 100, err)) << err;
  EXPECT_EQ("ping\n", line);
  // The accepted socket moves to a writer. The server keeps only its listening socket, which
  // net_rd_end closes below.
  auto answer = net_wr_init(net_rd_release(*server), server->port, 0, fast_settings(), err);
  ASSERT_TRUE(answer) << err;
  ASSERT_EQ(0, net_wr_putline(*answer, "pong\n", err));
  ASSERT_EQ(0, net_wr_close(std::move(answer), err)) << err;

  auto client = net_rd_make(fast_settings(), err);
  // The client reads the answer on the socket its writer opened.
  net_rd_attach(*client, net_wr_free(std::move(w)), 0);
  ASSERT_EQ(0, net_rd_getline(*client, line, 100, err)) << err;
  EXPECT_EQ("pong\n", line);
  EXPECT_EQ(0, net_rd_close(*client, err)) << err;
  EXPECT_EQ(0, net_rd_end(std::move(server), err)) << err;
}

// The first line read leaves "second\n" in the buffer. The copy must hand it out from its copied
// buffer, on its own duplicate descriptor.
TEST(NetReader, DupeKeepsTheBufferAndSharesTheConnection) {
  Connection conn("first\nsecond\n", true);
  ASSERT_TRUE(conn.reader) << conn.err;
  std::string line;
  std::string err;
  ASSERT_EQ(0, net_rd_getline(*conn.reader, line, 100, err));
  auto copy = net_rd_dupe(*conn.reader, err);
  ASSERT_TRUE(copy) << err;
  EXPECT_NE(conn.reader->sock.get(), copy->sock.get());
  ASSERT_EQ(0, net_rd_getline(*copy, line, 100, err));
  EXPECT_EQ("second\n", line);
}

TEST(NetReader, IplistHoldsTheLoopbackInterface) {
  std::string err;
  // The reader holds no socket, so the interface list is taken through a temporary UDP socket.
  auto r = net_rd_make({}, err);
  std::vector<NetIface> list;
  ASSERT_EQ(0, net_rd_iplist(*r, list, err)) << err;
  bool loopback = false;
  for (const NetIface& i : list) loopback = loopback || i.addr == "127.0.0.1";
  EXPECT_TRUE(loopback);
}

TEST(NetAddress, DottedAddressesAreCopiedAndNamesResolved) {
  std::string out;
  std::string err;
  ASSERT_EQ(0, net_ip_address("10.1.2.3", out, err));
  EXPECT_EQ("10.1.2.3", out);
  ASSERT_EQ(0, net_ip_address("localhost", out, err)) << err;
  EXPECT_EQ("127.0.0.1", out);
  EXPECT_EQ(-1, net_ip_address("", out, err));
  EXPECT_EQ("No hostname supplied", err);
  // Names under ".invalid" are reserved never to resolve.
  EXPECT_EQ(-1, net_ip_address("no-such-host.invalid", out, err));
  EXPECT_EQ("Cannot get host address for no-such-host.invalid", err);
}

}  // namespace
