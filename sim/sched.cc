/*
 * Moves a scheduler toward a target state: start and stop set an intermediate state, a target and
 * a due time, and sim_sched_tick completes the change once that time passes. Every entry point
 * ticks first, so a change that came due since the last call counts before the state is checked.
 */
#include "sim/sched.h"

#include "sim/handlers.h"
#include "sim/state.h"

bool sim_sched_tick(SimSched& sched) {
  if (sched.state == sched.target || SimSched::Clock::now() < sched.due) return false;
  sched.state = sched.target;
  return true;
}

int sim_sched_start(SimSched& sched, bool debug, std::string& err) {
  // A stop that has come due must read as stopped here, or the start would be refused.
  sim_sched_tick(sched);
  if (sched.state != SIM_SCHED_STOPPED) {
    err = std::string("Server is ") + sim_sched_name(sched.state);
    return -1;
  }
  sched.state = SIM_SCHED_INITIALIZING;
  sched.target = SIM_SCHED_RUNNING;
  sched.due = SimSched::Clock::now() + sched.delay;
  sched.debug = debug;
  // With a zero delay this completes the change at once.
  sim_sched_tick(sched);
  return 0;
}

int sim_sched_stop(SimSched& sched, std::string& err) {
  sim_sched_tick(sched);
  if (sched.state == SIM_SCHED_STOPPED || sched.state == SIM_SCHED_STOPPING) {
    err = std::string("Server is ") + sim_sched_name(sched.state);
    return -1;
  }
  sched.state = SIM_SCHED_STOPPING;
  sched.target = SIM_SCHED_STOPPED;
  sched.due = SimSched::Clock::now() + sched.delay;
  sim_sched_tick(sched);
  return 0;
}

bool sim_sched_running(const SimSched& sched) {
  // Initializing does not count as running.
  return sched.state == SIM_SCHED_RUNNING || sched.state == SIM_SCHED_STOPPING;
}

const char* sim_sched_name(int32_t state) {
  switch (state) {
    case SIM_SCHED_STOPPED: return "stopped";
    case SIM_SCHED_INITIALIZING: return "initializing";
    case SIM_SCHED_STOPPING: return "stopping";
    case SIM_SCHED_RUNNING: return "running";
    default: return "unknown";
  }
}

void sim_sched_update(SimState& st) {
  sim_sched_tick(st.sched);
  // startup is set on the first update that sees running and kept through stopping; it is reset
  // when stopped or initializing, so the next run takes a fresh time.
  if (st.sched.state == SIM_SCHED_RUNNING && st.startup == -1) st.startup = sim_now();
  if (st.sched.state == SIM_SCHED_STOPPED || st.sched.state == SIM_SCHED_INITIALIZING) st.startup = -1;
}
