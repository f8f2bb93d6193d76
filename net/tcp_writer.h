// The writing half of the socket layer: opening a connection from an optional
// source-port range, sending with bounded waits, closing.
#pragma once

#include <span>
#include <string>

#include "net/net_settings.h"
#include "net/unique_fd.h"

// Connects a close-on-exec stream socket to host_ip:port (host_ip a dotted
// IPv4 or an IPv6 address) and sets `local_port` to the local port used. When
// local_ip is not empty and settings.outport is 1 or more, the socket is first
// bound to local_ip (the any-address of the host's family when local_ip is of
// the other family) and the first free port of outport .. outport + outrange
// - 1 (only outport when outrange is below 2). Socket creation failing with
// ENOSR and refused connections are tried 3 more times, settings.retry_wait
// apart. The connection must be complete within settings.connect_timeout and
// before settings.deadline, else it fails as the system's own time-out does
// ("Connect error to host %s: Connection timed out"). Returns the connected
// (blocking) socket, or an empty one with `err` set:
// "No host address supplied", "Invalid host IP %s", "Cannot open socket: %s",
// "Cannot bind socket: %s", "Server on %s not running",
// "Connect error to host %s: %s", "Cannot get sockname: %s".
UniqueFd tcp_wr_open(const std::string& host_ip, int port, const std::string& local_ip,
                     const NetSettings& settings, int& local_port, std::string& err);

// Sends all of `bytes`. Before each piece it waits for the socket to become
// writable, settings.write_wait at a time; after settings.write_waits waits
// that passed (or were interrupted) without the socket becoming writable, or
// once settings.deadline has passed, it fails with "Timed out %d times". Returns 0, or -1 with `err` set
// ("Select error on socket %d: %s", "Send error on socket %d: %s"). A peer that
// has gone away makes the send fail; it never raises SIGPIPE.
int tcp_wr_send(int sock, std::span<const char> bytes, const NetSettings& settings, std::string& err);

// The socket's send buffer size, or -1 ("Cannot get send buflen for socket %d: %s").
int tcp_wr_buflen(int sock, std::string& err);

// Closes the socket as it is (no linger change). Returns 0 or -1
// ("Cannot close socket %d: %s").
int tcp_wr_close(UniqueFd sock, std::string& err);

// Shuts down the sending direction; the socket stays open for reading.
// Returns 0 or -1 ("Cannot shutdown socket %d: %s").
int tcp_wr_shut(int sock, std::string& err);
