// The destination state commands: enable, disable, accept, reject, recv,
// norecv, send and nosend switch one state of each named destination, and
// default sets or shows the default destination.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the options of a state command gave.
struct DestStateArgs {
  int32_t force = 0;              // -f
  int32_t grace = -1;             // -g: seconds; 0 when idle; below 0 at once
  const char* reason = nullptr;   // -r: null for none
};

// Applies one state change to the destination; 0, or -1 with the message.
using DestStateOp = int (*)(const char* dest, const DestStateArgs& args, std::string& err);

// A multi-operand state command: its options, usage lines, the message for a
// missing operand and the confirmation of each operand.
struct DestStateCmd {
  const char* name;
  const char* options;           // option string: letters among "fg:r:"
  const char* usage;             // first usage line; the two "%s" are program and command
  const char* const* opt_lines;  // the option lines that follow it, null-terminated
  const char* missing;           // printed after "<program>: " when no operand follows
  DestStateOp op;
  const char* confirm;           // "%s" is the operand; null: by the grace period
};

// The rows, in command table order (cmd_state_table.cc).
extern const std::span<const DestStateCmd> dest_state_cmds;

// The confirmation of disable by the grace period: when idle (0), at once
// (below 0) or within that many seconds.
std::string dest_disable_text(const char* device, int32_t grace);

// The standard decimal conversion of an option argument: leading blanks, an
// optional sign and the leading digits; 0 when there are none. Values beyond
// the range of int32_t are clamped.
int32_t dest_decimal(const char* text);

// The command handlers; each takes the whole argument vector and returns the
// exit status. A multi-operand command reports every failing operand and
// exits 1 when any of them failed.
int do_ena_cmd(int argc, char** argv);
int do_dis_cmd(int argc, char** argv);
int do_acc_cmd(int argc, char** argv);
int do_rej_cmd(int argc, char** argv);
int do_rcv_cmd(int argc, char** argv);
int do_nrv_cmd(int argc, char** argv);
int do_snd_cmd(int argc, char** argv);
int do_nsd_cmd(int argc, char** argv);
int do_def_cmd(int argc, char** argv);
