/*
 * Turns host names and numeric text into socket addresses, turns addresses back into numeric text,
 * and reads a connection's peer and the host's IPv4 interfaces. tcp_ip_address first tries
 * tcp_sockaddr as a numeric parse and only then asks the resolver; both it and tcp_peername render
 * results through tcp_addr_text. Failures set `err` and are traced on the read side.
 */
#include "net/tcp_addr.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "net/tcp_trace.h"
#include "net/tcp_util.h"

namespace {

// Size of the block handed to SIOCGIFCONF; interfaces beyond it are not listed.
constexpr size_t kIfConfBytes = 1024;
constexpr size_t kIfNameMax = 31;

// The buffer starts empty, so a failed conversion yields "".
std::string dotted(const in_addr& a) {
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// Deleter for the resolver's list, so it is freed on every return path.
struct AddrInfoFree {
  void operator()(addrinfo* ai) const { ::freeaddrinfo(ai); }
};

}  // namespace

int tcp_ip_address(std::string_view host, std::string& out, std::string& err) {
  if (host.empty()) {
    errno = EINVAL;
    err = "No hostname supplied";
    return -1;
  }
  std::string name(host);
  sockaddr_storage numeric{};
  socklen_t numeric_len = 0;
  // A numeric address is returned as given, scope included, without a resolver call; port 0 is
  // only a placeholder for the parse.
  if (tcp_sockaddr(name, 0, numeric, numeric_len)) {
    out = name;
    return 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    err = tcp_fmt("Cannot get host address for %s", name.c_str());
    tcp_trace(TraceSide::read, "getIP: " + err);
    return -1;
  }
  // Owns the list from here on, so the two early returns below free it too.
  std::unique_ptr<addrinfo, AddrInfoFree> list(found);
  // IPv4 first, as a name that has both kinds of address always gave it; a
  // name that has only IPv6 addresses gives its first.
  const addrinfo* pick = nullptr;
  // First pass looks only for IPv4; the second runs only when none was found.
  for (const addrinfo* ai = found; ai != nullptr && pick == nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET) pick = ai;
  }
  for (const addrinfo* ai = found; ai != nullptr && pick == nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET6) pick = ai;
  }
  // Reached when the name resolved only to families other than IPv4 and IPv6.
  if (pick == nullptr) {
    err = tcp_fmt("Cannot get host address for %s", name.c_str());
    tcp_trace(TraceSide::read, "getIP: " + err);
    return -1;
  }
  out = tcp_addr_text(pick->ai_addr);
  // The level check skips formatting when read tracing is off.
  if (tcp_trace_level(TraceSide::read) > 0) {
    tcp_trace(TraceSide::read, tcp_fmt("getIP: %s is %s", name.c_str(), out.c_str()));
  }
  return 0;
}

// `out` is zeroed first, so a false return leaves no partial address. A port outside 0..65535 is
// refused before any parse.
bool tcp_sockaddr(const std::string& ip, int port, sockaddr_storage& out, socklen_t& len) {
  out = sockaddr_storage{};
  if (ip.empty() || port < 0 || port > 65535) return false;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  if (::inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    len = sizeof(sockaddr_in);
    return true;
  }
  // IPv6 text, possibly with a scope ("fe80::1%eth0"); never a name lookup.
  if (ip.find(':') == std::string::npos) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST keeps getaddrinfo from doing any name lookup.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (::getaddrinfo(ip.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  std::unique_ptr<addrinfo, AddrInfoFree> list(found);
  std::memcpy(&out, found->ai_addr, found->ai_addrlen);
  // The address was parsed with no service, so its port is set here after the copy.
  reinterpret_cast<sockaddr_in6*>(&out)->sin6_port = htons(static_cast<uint16_t>(port));
  len = found->ai_addrlen;
  return true;
}

std::string tcp_addr_text(const sockaddr* addr) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr->sa_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  } else if (addr->sa_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  }
  return text;
}

// Fails on a socket that has no connected peer.
int tcp_peername(int sock, std::string& out, std::string& err) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &len) < 0) {
    err = "Cannot get peername: " + tcp_sys_errstr();
    return -1;
  }
  out = tcp_addr_text(reinterpret_cast<sockaddr*>(&peer));
  return 0;
}

// The ioctl fills `records` and sets ifc_len to the bytes used. That length is split into whole
// ifreq records, and only IPv4 entries are kept, up to kNetIfaceMax.
int tcp_iplist(int sock, std::vector<NetIface>& out, std::string& err) {
  tcp_trace(TraceSide::read, "ip-list: get");
  // Aligned for ifreq, so the records can be read in place through ifc_req.
  alignas(ifreq) char records[kIfConfBytes];
  ifconf conf{};
  conf.ifc_len = sizeof records;
  conf.ifc_buf = records;
  if (::ioctl(sock, SIOCGIFCONF, &conf) < 0) {
    err = "cannot get list of IP addresses: " + tcp_sys_errstr();
    tcp_trace(TraceSide::read, "ip-list: " + err);
    return -1;
  }
  // Above level 2, the raw records are also dumped to the trace.
  if (tcp_trace_level(TraceSide::read) > 2) {
    tcp_trace(TraceSide::read, tcp_fmt("ip-list: returned %d bytes", conf.ifc_len));
    tcp_trace_data(TraceSide::read, std::span<const char>(records, static_cast<size_t>(conf.ifc_len)));
  }
  try {
    out.clear();
    size_t count = static_cast<size_t>(conf.ifc_len) / sizeof(ifreq);
    for (size_t i = 0; i < count && out.size() < kNetIfaceMax; ++i) {
      const ifreq& rec = conf.ifc_req[i];
      if (rec.ifr_addr.sa_family != AF_INET) continue;
      NetIface iface;
      // The name may fill its field with no terminator, so strnlen is bounded by both IFNAMSIZ and
      // 31.
      iface.name.assign(rec.ifr_name, strnlen(rec.ifr_name, std::min<size_t>(IFNAMSIZ, kIfNameMax)));
      iface.addr = dotted(reinterpret_cast<const sockaddr_in*>(&rec.ifr_addr)->sin_addr);
      tcp_trace(TraceSide::read, tcp_fmt("ip-list: IP = %s:%s", iface.name.c_str(), iface.addr.c_str()));
      out.push_back(std::move(iface));
    }
  } catch (const std::bad_alloc&) {
    err = "cannot get memory for IP list: " + tcp_sys_errstr(ENOMEM);
    tcp_trace(TraceSide::read, "ip-list: " + err);
    return -1;
  }
  return 0;
}
