// The simulated server's scheduler: whether it runs, and the changes that
// start, stop, halt and restart ask for. A change takes a configurable delay
// (--sched-delay), so that a client that waits for it sees it happen after a
// few polls. The scheduler belongs to the running process and is not kept in
// the state file: a server that is started again runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The server states of obj-srvi and obj-state.
constexpr int32_t SIM_SCHED_STOPPED = 0;
constexpr int32_t SIM_SCHED_INITIALIZING = 1;
constexpr int32_t SIM_SCHED_STOPPING = 2;
constexpr int32_t SIM_SCHED_RUNNING = 3;

struct SimSched {
  using Clock = std::chrono::steady_clock;

  int32_t state = SIM_SCHED_RUNNING;
  int32_t target = SIM_SCHED_RUNNING;  // the state a change leads to
  Clock::time_point due{};             // when the change is done
  std::chrono::milliseconds delay{1500};
  bool debug = false;                  // started in debug mode
  std::string jobfile;                 // the last job status file written for a client
};

struct SimState;

// Ends a change whose delay has passed. Returns true when the state changed.
bool sim_sched_tick(SimSched& sched);

// Ends a due change of the server's scheduler and keeps its start-up time:
// the time it came to run, -1 while it is stopped or starting.
void sim_sched_update(SimState& st);

// Begins a start (stopped to initializing, then running) or a stop (running or
// initializing to stopping, then stopped). 0, or -1 with the reason.
int sim_sched_start(SimSched& sched, bool debug, std::string& err);
int sim_sched_stop(SimSched& sched, std::string& err);

// True while the scheduler runs (also while it is stopping).
bool sim_sched_running(const SimSched& sched);

// The name of a state: "stopped", "initializing", "stopping", "running".
const char* sim_sched_name(int32_t state);
