#include "net/tcp_writer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/tcp_trace.h"
#include "net/tcp_util.h"

namespace {

constexpr int kMoreTries = 3;  // retries after ENOSR and after a refused connect

int fail(std::string& err, std::string message) {
  err = std::move(message);
  tcp_trace(TraceSide::write, "open: " + err);
  return -1;
}

// After an interrupted connect the connection goes on in the background: wait
// for it to finish and return its outcome as connect() would (0, or -1 with errno).
int finish_connect(int sock) {
  pollfd pfd{sock, POLLOUT, 0};
  int n;
  do {
    n = ::poll(&pfd, 1, -1);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  int so_error = 0;
  socklen_t len = sizeof so_error;
  if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &so_error, &len) < 0) return -1;
  if (so_error == 0) return 0;
  errno = so_error;
  return -1;
}

// Binds `sock` to local_ip and the first free port of the range.
bool bind_source_port(int sock, const std::string& local_ip, const NetSettings& s) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  if (::inet_pton(AF_INET, local_ip.c_str(), &local.sin_addr) != 1) {
    errno = EINVAL;
    return false;
  }
  int attempts = s.outrange < 2 ? 1 : s.outrange;
  for (int i = 0; i < attempts; ++i) {
    long port = static_cast<long>(s.outport) + i;
    if (port > 65535) {
      errno = EADDRINUSE;
      return false;
    }
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) return true;
    if (errno != EADDRINUSE) return false;
  }
  return false;
}

}  // namespace

UniqueFd tcp_wr_open(const std::string& host_ip, int port, const std::string& local_ip,
                     const NetSettings& settings, int& local_port, std::string& err) {
  if (host_ip.empty()) {
    errno = EINVAL;
    fail(err, "No host address supplied");
    return {};
  }
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host_ip.c_str(), &remote.sin_addr) != 1) {
    errno = EINVAL;
    fail(err, tcp_fmt("Invalid host IP %s", host_ip.c_str()));
    return {};
  }

  UniqueFd sock;
  for (int attempt = 0;; ++attempt) {
    sock.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (sock) break;
    if (errno != ENOSR || attempt == kMoreTries) {
      fail(err, "Cannot open socket: " + tcp_sys_errstr());
      return {};
    }
    tcp_sleep(settings.retry_wait);
  }

  if (!local_ip.empty() && settings.outport >= 1 && !bind_source_port(sock.get(), local_ip, settings)) {
    fail(err, "Cannot bind socket: " + tcp_sys_errstr());
    return {};
  }

  for (int attempt = 0;; ++attempt) {
    int rc = ::connect(sock.get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    if (rc < 0 && errno == EINTR) rc = finish_connect(sock.get());
    if (rc == 0) break;
    if (errno != ECONNREFUSED) {
      fail(err, tcp_fmt("Connect error to host %s: %s", host_ip.c_str(), tcp_sys_errstr().c_str()));
      return {};
    }
    if (attempt == kMoreTries) {
      fail(err, tcp_fmt("Server on %s not running", host_ip.c_str()));
      return {};
    }
    tcp_sleep(settings.retry_wait);
  }

  sockaddr_in local{};
  socklen_t len = sizeof local;
  int rc;
  do {
    rc = ::getsockname(sock.get(), reinterpret_cast<sockaddr*>(&local), &len);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    fail(err, "Cannot get sockname: " + tcp_sys_errstr());
    return {};
  }
  local_port = ntohs(local.sin_port);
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
    int n = ::poll(&pfd, 1, static_cast<int>(settings.write_wait.count()));
    if (n == 0 || (n < 0 && errno == EINTR)) {
      if (n == 0) tcp_trace(TraceSide::write, tcp_fmt("Select on socket %d timed out", sock));
      if (++waits >= settings.write_waits) {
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
