// Discovery of servers by one UDP datagram: sent to the broadcast address or
// to a given host, then every answer is handed on until no answer has come
// for a quiet period.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The port that discovery uses unless told otherwise.
inline constexpr int UDP_DISCOVERY_PORT = 2996;
// The most bytes sent, and the most taken from one answer.
inline constexpr std::size_t UDP_DATAGRAM_MAX = 256;
// The payload sent when the caller gives none (with its zero byte).
inline constexpr std::string_view UDP_DEFAULT_PAYLOAD{"this is a test", 15};
// The destination when the caller gives none.
inline constexpr std::string_view UDP_BROADCAST_ADDR = "255.255.255.255";

// Socket buffer sizes; 0 leaves the system's size.
struct UdpSettings {
  int recv_bufsize = 0;
  int send_bufsize = 0;
};

// Called once per answer with the sender's dotted address, its host name
// (the address again when it has none) and the bytes received.
using UdpAnswerFn =
    std::function<void(std::string_view address, std::string_view host, std::span<const char> data)>;

// Sends payload (at most UDP_DATAGRAM_MAX bytes; an empty payload or one
// beginning with a zero byte sends UDP_DEFAULT_PAYLOAD) from a socket with
// the broadcast option to `address` (empty: UDP_BROADCAST_ADDR; a dotted
// address as it is, else a host name looked up) at `port` (below 1:
// UDP_DISCOVERY_PORT), and collects answers until none has arrived for
// `quiet` (below 1 ms: one second).
//
// Returns -1 when the broadcast option is refused ("Cannot set broadcast
// option"), else 0. errbuf is cleared first and holds a message when the
// discovery failed: "Cannot create socket: %s", "Cannot set recv buffer size
// to %d: %s", "Cannot set send buffer size to %d: %s", "Cannot bind to %s: %s",
// "Cannot get sockname for %s: %s", "Invalid hostname %s", "Bad write",
// "Error in sendto %s.%d: %s", "Error in select: %s" (the answers before it
// have been handed on). A receive that fails or brings nothing ends the
// collection without failing it: `notice` is then set to "read error: %s"
// (with "Error in recv: %s" or nothing), a line for the user's error stream.
int udp_broadcast(std::span<const char> payload, std::string_view address, int port,
                  std::chrono::milliseconds quiet, const UdpSettings& settings,
                  const UdpAnswerFn& on_answer, std::string& errbuf, std::string& notice);
