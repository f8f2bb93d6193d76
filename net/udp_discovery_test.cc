/*
 * Exercises udp_broadcast against a UdpResponder on the loopback address. Each Discovery object
 * runs one broadcast in its constructor, records every answer through the callback, and measures
 * the elapsed time. Tests then check the return code, the error and notice texts, what the peer
 * received, and how long the collection lasted.
 */
#include "net/udp_discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/udp_test_util.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Answer {
  std::string address;
  std::string host;
  std::string data;
};

// Runs one discovery against 127.0.0.1:port and records every answer.
struct Discovery {
  std::vector<Answer> answers;
  // The "stale" values and rc -2 prove that udp_broadcast itself cleared or set each output.
  std::string err = "stale";
  std::string notice = "stale";
  int rc = -2;
  Clock::duration took{};

  Discovery(std::string_view payload, int port, std::chrono::milliseconds quiet,
      std::string_view address = "127.0.0.1") {
    const Clock::time_point start = Clock::now();
    rc = udp_broadcast(std::span<const char>(payload.data(), payload.size()), address, port, quiet, {},
                       [this](std::string_view a, std::string_view h, std::span<const char> d) {
                         answers.push_back({std::string(a), std::string(h), std::string(d.data(), d.size())});
                       },
                       err, notice);
    took = Clock::now() - start;
  }
};

TEST(UdpDiscovery, AnswersKeepTheCollectionGoingUntilAQuietPeriod) {
  UdpResponder peer({{0ms, "first:6.1"}, {250ms, std::string("second\0tail", 11)}});
  // The literal converts to string_view by its zero byte, so only five bytes are sent, as the
  // check on peer.received() confirms.
  Discovery run("alice\0", peer.port(), 400ms);
  EXPECT_EQ(0, run.rc);
  EXPECT_EQ("", run.err);
  EXPECT_EQ("", run.notice);
  EXPECT_EQ("alice", peer.received());
  ASSERT_EQ(2u, run.answers.size());
  EXPECT_EQ("127.0.0.1", run.answers[0].address);
  EXPECT_FALSE(run.answers[0].host.empty());
  EXPECT_EQ("first:6.1", run.answers[0].data);
  // Embedded zero bytes in an answer are handed on intact.
  EXPECT_EQ(std::string("second\0tail", 11), run.answers[1].data);
  // The second answer came after 250 ms, then 400 ms passed without one.
  EXPECT_GE(run.took, 650ms);
  // The upper bound catches a collection that went on waiting well past the quiet period.
  EXPECT_LT(run.took, 3s);
}

TEST(UdpDiscovery, PayloadDefaultsAndLimit) {
  {
    UdpResponder peer({});
    Discovery run("", peer.port(), 50ms);
    EXPECT_EQ(std::string("this is a test\0", 15), std::string(peer.received()));
  }
  {
    UdpResponder peer({});
    // The explicit length keeps the leading zero byte, so the default payload replaces this one.
    Discovery run(std::string_view("\0ignored", 8), peer.port(), 50ms);
    EXPECT_EQ(std::string("this is a test\0", 15), std::string(peer.received()));
  }
  {
    const std::string big(300, 'x');
    UdpResponder peer({});
    Discovery run(big, peer.port(), 50ms);
    // 300 bytes are cut to the first UDP_DATAGRAM_MAX bytes.
    EXPECT_EQ(big.substr(0, UDP_DATAGRAM_MAX), peer.received());
  }
}

TEST(UdpDiscovery, NoAnswerIsAnEmptySuccess) {
  UdpResponder peer({});
  Discovery run("bob", peer.port(), 200ms);
  EXPECT_EQ(0, run.rc);
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(run.answers.empty());
  // With no answer, the call still lasts at least one quiet period.
  EXPECT_GE(run.took, 200ms);
}

TEST(UdpDiscovery, AnEmptyAnswerEndsTheCollectionWithANotice) {
  // The empty answer at 20 ms ends the collection, so "late" is never handed on.
  UdpResponder peer({{0ms, "one"}, {20ms, ""}, {20ms, "late"}});
  Discovery run("bob", peer.port(), 1s);
  EXPECT_EQ(0, run.rc);
  EXPECT_EQ("", run.err);
  EXPECT_EQ("read error: ", run.notice);
  ASSERT_EQ(1u, run.answers.size());
  EXPECT_EQ("one", run.answers[0].data);
}

TEST(UdpDiscovery, UnknownHostFailsBeforeSending) {
  // The lookup fails before sending, so port 1 is never used, and rc is still 0.
  Discovery run("bob", 1, 50ms, "no-such-host.invalid");
  EXPECT_EQ(0, run.rc);
  EXPECT_EQ("Invalid hostname no-such-host.invalid", run.err);
  EXPECT_TRUE(run.answers.empty());
}

}  // namespace
