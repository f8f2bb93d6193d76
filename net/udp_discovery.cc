/*
 * Sends one UDP datagram and hands every answer to a callback until a quiet period passes with
 * none. udp_broadcast normalises its arguments and opens a socket through open_socket, which sets
 * the buffer sizes and binds to the any-address on a port the system picks. It then switches on
 * broadcast, resolves the destination, sends once through send_once, and alternates wait_readable
 * with recvfrom. Failures are reported in errbuf while the return value stays 0; only a refused
 * broadcast option returns -1.
 */
#include "net/udp_discovery.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "net/tcp_addr.h"
#include "net/tcp_util.h"
#include "net/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAnyAddr = "0.0.0.0";

std::string dotted(const in_addr& a) {
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// The host name of an address, or the address text when it has none.
std::string host_of(const sockaddr_in& from, const std::string& address) {
  char host[NI_MAXHOST] = "";
  // With NI_NAMEREQD, getnameinfo fails rather than returning numeric text, so an address without
  // a name falls back to its dotted form.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&from), sizeof from, host, sizeof host, nullptr,
                    0, NI_NAMEREQD) != 0) {
    return address;
  }
  return host;
}

// A bound UDP socket with the configured buffer sizes; empty with errbuf set.
UniqueFd open_socket(const UdpSettings& settings, std::string& errbuf) {
  // The socket blocks, but recvfrom is only called after poll has reported it readable.
  UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!sock) {
    errbuf = "Cannot create socket: " + tcp_sys_errstr();
    return {};
  }
  // A size of 0 or below leaves the system's buffer size.
  if (settings.recv_bufsize > 0 &&
      ::setsockopt(sock.get(), SOL_SOCKET, SO_RCVBUF, &settings.recv_bufsize, sizeof(int)) != 0) {
    errbuf = tcp_fmt("Cannot set recv buffer size to %d: %s", settings.recv_bufsize,
                     tcp_sys_errstr().c_str());
    return {};
  }
  if (settings.send_bufsize > 0 &&
      ::setsockopt(sock.get(), SOL_SOCKET, SO_SNDBUF, &settings.send_bufsize, sizeof(int)) != 0) {
    errbuf = tcp_fmt("Cannot set send buffer size to %d: %s", settings.send_bufsize,
                     tcp_sys_errstr().c_str());
    return {};
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system choose a free port; answers come back to it.
  local.sin_port = 0;
  if (::bind(sock.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    errbuf = tcp_fmt("Cannot bind to %s: %s", kAnyAddr, tcp_sys_errstr().c_str());
    return {};
  }
  socklen_t len = sizeof local;
  if (::getsockname(sock.get(), reinterpret_cast<sockaddr*>(&local), &len) != 0) {
    errbuf = tcp_fmt("Cannot get sockname for %s: %s", kAnyAddr, tcp_sys_errstr().c_str());
    return {};
  }
  return sock;
}

// Sends the datagram once; 0, or -1 with errbuf set.
int send_once(int sock, std::span<const char> payload, const std::string& ip, int port,
              std::string& errbuf) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
  ssize_t n;
  do {
    n = ::sendto(sock, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    errbuf = tcp_fmt("Error in sendto %s.%d: %s", ip.c_str(), port, tcp_sys_errstr().c_str());
    return -1;
  }
  // Any count other than the payload size is treated as a failed send.
  if (static_cast<std::size_t>(n) != payload.size()) {
    errbuf = "Bad write";
    return -1;
  }
  return 0;
}

// Waits until the socket is readable or `quiet` has passed; an interrupted
// wait goes on for the time that is left. 1 readable, 0 quiet, -1 failed.
int wait_readable(int sock, std::chrono::milliseconds quiet, std::string& errbuf) {
  // The end point is fixed once, so retries after EINTR do not stretch the quiet period.
  const Clock::time_point deadline = Clock::now() + quiet;
  for (;;) {
    // Rounding up makes, for example, 0.4 ms left wait 1 ms instead of 0. A negative value is
    // clamped to 0, which polls once without waiting.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{sock, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (n > 0) return 1;
    if (n == 0) return 0;
    if (errno != EINTR) {
      errbuf = "Error in select: " + tcp_sys_errstr();
      return -1;
    }
  }
}

}  // namespace

int udp_broadcast(std::span<const char> payload, std::string_view address, int port,
                  std::chrono::milliseconds quiet, const UdpSettings& settings,
                  const UdpAnswerFn& on_answer, std::string& errbuf, std::string& notice) {
  // For example, "\0ignored" starts with a zero byte, so the 15-byte default (its zero byte
  // included) is sent instead.
  if (payload.empty() || payload[0] == '\0') payload = UDP_DEFAULT_PAYLOAD;
  // For example, a 300-byte payload is cut to its first 256 bytes.
  if (payload.size() > UDP_DATAGRAM_MAX) payload = payload.first(UDP_DATAGRAM_MAX);
  if (port < 1) port = UDP_DISCOVERY_PORT;
  if (quiet < std::chrono::milliseconds(1)) quiet = std::chrono::seconds(1);
  errbuf.clear();
  notice.clear();

  UniqueFd sock = open_socket(settings, errbuf);
  // The failure text is in errbuf, yet 0 is returned.
  if (!sock) return 0;
  const int on = 1;
  if (::setsockopt(sock.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    // This is the only path that returns -1.
    errbuf = "Cannot set broadcast option";
    return -1;
  }

  std::string ip;
  if (address.empty()) {
    ip = UDP_BROADCAST_ADDR;
  } else {
    std::string ignored;
    // A nonzero result fails before anything is sent; the third output of tcp_ip_address is
    // discarded.
    if (tcp_ip_address(address, ip, ignored) != 0) {
      errbuf = tcp_fmt("Invalid hostname %s", std::string(address).c_str());
      return 0;
    }
  }
  if (send_once(sock.get(), payload, ip, port, errbuf) != 0) return 0;

  // Each pass waits the whole quiet period again, so every answer extends the collection.
  for (;;) {
    const int ready = wait_readable(sock.get(), quiet, errbuf);
    // 0 ends the collection normally with errbuf empty. -1 leaves wait_readable's message in
    // errbuf, and 0 is still returned.
    if (ready <= 0) break;
    // An answer longer than this buffer is cut to UDP_DATAGRAM_MAX bytes.
    char data[UDP_DATAGRAM_MAX];
    sockaddr_in from{};
    // recvfrom writes the length back, so it is reset for each datagram.
    socklen_t len = sizeof from;
    ssize_t n;
    do {
      n = ::recvfrom(sock.get(), data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &len);
    } while (n < 0 && errno == EINTR);
    // n == 0 is an empty datagram: the notice is then "read error: " with nothing after it.
    if (n <= 0) {
      notice = "read error: ";
      if (n < 0) notice += "Error in recv: " + tcp_sys_errstr();
      break;
    }
    // The dotted text serves both as the address and as the fallback host name.
    const std::string from_ip = dotted(from.sin_addr);
    on_answer(from_ip, host_of(from, from_ip), std::span<const char>(data, static_cast<std::size_t>(n)));
  }
  return 0;
}
