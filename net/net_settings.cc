/*
 * These helpers compute how much of one wait is left before an optional deadline and whether that
 * deadline has passed; they also pass the trace levels in the settings on to both sides.
 */
#include "net/net_settings.h"

#include <algorithm>

#include "net/net_reader.h"
#include "net/net_writer.h"

std::chrono::milliseconds net_wait_left(std::chrono::milliseconds step,
                                        const std::optional<NetClock::time_point>& deadline) {
  if (!deadline) return std::max(step, std::chrono::milliseconds(0));
  // Rounded up, so that a wait never ends just before the deadline and spins.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - NetClock::now());
  // A step of 30 s with 2.3 s left gives 2300 ms. A negative step or a passed deadline gives 0.
  return std::clamp(left, std::chrono::milliseconds(0), std::max(step, std::chrono::milliseconds(0)));
}

bool net_expired(const std::optional<NetClock::time_point>& deadline) {
  return deadline && NetClock::now() >= *deadline;
}

void net_set_debug(const NetSettings& settings) {
  net_rd_debug(settings.dbgreads);
  net_wr_debug(settings.dbgsends);
}
