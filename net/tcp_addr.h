// Address lookups of the socket layer: names to numeric addresses, the peer
// of a connection, and the host's IPv4 interfaces.
#pragma once

#include <sys/socket.h>

#include <string>
#include <string_view>
#include <vector>

// Sets `out` to the numeric address of `host`: a dotted IPv4 address or an
// IPv6 address (with an optional "%scope") is copied; a name is resolved and
// its first IPv4 address taken, or its first IPv6 address when it has no IPv4
// one. Returns 0, or -1 with `err` set: "No hostname supplied" (empty host,
// errno EINVAL) or "Cannot get host address for %s".
int tcp_ip_address(std::string_view host, std::string& out, std::string& err);

// Fills `out` with the socket address of the numeric address `ip` (dotted
// IPv4 or IPv6 text) and `port`. False when `ip` is neither.
bool tcp_sockaddr(const std::string& ip, int port, sockaddr_storage& out, socklen_t& len);

// The numeric text of an IPv4 or IPv6 socket address ("" for another family).
std::string tcp_addr_text(const sockaddr* addr);

// Sets `out` to the numeric address of the socket's peer. Returns 0, or -1
// ("Cannot get peername: %s").
int tcp_peername(int sock, std::string& out, std::string& err);

// One IPv4 interface of the host.
struct NetIface {
  std::string name;  // at most 31 characters
  std::string addr;  // dotted address
};

// The most interfaces one list holds: records of 56 bytes in a 1,024-byte block.
inline constexpr size_t kNetIfaceMax = 1024 / 56;

// Sets `out` to the host's IPv4 interfaces in the system's order, as found in
// up to 1,024 bytes of interface records, at most kNetIfaceMax of them.
// `sock` is any socket. Returns 0, or -1 ("cannot get list of IP addresses: %s",
// "cannot get memory for IP list: %s").
int tcp_iplist(int sock, std::vector<NetIface>& out, std::string& err);
