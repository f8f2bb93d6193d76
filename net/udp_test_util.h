// A discovery peer for tests: a UDP socket on 127.0.0.1 that waits for one
// datagram and answers its sender with scripted replies, each after its
// delay.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/unique_fd.h"

// Binds to an ephemeral loopback port in the constructor and serves on its own thread, so a test
// reads port(), sends one datagram there, and the destructor waits for the exchange to end.
class UdpResponder {
 public:
  struct Reply {
    std::chrono::milliseconds delay;
    std::string data;
  };

  explicit UdpResponder(std::vector<Reply> replies) : replies_(std::move(replies)) {
    sock_.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(sock_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(sock_.get(), reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      port_ = ntohs(a.sin_port);
    }
    // Started last, once port_ is settled, because serve() reads port_ to tell whether binding
    // worked.
    thread_ = std::thread([this] { serve(); });
  }
  // Joining before the members are destroyed keeps the socket open until serve() returns, which
  // takes at most the 5000 ms wait plus the reply delays.
  ~UdpResponder() { thread_.join(); }
  UdpResponder(const UdpResponder&) = delete;
  UdpResponder& operator=(const UdpResponder&) = delete;

  int port() const { return port_; }
  // The datagram received; valid once the exchange is over.
  const std::string& received() const { return received_; }

 private:
  void serve() {
    pollfd p{sock_.get(), POLLIN, 0};
    // A port of 0 means bind or getsockname failed; without a datagram the wait gives up after
    // 5000 ms.
    if (port_ == 0 || ::poll(&p, 1, 5000) != 1) return;
    char buf[1024];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(sock_.get(), buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return;
    received_.assign(buf, static_cast<std::size_t>(n));
    for (const Reply& r : replies_) {
      // Delays add up: replies of 100 ms and 50 ms go out 100 ms and 150 ms after the datagram
      // arrived.
      std::this_thread::sleep_for(r.delay);
      ::sendto(sock_.get(), r.data.data(), r.data.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }

  std::vector<Reply> replies_;
  UniqueFd sock_;
  int port_ = 0;
  std::string received_;
  std::thread thread_;
};
