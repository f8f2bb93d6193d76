// Address lookups of the socket layer: names to dotted IPv4 addresses, the
// peer of a connection, and the host's IPv4 interfaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sets `out` to the dotted IPv4 address of `host`: a dotted address is copied,
// a name is resolved and its first address taken. Returns 0, or -1 with `err`
// set: "No hostname supplied" (empty host, errno EINVAL) or
// "Cannot get host address for %s".
int tcp_ip_address(std::string_view host, std::string& out, std::string& err);

// Sets `out` to the dotted address of the socket's peer. Returns 0, or -1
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
