// Loopback helpers for the transport's tests: a listening peer and blocks of
// ports held busy.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/net_reader.h"
#include "net/unique_fd.h"

// A socket bound to 127.0.0.1:port (no listen), or an empty one when the port
// is taken. A bound socket that does not listen refuses connections.
inline UniqueFd bind_loopback(int port) {
  UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) return {};
  return s;
}

// The port a socket is bound to.
inline int bound_port(int sock) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Finds `n` consecutive free ports between 20000 and 32000 (below the range
// the system hands out for outgoing connections) and keeps them busy in
// `held`. Returns the first port, or -1.
inline int hold_free_ports(int n, std::vector<UniqueFd>& held) {
  static std::minstd_rand pick(std::random_device{}());
  for (int tries = 0; tries < 200; ++tries) {
    int base = 20000 + static_cast<int>(pick() % 12000);
    held.clear();
    for (int i = 0; i < n; ++i) {
      UniqueFd s = bind_loopback(base + i);
      if (!s) break;
      held.push_back(std::move(s));
    }
    if (static_cast<int>(held.size()) == n) return base;
  }
  return -1;
}

// A peer listening on a port of the system's choice.
struct LoopbackPeer {
  std::unique_ptr<NetReader> listener;
  std::string err;

  explicit LoopbackPeer(const NetSettings& settings = {}) { listener = net_rd_init(0, 5, settings, err); }
  int port() const { return listener->port; }

  // Accepts one connection into the listener's reader.
  bool accept() { return net_rd_open(*listener, nullptr, err) == 0; }
  int sock() const { return listener->sock.get(); }
};
