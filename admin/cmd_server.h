// The server command: its sub-commands control the fax server as a whole
// (start, stop, halt, restart and check, which wait for the change), show
// its version, information, daemons, state and communication ports, read and
// set the debug levels of its daemons, ask for diagnostic dumps, list a
// directory tree on its disk and find servers on the local network.
//
// Each sub-command parses its own options from voptind on and returns 0 for
// success, non-zero for failure (the debug read returns the level itself).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "admin/options.h"
#include "admin/session.h"
#include "admin/subcmd.h"

// The sub-commands, in table order.
extern const AdmSubTable srv_subcmds;

// Control (cmd_server.cc).
int srv_start(const AdmSession& s, int argc, char** argv);
int srv_restart(const AdmSession& s, int argc, char** argv);
int srv_stop(const AdmSession& s, int argc, char** argv);
int srv_halt(const AdmSession& s, int argc, char** argv);
int srv_check(const AdmSession& s, int argc, char** argv);

// The options of the information sub-commands that take some, for the
// manual (cmd_server_info.cc).
AdmOptsDoc srv_state_doc();
AdmOptsDoc srv_debug_doc();
AdmOptsDoc srv_dir_doc();
AdmOptsDoc srv_query_doc();
AdmOptsDoc srv_ports_doc();

// Information, diagnostics and discovery (cmd_server_info.cc).
int srv_version(const AdmSession& s, int argc, char** argv);
int srv_build(const AdmSession& s, int argc, char** argv);
int srv_info(const AdmSession& s, int argc, char** argv);
int srv_list(const AdmSession& s, int argc, char** argv);
int srv_faxinfo(const AdmSession& s, int argc, char** argv);
int srv_state(const AdmSession& s, int argc, char** argv);
int srv_dumpshm(const AdmSession& s, int argc, char** argv);
int srv_debug(const AdmSession& s, int argc, char** argv);
int srv_dir(const AdmSession& s, int argc, char** argv);
int srv_query(const AdmSession& s, int argc, char** argv);
int srv_ports(const AdmSession& s, int argc, char** argv);

// One daemon of the debug sub-command: its name, the code that reads its
// level and the code (a mask of daemons) that sets it.
struct SrvDaemon {
  const char* name;
  int32_t read_code;
  int32_t set_code;
};

// The daemons, in table order.
extern const std::span<const SrvDaemon> srv_daemons;

// The daemon of that name, ignoring case; null when there is none.
const SrvDaemon* srv_find_daemon(std::string_view name);

// The environment variable that sends discovery to another port than the
// standard ones (for a test installation), and the port it names: 0 when it
// is not set or not a port number.
inline constexpr const char* SRV_QUERY_PORT_ENV = "ZEMQUERYPORT";
int srv_query_port();
