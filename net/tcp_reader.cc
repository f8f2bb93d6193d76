/*
 * Socket-level reading plus the server role. tcp_rd_init makes a listening socket, tcp_rd_ready
 * waits for a connection, tcp_rd_open accepts it, and tcp_rd_recv reads with a time-out.
 * tcp_rd_close and tcp_rd_end close the connection and the listener with a 10-second linger. Every
 * failure formats its message into `err` and is traced on the read side.
 */
#include "net/tcp_reader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/tcp_trace.h"
#include "net/tcp_util.h"

namespace {

constexpr int kLingerSeconds = 10;
constexpr int kBacklog = 5;

void trace_fail(const char* op, const std::string& err) {
  tcp_trace(TraceSide::read, std::string(op) + ": " + err);
}

// Linger on for 10 seconds makes close wait up to that long for queued data to be delivered. A
// failed setsockopt is ignored, and the close still happens.
int close_lingering(int fd) {
  linger lg{1, kLingerSeconds};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  // Linux releases the descriptor even when close() is interrupted, so it is
  // never repeated: a second close could hit a descriptor opened meanwhile.
  if (::close(fd) < 0 && errno != EINTR) return -1;
  return 0;
}

// Polls `sock` for input. Returns poll's result; an invalid descriptor is a
// failure with EBADF.
int wait_readable(int sock, int timeout_ms) {
  // poll reports a bad descriptor as ready with POLLNVAL, so that case becomes an EBADF failure
  // instead.
  pollfd pfd{sock, POLLIN, 0};
  int n = ::poll(&pfd, 1, timeout_ms);
  if (n > 0 && (pfd.revents & POLLNVAL) != 0) {
    errno = EBADF;
    return -1;
  }
  return n;
}

}  // namespace

int tcp_rd_recv(int sock, std::span<char> bytes, std::chrono::milliseconds timeout, std::string& err) {
  // Bytes already waiting are taken at once; the wait is only for bytes still
  // to come, so a long response costs one system call per piece, not two.
  ssize_t got = -1;
  // A negative descriptor skips the recv and is treated below as EBADF, giving "Select error on
  // socket -1: ...".
  if (sock >= 0) {
    do {
      got = ::recv(sock, bytes.data(), bytes.size(), MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
  }
  // Only an empty queue (EAGAIN/EWOULDBLOCK) or a bad descriptor leads to waiting. Any other recv
  // error goes straight to the failure below.
  if (got < 0 && (sock < 0 || errno == EAGAIN || errno == EWOULDBLOCK)) {
    int n;
    do {
      // After EINTR the poll restarts with the whole timeout, not the time left.
      n = sock < 0 ? (errno = EBADF, -1) : wait_readable(sock, static_cast<int>(timeout.count()));
    } while (n < 0 && errno == EINTR);
    if (n == 0) return tcp_rd_expired(sock, err);
    if (n < 0) {
      err = tcp_fmt("Select error on socket %d: %s", sock, tcp_sys_errstr().c_str());
      trace_fail("recv", err);
      return -1;
    }
    // Data is known to be ready, so this blocking recv returns without waiting.
    do {
      got = ::recv(sock, bytes.data(), bytes.size(), 0);
    } while (got < 0 && errno == EINTR);
  }
  if (got < 0) {
    err = tcp_fmt("Recv error on socket %d: %s", sock, tcp_sys_errstr().c_str());
    trace_fail("recv", err);
    return -1;
  }
  if (tcp_trace_level(TraceSide::read) > 0) tcp_trace(TraceSide::read, tcp_fmt("recv %zd bytes", got));
  // EOF returns 0 yet still sets `err`, so callers can report it.
  if (got == 0) {
    err = tcp_fmt("EOF from recv on socket %d", sock);
    return 0;
  }
  tcp_trace_data(TraceSide::read, bytes.first(static_cast<size_t>(got)));
  return static_cast<int>(got);
}

int tcp_rd_expired(int sock, std::string& err) {
  err = tcp_fmt("Select on socket %d timed out", sock);
  trace_fail("recv", err);
  return -1;
}

int tcp_rd_buflen(int sock, std::string& err) {
  int size = 0;
  socklen_t len = sizeof size;
  if (::getsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, &len) < 0) {
    err = tcp_fmt("Cannot get recv buflen for socket %d: %s", sock, tcp_sys_errstr().c_str());
    trace_fail("buflen", err);
    return -1;
  }
  return size;
}

// Releasing first keeps the UniqueFd from closing the descriptor a second time. The descriptor is
// gone after this call whether or not close reports an error.
int tcp_rd_close(UniqueFd sock, std::string& err) {
  int fd = sock.release();
  if (close_lingering(fd) < 0) {
    err = tcp_fmt("Cannot close socket %d: %s", fd, tcp_sys_errstr().c_str());
    trace_fail("close", err);
    return -1;
  }
  tcp_trace(TraceSide::read, "close");
  return 0;
}

UniqueFd tcp_rd_init(int port, int& actual_port, std::string& err) {
  // Returning an empty UniqueFd below lets `sock` close the descriptor on each failure path.
  UniqueFd sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock) {
    err = "Cannot open socket: " + tcp_sys_errstr();
    trace_fail("init", err);
    return {};
  }
  int on = 1;
  ::setsockopt(sock.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Linger off here, so the listener closes at once unless tcp_rd_end turns linger on.
  linger off{0, 0};
  ::setsockopt(sock.get(), SOL_SOCKET, SO_LINGER, &off, sizeof off);

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(static_cast<uint16_t>(port > 0 ? port : 0));
  // A port above 65535 would wrap in the 16-bit cast (65536 becomes 0, a system-chosen port), so
  // it is refused with EINVAL before bind.
  int rc = port > 65535 ? (errno = EINVAL, -1) : ::bind(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc < 0) {
    err = tcp_fmt("Cannot bind socket %d to port %d: %s", sock.get(), port, tcp_sys_errstr().c_str());
    trace_fail("init", err);
    return {};
  }
  socklen_t len = sizeof addr;
  // getsockname reports the port the system picked when `port` was 0 or negative.
  if (::getsockname(sock.get(), reinterpret_cast<sockaddr*>(&addr), &len) < 0) {
    err = tcp_fmt("Cannot get name for socket %d: %s", sock.get(), tcp_sys_errstr().c_str());
    trace_fail("init", err);
    return {};
  }
  actual_port = ntohs(addr.sin_port);
  if (::listen(sock.get(), kBacklog) < 0) {
    err = tcp_fmt("Cannot listen on socket %d: %s", sock.get(), tcp_sys_errstr().c_str());
    trace_fail("init", err);
    return {};
  }
  tcp_trace(TraceSide::read, tcp_fmt("init: socket %d port %d", sock.get(), actual_port));
  return sock;
}

int tcp_rd_end(UniqueFd sock, std::string& err) {
  int fd = sock.release();
  if (close_lingering(fd) < 0) {
    err = tcp_fmt("Cannot close main socket %d: %s", fd, tcp_sys_errstr().c_str());
    trace_fail("deinit", err);
    return -1;
  }
  tcp_trace(TraceSide::read, "deinit");
  return 0;
}

int tcp_rd_ready(int sock, int timeout_s, std::string& err) {
  if (tcp_trace_level(TraceSide::read) > 3) tcp_trace(TraceSide::read, tcp_fmt("tcp_ready: checking %d", sock));
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so after EINTR the poll waits only for what is left. For example,
  // with timeout_s 5 and an interruption after 2 s, the next wait is about 3,000 ms. A negative
  // timeout_s polls with -1, without limit.
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
  int n;
  for (;;) {
    int wait_ms = -1;
    if (timeout_s >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    n = sock < 0 ? (errno = EBADF, -1) : wait_readable(sock, wait_ms);
    if (n >= 0 || errno != EINTR) break;
  }
  if (n < 0) {
    err = tcp_fmt("Select error on socket %d: %s", sock, tcp_sys_errstr().c_str());
    trace_fail("ready", err);
    return -1;
  }
  return n > 0 ? 1 : 0;
}

UniqueFd tcp_rd_open(int sock, std::string& peer_ip, int& peer_port, std::string& err) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd;
  do {
    // accept4 overwrites `len`, so it is reset before each attempt.
    len = sizeof peer;
    fd = ::accept4(sock, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = tcp_fmt("Accept error on socket %d: %s", sock, tcp_sys_errstr().c_str());
    trace_fail("open", err);
    return {};
  }
  // The listener from tcp_rd_init is IPv4, so the peer is read as sockaddr_in.
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  peer_ip = text;
  peer_port = ntohs(peer.sin_port);
  tcp_trace(TraceSide::read, tcp_fmt("accept IP %s port %d", peer_ip.c_str(), peer_port));
  return UniqueFd(fd);
}
