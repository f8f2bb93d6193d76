// Addresses for the transport: host names to numeric addresses and the peer
// of a connection.
#pragma once

#include <string>
#include <string_view>

// Sets `out` to the numeric address of `host`: a dotted IPv4 address or an
// IPv6 address is copied; a name is resolved and its first IPv4 address
// taken, or its first IPv6 address when it has none. Returns 0, or -1 with
// `err` set: "No hostname supplied" (empty host, errno EINVAL) or
// "Cannot get host address for %s".
int net_ip_address(std::string_view host, std::string& out, std::string& err);

// Sets `out` to the numeric address of the socket's peer. Returns 0, or -1
// with "Cannot get peername: %s".
int net_peername(int sock, std::string& out, std::string& err);
