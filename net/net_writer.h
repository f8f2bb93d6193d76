// The buffered writer: the sending half of one TCP connection. Bytes are
// collected and sent a chunk at a time; nothing goes out before a chunk is
// full or the caller flushes.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "net/net_settings.h"
#include "net/unique_fd.h"

inline constexpr int kNetBufCap = 16384;

struct NetWriter {
  UniqueFd sock;
  int port = 0;        // remote port
  int local_port = 0;  // local port actually used
  int count = 0;       // bytes buffered
  int chunk = kNetBufCap;  // the buffer is sent when it holds this many bytes
  NetSettings settings;    // send waits
  std::array<char, kNetBufCap> buf;
};

// The writer's chunk for a send buffer of `sndbuf` bytes: with `maxbuf` of 1
// or more, maxbuf kept within 1,024..16,384; otherwise sndbuf kept within
// 1,024..16,384.
int net_wr_chunk(int sndbuf, int maxbuf);

// Opens a connection to host_ip:port (host_ip dotted, see net_ip_address).
// When settings.outport is 1 or more and `local_host` is not empty, local_host
// (a name or a dotted address) is resolved and the socket bound to it and a
// port of the source range; otherwise local_host is not looked at and the
// system chooses the local port. Returns the writer, or null with `err` set
// ("No memory", the resolver's or the socket layer's message).
std::unique_ptr<NetWriter> net_wr_open(const std::string& host_ip, int port, const std::string& local_host,
                                       const NetSettings& settings, std::string& err);

// A writer around an already connected socket, which it takes over. Returns
// null with "No memory" or the buffer size query's message.
std::unique_ptr<NetWriter> net_wr_init(UniqueFd sock, int port, int local_port, const NetSettings& settings,
                                       std::string& err);

// Adds `bytes` to the stream: a full chunk is sent straight from `bytes` when
// the buffer is empty, other bytes go through the buffer, which is sent when
// it holds a chunk. Returns 0, or -1 with `err` set.
int net_wr_putbuf(NetWriter& w, std::span<const char> bytes, std::string& err);

// Adds the characters of `text` (no line feed is added). Returns 0 or -1.
int net_wr_putline(NetWriter& w, std::string_view text, std::string& err);

// Adds the texts one after another. Returns 0 or -1.
int net_wr_putstrv(NetWriter& w, std::span<const std::string_view> texts, std::string& err);

// Adds name, "=" and value. Returns 0 or -1.
int net_wr_putpair(NetWriter& w, std::string_view name, std::string_view value, std::string& err);

// Sends what is buffered and empties the buffer. Returns 0 or -1.
int net_wr_flush(NetWriter& w, std::string& err);

// Flushes, closes the socket and frees the writer. Returns the flush result
// (or -1 when closing fails).
int net_wr_close(std::unique_ptr<NetWriter> w, std::string& err);

// Flushes, shuts down the sending direction and frees the writer; the socket,
// still open for reading, is handed to `sock`. Returns the flush result (or -1
// when the shutdown fails).
int net_wr_shut(std::unique_ptr<NetWriter> w, UniqueFd& sock, std::string& err);

// Frees the writer without flushing and without touching the socket, which is
// handed back to the caller.
[[nodiscard]] UniqueFd net_wr_free(std::unique_ptr<NetWriter> w);

// Asks the socket for its send buffer size again, sets and returns the chunk,
// or -1 with `err` set.
int net_wr_buflen(NetWriter& w, std::string& err);

// Sets the writing side's trace level ("wr<pid>.dbg" in the current
// directory) and returns the level in effect.
int net_wr_debug(int level);
