// The server command's table and runner, and the control sub-commands:
// start, restart, stop, halt and check. The first four ask for a change and
// then poll the server once a second until it has happened, one dot per poll
// that found it not yet done.
#include "admin/cmd_server.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "admclient/adm_ops.h"
#include "admin/cmd_state.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "util/kut_optget.h"

namespace {


// The waits of start and stop: seconds below 1 mean this many.
constexpr int kDefaultWait = 30;

struct CtlArgs {
  bool debug = false;           // -D: start the server in debug mode
  bool silent = false;          // -s: print nothing but failures
  const char* reason = nullptr;  // -r: why the server stops
};

using CtlRow = AdmOpt<CtlArgs>;
constexpr CtlRow kDebug = {'D', false, ADM_UNLISTED, nullptr, &adm_set<&CtlArgs::debug, true>};
constexpr CtlRow kSilent = {'s', false, ADM_UNLISTED, nullptr, &adm_set<&CtlArgs::silent, true>};
constexpr CtlRow kReason = {'r', true, ADM_UNLISTED, nullptr, &adm_set_arg<&CtlArgs::reason>};

constexpr CtlRow kStartRows[] = {kDebug, kSilent};
constexpr CtlRow kStopRows[] = {kSilent, kReason};
constexpr CtlRow kRestartRows[] = {kDebug, kSilent, kReason};
constexpr CtlRow kCheckRows[] = {kSilent};

constexpr AdmSubCmd kRows[] = {
    {"start",   srv_start,   1, "start   [secs]",                  "start the server", adm_opts_doc_of<kStartRows>},
    {"restart", srv_restart, 1, "restart [secs]",                  "restart the server", adm_opts_doc_of<kRestartRows>},
    {"stop",    srv_stop,    1, "stop    [secs]",                  "soft shutdown the server", adm_opts_doc_of<kStopRows>},
    {"halt",    srv_halt,    1, "halt",                            "hard shutdown the server", adm_opts_doc_of<kStopRows>},
    {"check",   srv_check,   1, "check",                           "check if server is running", adm_opts_doc_of<kCheckRows>},
    {"version", srv_version, 1, "version",                         "display server version"},
    {"build",   srv_build,   1, "build",                           "display server build number"},
    {"info",    srv_info,    1, "info",                            "display server info"},
    {"list",    srv_list,    1, "list",                            "list server daemons"},
    {"faxinfo", srv_faxinfo, 2, "faxinfo",                         "request faxinfo dump to log"},
    {"state",   srv_state,   2, "state [-qdjga]",                  "display server state", srv_state_doc},
    {"dumpshm", srv_dumpshm, 2, "dumpshm",                         "dump shared memory"},
    {"debug",   srv_debug,   2, "debug dmn [lvl]",                 "get/set debug level", srv_debug_doc},
    {"dir",     srv_dir,     2, "dir [-ndrfl]",                    "get dir listing", srv_dir_doc},
    {"query",   srv_query,   1, "query [-av] [-t secs] [-b addr]", "query servers", srv_query_doc},
    {"ports",   srv_ports,   1, "ports [-v]",                      "list server com ports", srv_ports_doc},
};

// Sub-commands parse their options without help words, and report an
// option error without the hint.
constexpr AdmOptions<CtlArgs> sub_options(std::span<const CtlRow> rows) {
  return {nullptr, rows, {}, false, false};
}
constexpr AdmOptions<CtlArgs> kStartOptions = sub_options(kStartRows);
constexpr AdmOptions<CtlArgs> kStopOptions = sub_options(kStopRows);
constexpr AdmOptions<CtlArgs> kRestartOptions = sub_options(kRestartRows);

void say(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// The seconds operand, when there is one.
int32_t seconds_operand(int argc, char** argv) {
  return voptind < argc ? dest_decimal(argv[voptind]) : kDefaultWait;
}

int wait_limit(int32_t seconds) { return seconds < 1 ? kDefaultWait : seconds; }

// Polls the running check once a second, at most `limit` times, until it
// gives `want`; a dot for every poll that did not, unless silent. Then
// " done" unless silent. True when the check gave `want`.
bool wait_for(const AdmSession& s, int32_t want, int limit, bool silent) {
  bool reached = false;
  for (int i = 0; i < limit && !reached; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::string err;
    reached = Adm_Server_Check(s.ctx, err) == want;
    if (!reached && !silent) say(".");
  }
  if (!silent) say(" done\n");
  return reached;
}

// Starts the server and waits for it to run; the common part of start and
// restart after their checks.
int start_and_wait(const AdmSession& s, const CtlArgs& args, int32_t seconds) {
  if (!args.silent) say("Starting the server.\nPlease wait .");
  std::string err;
  if (Adm_Server_Start(s.ctx, args.debug ? 1 : 0, err) != 0) {
    s.fail(err);
    return -1;
  }
  const int limit = wait_limit(seconds);
  if (!wait_for(s, 1, limit, args.silent)) {
    s.failf("Server did not start in %d seconds", limit);
    return -1;
  }
  return 0;
}

// Asks the server to stop within `seconds` (the request carries them as
// they are) and waits up to `limit` seconds for it to stop. A failed request
// is reported after a line end on standard error when `newline` (ending the
// "Please wait ." line).
int stop_and_wait(const AdmSession& s, const CtlArgs& args, int32_t seconds, int limit, bool newline) {
  std::string err;
  if (Adm_Server_Stop(s.ctx, args.reason, seconds, err) != 0) {
    if (newline) std::fputc('\n', stderr);
    s.fail(err);
    return -1;
  }
  if (!wait_for(s, 0, limit, args.silent)) {
    s.failf("Server did not terminate in %d seconds", limit);
    return -1;
  }
  return 0;
}

// The running check of the control sub-commands: 1 running, 0 not, -1 unknown.
int32_t running(const AdmSession& s) {
  std::string err;
  return Adm_Server_Check(s.ctx, err);
}

}  // namespace

const AdmSubTable srv_subcmds = {"<sub-cmd>", 32, true, kRows};

int do_srv_cmd(const AdmSession& s, int argc, char** argv) { return adm_run_subcmd(s, argc, argv, srv_subcmds); }

int srv_start(const AdmSession& s, int argc, char** argv) {
  CtlArgs args;
  if (adm_options(s, argc, argv, kStartOptions, args) >= 0) return -1;
  if (running(s) == 1) {
    s.fail("Server already running");
    return -1;
  }
  return start_and_wait(s, args, seconds_operand(argc, argv));
}

int srv_stop(const AdmSession& s, int argc, char** argv) {
  CtlArgs args;
  if (adm_options(s, argc, argv, kStopOptions, args) >= 0) return -1;
  if (running(s) == 0) {
    s.fail("Server already stopped");
    return -1;
  }
  const int32_t seconds = seconds_operand(argc, argv);
  if (!args.silent) say("Initiating soft shutdown of the server.\nPlease wait .");
  return stop_and_wait(s, args, seconds, wait_limit(seconds), false);
}

int srv_halt(const AdmSession& s, int argc, char** argv) {
  CtlArgs args;
  if (adm_options(s, argc, argv, kStopOptions, args) >= 0) return -1;
  if (running(s) == 0) {
    s.fail("Server already stopped");
    return -1;
  }
  if (!args.silent) say("Initiating hard shutdown of the server.\nPlease wait .");
  return stop_and_wait(s, args, 0, kDefaultWait, !args.silent);
}

int srv_restart(const AdmSession& s, int argc, char** argv) {
  CtlArgs args;
  if (adm_options(s, argc, argv, kRestartOptions, args) >= 0) return -1;
  if (running(s) == 0) {
    s.fail("Server not running");
    return -1;
  }
  const int32_t seconds = seconds_operand(argc, argv);
  if (!args.silent) {
    say(seconds < 1 ? "Initiating hard shutdown of the server.\nPlease wait ."
                    : "Initiating soft shutdown of the server.\nPlease wait .");
  }
  if (stop_and_wait(s, args, seconds, wait_limit(seconds), false) != 0) return -1;
  return start_and_wait(s, args, seconds);
}

int srv_check(const AdmSession& s, int argc, char** argv) {
  CtlArgs args;
  if (adm_options(s, argc, argv, sub_options(kCheckRows), args) >= 0) return -1;
  std::string err;
  const int32_t up = Adm_Server_Check(s.ctx, err);
  if (up < 0) {
    s.fail(err);
    return -1;
  }
  if (!args.silent) adm_print(up == 1 ? "Server is running\n" : "Server is not running\n");
  return up == 1 ? 0 : 1;
}
