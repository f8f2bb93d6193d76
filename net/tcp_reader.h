// The reading half of the socket layer: receiving with a time-out, closing
// with linger, and the server role (listen, wait, accept).
#pragma once

#include <chrono>
#include <span>
#include <string>

#include "net/unique_fd.h"

// Waits up to `timeout` for data, then receives at most bytes.size() bytes
// with one recv. Returns the number of bytes; 0 when the peer has closed its
// side (`err` then holds "EOF from recv on socket %d"); -1 with `err` set on
// "Select on socket %d timed out", "Select error on socket %d: %s" or
// "Recv error on socket %d: %s".
int tcp_rd_recv(int sock, std::span<char> bytes, std::chrono::milliseconds timeout, std::string& err);

// The failure of a receive whose time has run out before it began: -1 with
// "Select on socket %d timed out" in `err`, traced as a failed receive.
int tcp_rd_expired(int sock, std::string& err);

// The socket's receive buffer size, or -1 ("Cannot get recv buflen for socket %d: %s").
int tcp_rd_buflen(int sock, std::string& err);

// Sets SO_LINGER on for 10 seconds and closes the socket, so that the data
// still queued are delivered. Returns 0 or -1 ("Cannot close socket %d: %s").
int tcp_rd_close(UniqueFd sock, std::string& err);

// Opens a close-on-exec listening socket on `port` of any local address
// (0 or negative: a port the system chooses) with SO_REUSEADDR on, a backlog
// of 5, and sets `actual_port`. Returns the socket or an empty one with `err`
// set: "Cannot open socket: %s", "Cannot bind socket %d to port %d: %s",
// "Cannot get name for socket %d: %s", "Cannot listen on socket %d: %s".
UniqueFd tcp_rd_init(int port, int& actual_port, std::string& err);

// Closes a listening socket with SO_LINGER on for 10 seconds. Returns 0 or -1
// ("Cannot close main socket %d: %s").
int tcp_rd_end(UniqueFd sock, std::string& err);

// Waits up to `timeout_s` seconds (negative: without limit) for a connection
// on a listening socket. Returns 1 when one is waiting, 0 when the time passed,
// -1 ("Select error on socket %d: %s").
int tcp_rd_ready(int sock, int timeout_s, std::string& err);

// Accepts a connection; sets the peer's dotted address and port. Returns the
// close-on-exec connected socket or an empty one ("Accept error on socket %d: %s").
UniqueFd tcp_rd_open(int sock, std::string& peer_ip, int& peer_port, std::string& err);
