#include "net/tcp_writer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "net/tcp_addr.h"
#include "net/tcp_trace.h"
#include "net/tcp_util.h"

namespace {

constexpr int kMoreTries = 3;  // retries after ENOSR and after a refused connect

int fail(std::string& err, std::string message) {
  err = std::move(message);
  tcp_trace(TraceSide::write, "open: " + err);
  return -1;
}

bool set_blocking(int sock, bool blocking) {
  int flags = ::fcntl(sock, F_GETFL);
  if (flags < 0) return false;
  flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
  return ::fcntl(sock, F_SETFL, flags) == 0;
}

// Connects the non-blocking socket, waiting for the connection to complete
// until `until`. Returns connect()'s outcome: 0, or -1 with errno (ETIMEDOUT
// when the time ran out).
int connect_until(int sock, const sockaddr* addr, socklen_t len, NetClock::time_point until) {
  if (::connect(sock, addr, len) == 0) return 0;
  // EINPROGRESS, or EINTR: the connection goes on in the background either
  // way; wait for its outcome.
  if (errno != EINPROGRESS && errno != EINTR) return -1;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - NetClock::now()).count();
    if (left <= 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    pollfd pfd{sock, POLLOUT, 0};
    int n = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, INT32_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n > 0) break;
  }
  int so_error = 0;
  socklen_t so_len = sizeof so_error;
  if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &so_error, &so_len) < 0) return -1;
  if (so_error == 0) return 0;
  errno = so_error;
  return -1;
}

// Binds `sock` to local_ip (or to the any-address of `family` when local_ip
// is of another family) and the first free port of the range.
bool bind_source_port(int sock, int family, const std::string& local_ip, const NetSettings& s) {
  sockaddr_storage local{};
  socklen_t len = 0;
  if (!tcp_sockaddr(local_ip, 0, local, len)) {
    errno = EINVAL;
    return false;
  }
  if (local.ss_family != family) {
    local = sockaddr_storage{};
    local.ss_family = static_cast<sa_family_t>(family);
    len = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  }
  int attempts = s.outrange < 2 ? 1 : s.outrange;
  for (int i = 0; i < attempts; ++i) {
    long port = static_cast<long>(s.outport) + i;
    if (port > 65535) {
      errno = EADDRINUSE;
      return false;
    }
    const uint16_t net_port = htons(static_cast<uint16_t>(port));
    if (family == AF_INET6) {
      reinterpret_cast<sockaddr_in6*>(&local)->sin6_port = net_port;
    } else {
      reinterpret_cast<sockaddr_in*>(&local)->sin_port = net_port;
    }
    if (::bind(sock, reinterpret_cast<sockaddr*>(&local), len) == 0) return true;
    if (errno != EADDRINUSE) return false;
  }
  return false;
}

int local_port_of(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port);
}

// A new non-blocking stream socket of `family`, bound to the source port
// range when one is asked for; an empty one with `err` set.
UniqueFd new_socket(int family, const std::string& local_ip, const NetSettings& settings, std::string& err) {
  UniqueFd sock;
  for (int attempt = 0;; ++attempt) {
    sock.reset(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (sock) break;
    if (errno != ENOSR || attempt == kMoreTries) {
      fail(err, "Cannot open socket: " + tcp_sys_errstr());
      return {};
    }
    tcp_sleep(settings.retry_wait);
  }
  if (!local_ip.empty() && settings.outport >= 1 && !bind_source_port(sock.get(), family, local_ip, settings)) {
    fail(err, "Cannot bind socket: " + tcp_sys_errstr());
    return {};
  }
  return sock;
}

}  // namespace

UniqueFd tcp_wr_open(const std::string& host_ip, int port, const std::string& local_ip,
                     const NetSettings& settings, int& local_port, std::string& err) {
  if (host_ip.empty()) {
    errno = EINVAL;
    fail(err, "No host address supplied");
    return {};
  }
  sockaddr_storage remote{};
  socklen_t remote_len = 0;
  if (!tcp_sockaddr(host_ip, port, remote, remote_len)) {
    errno = EINVAL;
    fail(err, tcp_fmt("Invalid host IP %s", host_ip.c_str()));
    return {};
  }
  const int family = remote.ss_family;

  // One bound for the connection, the retries included: the connect time-out,
  // cut at the exchange's deadline.
  const NetClock::time_point until = NetClock::now() + net_wait_left(settings.connect_timeout, settings.deadline);
  UniqueFd sock;
  for (int attempt = 0;; ++attempt) {
    // A socket whose connection was refused cannot connect again: each try
    // gets a new one.
    sock = new_socket(family, local_ip, settings, err);
    if (!sock) return {};
    int rc = connect_until(sock.get(), reinterpret_cast<sockaddr*>(&remote), remote_len, until);
    if (rc == 0) break;
    if (errno != ECONNREFUSED) {
      fail(err, tcp_fmt("Connect error to host %s: %s", host_ip.c_str(), tcp_sys_errstr().c_str()));
      return {};
    }
    if (attempt == kMoreTries) {
      fail(err, tcp_fmt("Server on %s not running", host_ip.c_str()));
      return {};
    }
    sock.reset();
    tcp_sleep(std::min<std::chrono::milliseconds>(
        settings.retry_wait, std::chrono::ceil<std::chrono::milliseconds>(until - NetClock::now())));
  }
  if (!set_blocking(sock.get(), true)) {
    fail(err, tcp_fmt("Connect error to host %s: %s", host_ip.c_str(), tcp_sys_errstr().c_str()));
    return {};
  }

  sockaddr_storage local{};
  socklen_t len = sizeof local;
  int rc;
  do {
    rc = ::getsockname(sock.get(), reinterpret_cast<sockaddr*>(&local), &len);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    fail(err, "Cannot get sockname: " + tcp_sys_errstr());
    return {};
  }
  local_port = local_port_of(local);
  if (tcp_trace_level(TraceSide::write) > 0) {
    tcp_trace(TraceSide::write, tcp_fmt("open IP %s port %d from port %d", host_ip.c_str(), port, local_port));
  }
  return sock;
}

int tcp_wr_send(int sock, std::span<const char> bytes, const NetSettings& settings, std::string& err) {
  int waits = 0;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // A fresh connection takes a small request at once: wait only when the
    // socket would block.
    ssize_t put = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put >= 0) {
      sent += static_cast<size_t>(put);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      err = tcp_fmt("Send error on socket %d: %s", sock, tcp_sys_errstr().c_str());
      tcp_trace(TraceSide::write, "send: " + err);
      return -1;
    }
    pollfd pfd{sock, POLLOUT, 0};
    const bool expired = net_expired(settings.deadline);
    int n = expired ? 0 : ::poll(&pfd, 1, static_cast<int>(net_wait_left(settings.write_wait, settings.deadline).count()));
    if (n == 0 || (n < 0 && errno == EINTR)) {
      if (n == 0) tcp_trace(TraceSide::write, tcp_fmt("Select on socket %d timed out", sock));
      if (++waits >= settings.write_waits || net_expired(settings.deadline)) {
        err = tcp_fmt("Timed out %d times", waits);
        tcp_trace(TraceSide::write, "send: " + err);
        return -1;
      }
      continue;
    }
    if (n < 0 || (pfd.revents & POLLNVAL) != 0) {
      if (n > 0) errno = EBADF;
      err = tcp_fmt("Select error on socket %d: %s", sock, tcp_sys_errstr().c_str());
      tcp_trace(TraceSide::write, "send: " + err);
      return -1;
    }
  }
  if (tcp_trace_level(TraceSide::write) > 0) tcp_trace(TraceSide::write, tcp_fmt("send %zu bytes", bytes.size()));
  tcp_trace_data(TraceSide::write, bytes);
  return 0;
}

int tcp_wr_buflen(int sock, std::string& err) {
  int size = 0;
  socklen_t len = sizeof size;
  if (::getsockopt(sock, SOL_SOCKET, SO_SNDBUF, &size, &len) < 0) {
    err = tcp_fmt("Cannot get send buflen for socket %d: %s", sock, tcp_sys_errstr().c_str());
    tcp_trace(TraceSide::write, "buflen: " + err);
    return -1;
  }
  return size;
}

int tcp_wr_close(UniqueFd sock, std::string& err) {
  int fd = sock.release();
  // Linux releases the descriptor even when close() is interrupted, so it is
  // never repeated: a second close could hit a descriptor opened meanwhile.
  if (::close(fd) < 0 && errno != EINTR) {
    err = tcp_fmt("Cannot close socket %d: %s", fd, tcp_sys_errstr().c_str());
    tcp_trace(TraceSide::write, "close: " + err);
    return -1;
  }
  tcp_trace(TraceSide::write, "close");
  return 0;
}

int tcp_wr_shut(int sock, std::string& err) {
  int rc;
  do {
    rc = ::shutdown(sock, SHUT_WR);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    err = tcp_fmt("Cannot shutdown socket %d: %s", sock, tcp_sys_errstr().c_str());
    tcp_trace(TraceSide::write, "shut: " + err);
    return -1;
  }
  tcp_trace(TraceSide::write, "shut");
  return 0;
}
