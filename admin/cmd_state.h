// The destination state commands: enable, disable, accept, reject, recv,
// norecv, send and nosend switch one state of each named destination, and
// default sets or shows the default destination.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "admin/options.h"
#include "object/tqx.h"

// What the options of a state command gave.
struct DestStateArgs {
  int32_t force = 0;              // -f
  int32_t grace = -1;             // -g: seconds; 0 when idle; below 0 at once
  const char* reason = nullptr;   // -r: null for none
};

// Applies one state change to the destination; 0, or -1 with the message.
using DestStateOp = int (*)(TqxObj* ctx, const char* dest, const DestStateArgs& args, std::string& err);

// A multi-operand state command: its options (with the usage and the message
// for a missing operand), its operation and the confirmation of each operand.
struct DestStateCmd {
  const char* name;
  AdmOptions<DestStateArgs> options;
  DestStateOp op;
  const char* confirm;  // "%s" is the operand; null: by the grace period
  const char* operands;  // what the operands name: "device" or "destination"
};

// The rows, in command table order (cmd_state_table.cc).
extern const std::span<const DestStateCmd> dest_state_cmds;

// The row of that name; a name without a row is an internal fault.
const DestStateCmd& dest_state_cmd(std::string_view name);

// The operand that reads as one of the command's own options ("-r" or
// "-rtext" for disable), or null. Options end at the first operand, so such
// an operand was meant as an option in the wrong place; operands after "--"
// and those such as "-5" or "-" are none.
const char* dest_misplaced_option(const DestStateCmd& cmd, int argc, char** argv, int first);

// The confirmation of disable by the grace period: when idle (0), at once
// (below 0) or within that many seconds.
std::string dest_disable_text(const char* device, int32_t grace);

// The standard decimal conversion of an option argument: leading blanks, an
// optional sign and the leading digits; 0 when there are none. Values beyond
// the range of int32_t are clamped.
int32_t dest_decimal(const char* text);
