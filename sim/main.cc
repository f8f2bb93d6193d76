// tqxsim: the simulated fax server, for tests and demonstrations.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "object/tqx.h"
#include "sim/handlers.h"
#include "sim/init.h"
#include "sim/server.h"
#include "sim/srvlog.h"
#include "util/kut_env.h"
#include "util/kut_path.h"

namespace {

// The SIGTERM and SIGINT handler sets this flag, and server.run polls it through its address.
// volatile sig_atomic_t is the type a handler may write and the main flow may read.
volatile std::sig_atomic_t g_stop = 0;

// Only records the request. Stopping happens inside server.run once it sees the flag.
void on_signal(int /*sig*/) { g_stop = 1; }

// Printed to stdout for --help and to stderr after every usage error.
constexpr const char* kUsage =
    "usage: tqxsim [options]\n"
    "       tqxsim --init DIR [--force] [--port N]\n"
    "options:\n"
    "  --listen ADDR   address to listen on (default 127.0.0.1)\n"
    "  --port N        port to listen on (default 2539; 0 picks a free one)\n"
    "  --query-port N  UDP port answering discovery (default 2996; 0 picks a free\n"
    "                  one; -1 answers none)\n"
    "  --sched-delay S seconds the scheduler takes to start or stop (default 1.5)\n"
    "  --clock TIME    stop the clock at TIME (yyyymmddhhmmss, UTC)\n"
    "  --home DIR      installation directory (default: the configured one)\n"
    "  --record DIR    keep every request and response as NNNN.req and NNNN.rsp\n"
    "  --faults FILE   misbehave as the file scripts it\n"
    "  --timeout SECS  drop a client that sends nothing for this long (default 5)\n"
    "  --conn-timeout SECS\n"
    "                  end any connection after this long (default 300)\n"
    "  --verbose       one line per request on standard error\n"
    "  --init DIR      create a sample installation in DIR and exit\n"
    "  --force         with --init: replace an installation already there\n"
    "The first line on standard output names the address and port listened on,\n"
    "the second the address and port answering discovery (when it answers).\n"
    "Exit status: 0 after SIGTERM or SIGINT, 1 on failure, 2 on a usage error.\n";

// Returns 2, the usage-error exit status the usage text promises; main returns it directly.
int usage_error(const std::string& msg) {
  std::fprintf(stderr, "tqxsim: %s\n%s", msg.c_str(), kUsage);
  return 2;
}

// Seconds with up to three decimals, 0 to 3600, as milliseconds.
bool to_millis(std::string_view text, std::chrono::milliseconds& out) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // The limit of four whole digits keeps ms small before the range check (9999 * 1000 fits a
  // long). "." and ".5" fail because the whole part is empty; "5." gives an empty fraction and so
  // 5000 ms.
  if (whole.empty() || whole.size() > 4 || frac.size() > 3) return false;
  long ms = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    ms = ms * 10 + (c - '0');
  }
  ms *= 1000;
  // The scale goes 100, 10, 1 for tenths, hundredths and thousandths. Example: "1.25" gives 1000 +
  // 2*100 + 5*10 = 1250 ms.
  long scale = 100;
  for (char c : frac) {
    if (c < '0' || c > '9') return false;
    ms += (c - '0') * scale;
    scale /= 10;
  }
  // "3600" is accepted and "3600.001" is refused.
  if (ms > 3600 * 1000) return false;
  out = std::chrono::milliseconds(ms);
  return true;
}

bool to_int(std::string_view text, int lo, int hi, int& out) {
  // Accepts digits only, with no sign, so "-1" must be handled by the caller. At most nine digits
  // keeps v below 10^9, within int. Example: "70000" with hi 65535 is refused, and out is left
  // unchanged.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, so that a stop request during start-up is not lost.
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // With SIGPIPE ignored, a write to a client that has closed its end fails with an error instead
  // of ending the process.
  std::signal(SIGPIPE, SIG_IGN);

  SimServerOptions opt;
  std::string home, faults_file, init_dir;
  bool force = false, verbose = false, port_given = false;
  int timeout_s = 5;
  std::chrono::milliseconds sched_delay{1500};
  int32_t clock = -1;
  int conn_timeout_s = 300;

  // Options are read left to right, and a repeated option overwrites the earlier value. An option
  // that takes a value consumes the next argument through value().
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Returns false when no argument follows; otherwise it moves i past the value it takes.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--listen") {
      if (!value(opt.listen)) return usage_error("--listen needs an address");
    } else if (arg == "--port") {
      if (!value(v) || !to_int(v, 0, 65535, opt.port)) return usage_error("--port needs a number 0-65535");
      // Recorded so that --init passes on only a port given on the command line, never the default
      // held in opt.port.
      port_given = true;
    } else if (arg == "--query-port") {
      // When the value is missing, v stays empty and the else branch refuses it. "-1" is checked
      // here because to_int accepts no sign.
      const bool none = value(v) && v == "-1";
      if (none) {
        opt.query_port = -1;
      } else if (v.empty() || !to_int(v, 0, 65535, opt.query_port)) {
        return usage_error("--query-port needs a number 0-65535 or -1");
      }
    } else if (arg == "--sched-delay") {
      if (!value(v) || !to_millis(v, sched_delay)) return usage_error("--sched-delay needs seconds 0-3600");
    } else if (arg == "--clock") {
      // Only a value of exactly 14 characters is converted. Tqx_Str_To_Time results of 0 or below
      // are refused like a missing value.
      if (value(v) && v.size() == 14) clock = Tqx_Str_To_Time(v.c_str());
      if (clock <= 0) return usage_error("--clock needs a time yyyymmddhhmmss");
    } else if (arg == "--timeout") {
      if (!value(v) || !to_int(v, 1, 3600, timeout_s)) return usage_error("--timeout needs seconds 1-3600");
    } else if (arg == "--conn-timeout") {
      if (!value(v) || !to_int(v, 1, 86400, conn_timeout_s)) return usage_error("--conn-timeout needs seconds 1-86400");
    } else if (arg == "--home") {
      if (!value(home)) return usage_error("--home needs a directory");
    } else if (arg == "--record") {
      if (!value(opt.record_dir)) return usage_error("--record needs a directory");
    } else if (arg == "--faults") {
      if (!value(faults_file)) return usage_error("--faults needs a file");
    } else if (arg == "--init") {
      if (!value(init_dir)) return usage_error("--init needs a directory");
    } else {
      return usage_error("unknown argument " + std::string(arg));
    }
  }

  std::string err;
  // --init comes first: of the other options only --force and --port are used, and the program
  // exits once the installation is made.
  if (!init_dir.empty()) {
    SimInitOptions init;
    init.force = force;
    init.port = port_given ? opt.port : 0;
    if (sim_init(init_dir, init, err) != 0) {
      std::fprintf(stderr, "tqxsim: %s\n", err.c_str());
      return 1;
    }
    std::printf("created installation in %s\n", init_dir.c_str());
    // Exits 1 when the line cannot be flushed, for example to a closed pipe.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  if (home.empty()) {
    // The configured directory is consulted only without --home. A null result leaves home empty,
    // which is then a usage error.
    const char* configured = Kut_get_telqdir(0);
    if (configured != nullptr) home = configured;
  }
  if (home.empty()) return usage_error("no installation directory: give --home DIR");
  SimState st;
  if (sim_state_load(home, st, err) != 0) {
    std::fprintf(stderr, "tqxsim: %s (create one with --init)\n", err.c_str());
    return 1;
  }
  SimFaults faults;
  if (!faults_file.empty() && sim_faults_load(faults_file, faults, err) != 0) {
    std::fprintf(stderr, "tqxsim: %s\n", err.c_str());
    return 1;
  }
  if (!opt.record_dir.empty() && Kut_make_dir_path(opt.record_dir, 0775, err) != 0) {
    std::fprintf(stderr, "tqxsim: %s\n", err.c_str());
    return 1;
  }
  // The upper limits are 3600 and 86400 seconds, so the products (at most 86,400,000) fit an int.
  opt.timeout_ms = timeout_s * 1000;
  opt.conn_timeout_ms = conn_timeout_s * 1000;
  if (verbose) opt.log = stderr;

  SimServer server;
  // The clock is set before sim_now, so startup is taken from the clock as --clock left it.
  sim_set_clock(clock);
  st.startup = sim_now();
  // The server's own log; a setting it refuses, or a file it cannot open
  // (it then writes to standard error), is noted in it.
  Utlog log;
  // st.log points at this local Utlog, which lives until main returns, after server.run ends.
  st.log = &log;
  // Failing to open the log is not fatal: the message goes through sim_log instead. err is cleared
  // so that server.open starts with no message.
  if (sim_log_open(&log, home, err) < 0) sim_log(st, err);
  err.clear();
  st.sched.delay = sched_delay;
  if (server.open(opt, st, std::move(faults), err) != 0) {
    std::fprintf(stderr, "tqxsim: %s\n", err.c_str());
    return 1;
  }
  // An address containing ':' is IPv6 and is bracketed so that the port stays separable, e.g.
  // [::1]:2539.
  const bool v6 = server.address().find(':') != std::string::npos;
  std::printf(v6 ? "listening on [%s]:%d\n" : "listening on %s:%d\n", server.address().c_str(), server.port());
  // The second line is printed only when discovery is answered; with --query-port -1 it is
  // omitted.
  if (server.query_port() >= 0) std::printf("answering discovery on %s:%d\n", server.discovery_address().c_str(), server.query_port());
  // Both lines are flushed before run blocks, so a process reading stdout sees them while the
  // server runs.
  if (std::fflush(stdout) != 0) return 1;
  if (server.run(&g_stop, err) != 0) {
    std::fprintf(stderr, "tqxsim: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
