// The loopback peer and the bare socket cycle that the transport and exchange
// benchmarks measure themselves against.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "net/unique_fd.h"

inline sockaddr_in bench_loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Reads from sock until end_tag has arrived or the stream ends.
inline std::string bench_read_document(int sock, std::string_view end_tag) {
  std::string got;
  char buf[4096];
  while (got.find(end_tag) == std::string::npos) {
    ssize_t n = ::recv(sock, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// One connect / send / receive / close cycle of request over bare socket
// calls; true when the answer held end_tag.
inline bool bench_bare_cycle(int port, const std::string& request, std::string_view end_tag) {
  UniqueFd sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a = bench_loopback(port);
  if (::connect(sock.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) return false;
  if (::send(sock.get(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    return false;
  }
  return bench_read_document(sock.get(), end_tag).find(end_tag) != std::string::npos;
}

// A peer thread that reads each connection's request up to end_tag, answers
// with response and closes; it keeps the first request it was sent.
class LoopbackPeer {
 public:
  LoopbackPeer(std::string response, std::string end_tag)
      : listen_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
        response_(std::move(response)),
        end_tag_(std::move(end_tag)) {
    int on = 1;
    ::setsockopt(listen_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = bench_loopback(0);
    socklen_t len = sizeof a;
    ::bind(listen_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(listen_.get(), reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(listen_.get(), 64);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackPeer() {
    stop_ = true;
    UniqueFd wake(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a = bench_loopback(port_);
    ::connect(wake.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    thread_.join();
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return port_; }
  std::string first_request() {
    std::lock_guard lock(mu_);
    return first_;
  }

 private:
  void serve() {
    while (!stop_) {
      UniqueFd conn(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!conn || stop_) continue;
      std::string got = bench_read_document(conn.get(), end_tag_);
      {
        std::lock_guard lock(mu_);
        if (first_.empty()) first_ = std::move(got);
      }
      ::send(conn.get(), response_.data(), response_.size(), MSG_NOSIGNAL);
    }
  }

  UniqueFd listen_;
  std::string response_;
  std::string end_tag_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string first_;
  std::thread thread_;
};
