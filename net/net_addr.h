// Addresses for the transport: host names to dotted IPv4 addresses and the
// peer of a connection.
#pragma once

#include <string>
#include <string_view>

// Sets `out` to the dotted IPv4 address of `host`. A host that already is a
// dotted address is copied; a name is resolved and its first address taken.
// Returns 0, or -1 with `err` set: "No hostname supplied" (empty host, errno
// EINVAL) or "Cannot get host address for %s".
int net_ip_address(std::string_view host, std::string& out, std::string& err);

// Sets `out` to the dotted address of the socket's peer. Returns 0, or -1 with
// "Cannot get peername: %s".
int net_peername(int sock, std::string& out, std::string& err);
