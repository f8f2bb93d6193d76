// Connection settings of the transport. The caller fills them from its own
// configuration, so the transport knows nothing of where they come from.
#pragma once

#include <chrono>
#include <optional>

using NetClock = std::chrono::steady_clock;

struct NetSettings {
  int outport = 0;   // first local source port; below 1 the system chooses
  int outrange = 0;  // source ports tried from outport on; below 2 only outport
  int maxbuf = 0;    // cap of the writer's chunk; below 1 the send buffer size
  int dbgreads = 0;  // trace level of the reading side (0 off)
  int dbgsends = 0;  // trace level of the writing side (0 off)

  // How long one receive waits for the peer before it fails.
  std::chrono::milliseconds recv_timeout{30'000};
  // One wait for a socket to become writable, and how many such waits may pass
  // without progress before a send fails.
  std::chrono::milliseconds write_wait{1'000};
  int write_waits = 30;
  // Pause before another try after ENOSR from socket() or a refused connect.
  std::chrono::milliseconds retry_wait{50};
  // How long opening a connection may take, the retries after refusals
  // included; the kernel alone would wait minutes for a silent host.
  std::chrono::milliseconds connect_timeout{30'000};
  // When set, the moment by which the whole exchange (connect, send and
  // receive) must be over: every wait above is cut short at it, and a step
  // that starts after it fails with that step's time-out message.
  std::optional<NetClock::time_point> deadline;
};

// The part of `step` that is left before `deadline` (all of it when there is
// none); never negative.
std::chrono::milliseconds net_wait_left(std::chrono::milliseconds step,
                                        const std::optional<NetClock::time_point>& deadline);

// True when `deadline` is set and has passed.
bool net_expired(const std::optional<NetClock::time_point>& deadline);

// Switches both sides' traces to the levels in `settings`.
void net_set_debug(const NetSettings& settings);
