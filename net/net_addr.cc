/*
 * Forwards both address lookups to the TCP layer unchanged, results and error messages included.
 */
#include "net/net_addr.h"

#include "net/tcp_addr.h"

int net_ip_address(std::string_view host, std::string& out, std::string& err) {
  return tcp_ip_address(host, out, err);
}

int net_peername(int sock, std::string& out, std::string& err) {
  return tcp_peername(sock, out, err);
}
