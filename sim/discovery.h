// The simulated server's answer to discovery: a UDP socket that answers
// every datagram with one line of colon-separated server facts,
//   host name : version : build : ttfl : ttfm : ttfh : ttfu
// where the four numbers estimate, for a new request of low, medium, high and
// urgent priority, how many queued requests go before it (empty while the
// scheduler does not run).
#pragma once

#include <string>

#include "net/unique_fd.h"
#include "sim/state.h"

// What the server says it is, in its information and its discovery answer.
inline constexpr const char* SIM_VERSION = "6.1.0";
inline constexpr const char* SIM_BUILD = "447";

// The port that answers discovery unless told otherwise.
constexpr int SIM_DISCOVERY_PORT = 2996;

// The answer text for the state.
std::string sim_discovery_answer(SimState& st);

class SimDiscovery {
 public:
  // Binds a UDP socket to address:port (0: any free port). 0, or -1 with a
  // message.
  int open(const std::string& address, int port, std::string& err);
  bool is_open() const { return static_cast<bool>(sock_); }
  int fd() const { return sock_.get(); }
  int port() const { return port_; }
  // Answers every datagram waiting on the socket. Returns how many.
  int answer(SimState& st);

 private:
  UniqueFd sock_;
  int port_ = -1;
};
