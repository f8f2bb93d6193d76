// The reader: the receiving half of a TCP connection, with a time-out on every
// receive. The same reader can listen for and accept connections (the server
// role).
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/net_settings.h"
#include "net/net_writer.h"
#include "net/tcp_addr.h"
#include "net/unique_fd.h"

inline constexpr size_t kNetPeerMax = 63;

struct NetReader {
  UniqueFd listen_sock;  // the listening socket (server role)
  int port = -1;         // listening port, or the local port of an attached connection
  UniqueFd sock;         // the connected socket
  int count = 0;         // bytes in the buffer
  int pos = 0;           // read position in the buffer
  int timeout = -1;      // seconds to wait for a connection; negative: no limit
  std::string peer;      // peer of the accepted connection, dotted, at most 63 characters
  int chunk = kNetBufCap;  // how many bytes one refill asks for
  std::chrono::milliseconds recv_timeout{30'000};
  std::optional<NetClock::time_point> deadline;  // end of the whole exchange, when set
  std::array<char, kNetBufCap> buf;
};

// An empty reader: no sockets, empty buffer, chunk 16,384, the receive
// time-out and deadline of `settings`. Returns null with "No memory" (errno
// ENOMEM).
std::unique_ptr<NetReader> net_rd_make(const NetSettings& settings, std::string& err);

// Gives the reader a connected socket (for example the one a writer opened),
// with its buffer empty; `local_port` is recorded in `port`.
void net_rd_attach(NetReader& r, UniqueFd sock, int local_port);

// Hands the connected socket over to the caller (for example to answer on it
// with a writer); the reader is left without one.
[[nodiscard]] UniqueFd net_rd_release(NetReader& r);

// Fills `bytes` with what is received: bytes still held in the reader's buffer
// first, otherwise one receive of at most bytes.size() bytes straight into
// `bytes`. Returns the number of bytes; 0 at the end of the stream (`err` then
// holds "EOF from recv on socket %d"); -1 with `err` set on failure or when
// nothing arrived within the receive time-out or before the deadline, and
// whenever the deadline has passed ("Select on socket %d timed out"), so that
// a peer that never stops sending cannot hold the reader.
int net_rd_getbuf(NetReader& r, std::span<char> bytes, std::string& err);

// Sets `line` to the bytes up to and including the next line feed, or to
// size - 1 bytes when no line feed comes first; refills the buffer by receives
// of one chunk. Returns 0, or -1 when a refill yields no bytes (end of stream
// or failure); `line` then holds what was read before.
int net_rd_getline(NetReader& r, std::string& line, size_t size, std::string& err);

// Closes the connected socket with a 10-second linger, so that queued data are
// still delivered. Returns 0 (also when there is none) or -1 with `err` set.
int net_rd_close(NetReader& r, std::string& err);

// Frees the reader; sockets it still holds are closed without linger.
void net_rd_free(std::unique_ptr<NetReader> r);

// Server role: a reader listening on `port` (0 or negative: any port; the
// port actually used is recorded in `port`) that waits `timeout` seconds for a
// connection (negative: no limit). Returns null with `err` set.
std::unique_ptr<NetReader> net_rd_init(int port, int timeout, const NetSettings& settings, std::string& err);

// Returns 1 when a connection is waiting, 0 when the reader's time-out passed,
// -1 on failure.
int net_rd_ready(NetReader& r, std::string& err);

// Accepts a connection (closing one still held), records its peer address
// (also copied to `*peer` when given), empties the buffer and sets the chunk
// from the socket's receive buffer size. Returns 0 or -1.
int net_rd_open(NetReader& r, std::string* peer, std::string& err);

// Closes the listening socket with a 10-second linger and frees the reader.
// Returns 0 or -1.
int net_rd_end(std::unique_ptr<NetReader> r, std::string& err);

// A new reader with duplicates of the sockets, the same state and the same
// buffer contents. Returns null with `err` set.
std::unique_ptr<NetReader> net_rd_dupe(const NetReader& r, std::string& err);

// Sets `out` to the host's IPv4 interfaces (see tcp_iplist). Returns 0 or -1.
int net_rd_iplist(NetReader& r, std::vector<NetIface>& out, std::string& err);

// Asks the connected (else the listening) socket for its receive buffer size
// again, sets and returns the chunk (1,024..16,384), or -1.
int net_rd_buflen(NetReader& r, std::string& err);

// Sets the reading side's trace level ("rd<pid>.dbg" in the current
// directory) and returns the level in effect.
int net_rd_debug(int level);
