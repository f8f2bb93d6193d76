// The operations of the simulated server: one handler per command code, in
// tables of rows, one table per family of operations (sim/handlers_<family>.cc).
//
// A handler reads the request's argument object (an obj-reqadm, or null for
// operations that take none), changes the state in place and fills the
// reply: result 0 and the returned object, or a non-zero result and a
// message. It never saves and never works on a copy: its row says whether
// the operation changes the state, and the dispatcher (sim_run) saves the
// state after a changing operation that succeeded and reloads it from the
// file after one that failed, so a refusal half way leaves nothing behind.
//
// Adding an operation: its handler and one row in its family's table,
//
//   {ADM_DEVENA, dev_enable, SimEffect::changes},
//
// and, for a code that serves reads and changes alike, a function of the
// request that tells them apart, so that a read is not saved:
//
//   {ADM_PBCOM, pb_command, SimEffect::changes, pb_effect},
//
// Adding a family: a new file sim/handlers_<family>.cc that ends with
//
//   std::span<const SimOp> sim_ops_<family>() { return kOps; }
//
// and nothing else. At configure time CMake globs sim/handlers_*.cc (tests
// aside) and generates the list of families (sim_families.cc in the build
// tree) from the file names, so no family can be left out of a hand-kept
// list, and a file without its sim_ops_<family>() fails to link. A generated
// list rather than objects that register themselves, because the linker
// drops from a static library every object that nothing refers to.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// What an operation does to the state: reads leaves it as it is, changes
// may change it.
enum class SimEffect { reads, changes };

// The effect of one request of an operation whose code serves both reads
// and changes (the phone-book command carries its action in the request).
using SimEffectOf = SimEffect (*)(const TqxObj* args);

// One row of a handler table. A row whose code serves both reads and changes
// gives effect_of, which decides the effect of each request; effect is then
// what it decides for a request it cannot read.
struct SimOp {
  int32_t cmdtype;
  SimHandler handler;
  SimEffect effect;
  SimEffectOf effect_of = nullptr;
};

// The effect of a request of the row's operation.
SimEffect sim_effect(const SimOp& op, const TqxObj* args);

// One family: its name (the file's handlers_<name>.cc) and its table.
struct SimFamily {
  const char* name;
  std::span<const SimOp> (*ops)();
};

// Every family, in the order of their file names (generated at configure time).
std::span<const SimFamily> sim_families();

// The row of a command code, or null when no family serves it.
const SimOp* sim_find_op(int32_t cmdtype);

// Runs the operation of the row on st and returns its reply. A changing
// request (sim_effect) that succeeded is saved; when saving fails the reply says
// "cannot save server state: <reason>" and st is reloaded from the file (and
// the copies kept outside it rewritten). A changing request that failed is
// undone by reloading st from the file.
SimReply sim_run(SimState& st, const SimOp& op, const TqxObj* args);

// Runs the operation named by cmdtype on st (sim_run) and returns its reply.
// A code that is an administration command without a handler answers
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
// The current time as the state records it: the system's clock, or the fixed
// time given to sim_set_clock.
int32_t sim_now();
// The same clock as a time point, with the fractions of a second the
// system's clock has (for the lines of the server's log).
std::chrono::system_clock::time_point sim_clock();
// Stops the server's clock at t (-1: the system's clock again), so that
// every time it reports is known in advance (tqxsim --clock).
void sim_set_clock(int32_t t);

// Argument helpers: each gives what the handler asked for, or fails the
// reply and gives null.

// The request's argvobj when it is an object of that type; else fails with msg.
const TqxObj* sim_arg_obj(const TqxObj* args, std::string_view type, SimReply& reply, std::string_view msg);

// The object of the collection whose key is name; else fails with
// "<Noun> <name> does not exist" (noun "device" gives "Device tty9 ...").
TqxObj* sim_need(const SimState& st, SimObjs SimState::*objs, const std::string& name, std::string_view noun,
                 SimReply& reply);

// The object of the collection named by argchr1: fails with
// "No <noun> specified" when argchr1 is empty, else as sim_need.
TqxObj* sim_arg_need(const SimState& st, const TqxObj* args, SimObjs SimState::*objs, std::string_view noun,
                     SimReply& reply);
