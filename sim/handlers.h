// The operations of the simulated server: one handler per command code,
// gathered in tables by family (handlers_<family>.cc).
//
// A handler reads the request's argument object (an obj-reqadm, or null for
// operations that take none), changes the state and fills the reply: result
// 0 and the returned object, or a non-zero result and a message.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "object/tqx.h"
#include "sim/state.h"

// Result codes of a reply.
constexpr int32_t SIM_OK = 0;
constexpr int32_t SIM_FAILED = 1;        // the operation was refused or failed
constexpr int32_t SIM_UNSUPPORTED = 2;   // the operation is not served
constexpr int32_t SIM_BADREQUEST = 3;    // the request could not be read

struct SimReply {
  int32_t result = SIM_OK;
  std::string errmsg;
  TqxPtr obj;  // goes into the response's objptr
};

using SimHandler = void (*)(SimState& st, const TqxObj* args, SimReply& reply);

// One row of a handler table.
struct SimOp {
  int32_t cmdtype;
  SimHandler handler;
};

// The tables of the families.
std::span<const SimOp> sim_ops_device();
std::span<const SimOp> sim_ops_queue();
std::span<const SimOp> sim_ops_config();
std::span<const SimOp> sim_ops_server();
std::span<const SimOp> sim_ops_dbs();

// The handler of a command code, or null when no family serves it.
SimHandler sim_find_handler(int32_t cmdtype);

// Runs the operation named by cmdtype on st and returns its reply. A code
// that is an administration command without a handler answers
// "operation not supported by this server: <name>"; any other code
// "unknown command code <n>".
SimReply sim_dispatch(SimState& st, int32_t cmdtype, const TqxObj* args);

// Helpers shared by the handler families.

// Marks the reply failed with the message.
void sim_fail(SimReply& reply, std::string msg);
// A reply object for the "number" and "yes/no" result kinds: an obj-reqadm
// with argword (or argbool) set.
TqxPtr sim_number(int32_t value);
TqxPtr sim_yesno(bool value);
// The current time as the state records it.
int32_t sim_now();
