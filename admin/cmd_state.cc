// The destination state commands: one request per operand, and default.
#include "admin/cmd_state.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/command_docs.h"
#include "admin/handlers.h"
#include "common/cm_text.h"
#include "util/kut_fail.h"
#include "util/kut_optget.h"

std::string dest_disable_text(const char* device, int32_t grace) {
  const std::string name(CmText{device});
  // The device name goes through CmText before it is joined, and zero is tested before the sign,
  // so 0 means "when idle", any negative value means at once and a positive one gives, for
  // example, "Device tty1 set to disable within 30 seconds" for 30.
  if (grace == 0) return "Device " + name + " set to disable when idle";
  if (grace < 0) return "Device " + name + " disabled immediately";
  return "Device " + name + " set to disable within " + std::to_string(grace) + " seconds";
}

int32_t dest_decimal(const char* text) {
  // A null argument gives 0 without reaching strtol, which needs a real string.
  if (text == nullptr) return 0;
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  // strtol yields a long, which can be wider than int32_t: "99999999999" parses whole and is
  // clamped here to INT32_MAX. Where long is 32 bits, strtol itself stops at LONG_MAX, which is
  // the same value.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const DestStateCmd& dest_state_cmd(std::string_view name) {
  // A linear scan, so the first row whose name matches is returned.
  for (const DestStateCmd& row : dest_state_cmds) {
    if (name == row.name) return row;
  }
  // A name without a row is reported with this file and line; the abort that follows means the
  // function never ends without returning a row.
  Kut_vfail(__LINE__, __FILE__, "a state command row for every state command");
  std::abort();
}

const char* dest_misplaced_option(const DestStateCmd& cmd, int argc, char** argv, int first) {
  // When the word just before the first operand is "--", option parsing was ended on purpose, so
  // nothing after it counts as misplaced. The bound on first keeps argv[first - 1] inside argv.
  // For example, "disable -- tty4 -r" with first 2 gives null.
  if (first > 0 && first <= argc && std::strcmp(argv[first - 1], "--") == 0) return nullptr;
  const std::string letters = adm_optstring(cmd.options.rows);
  for (int i = first; i < argc; ++i) {
    const char* arg = argv[i];
    // Only the second character is compared, so "-rtext" matches 'r' just as "-r" does. "-" is
    // skipped, and "-5" is not flagged because '5' is not an option letter. A ':' is skipped so it
    // cannot match a ':' in the letter string.
    if (arg[0] != '-' || arg[1] == '\0' || arg[1] == ':') continue;
    // Only the command's own letters count: enable has only 'f', so "-r" after an enable operand
    // is treated as an operand.
    if (letters.find(arg[1]) != std::string::npos) return arg;
  }
  return nullptr;
}

namespace {

// Runs the state command of that name over its operands: every failing
// operand is reported and makes the status 1. An option placed among the
// operands stops the command before any request.
int run_state_cmd(const AdmSession& s, int argc, char** argv, std::string_view name) {
  const DestStateCmd& cmd = dest_state_cmd(name);
  DestStateArgs args;
  // A status of 0 or more from option parsing, such as after help or an option error, ends the
  // command with that status before any request.
  if (int st = adm_options(s, argc, argv, cmd.options, args); st >= 0) return st;
  if (const char* option = dest_misplaced_option(cmd, argc, argv, voptind); option != nullptr) {
    // The string keeps only the dash and the letter, so "-rmodem" is reported as "-r".
    return s.usage_error("\"" + std::string(option, 2) + "\" is an option: options come before the " +
                         cmd.operands + " names");
  }

  int status = 0;
  for (int i = voptind; i < argc; ++i) {
    std::string err;
    // Each operand gets its own request, and a failure does not stop the later ones; the status
    // keeps whatever s.fail returned.
    if (cmd.op(s.ctx, argv[i], args, err) != 0) {
      status = s.fail(err);
      continue;
    }
    // Rows with a template fill its "%s" with the operand. Disable has none, so its text depends
    // on the grace period, for example "-g 0" gives "set to disable when idle".
    adm_print((cmd.confirm != nullptr ? adm_fill(cmd.confirm, argv[i]) : dest_disable_text(argv[i], args.grace)) +
              "\n");
  }
  return status;
}

struct DefaultArgs {
  bool quiet = false;
};

// -q is unlisted, so it is accepted but does not appear in the usage.
constexpr AdmOpt<DefaultArgs> kDefaultRows[] = {
    {'q', false, ADM_UNLISTED, nullptr, adm_set<&DefaultArgs::quiet, true>},
};
constexpr AdmOptions<DefaultArgs> kDefaultOptions = {"[destination]", kDefaultRows};

}  // namespace

// Each wrapper passes a name that must have a row in dest_state_cmds; otherwise dest_state_cmd
// aborts.
int do_ena_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "enable"); }
int do_dis_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "disable"); }
int do_acc_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "accept"); }
int do_rej_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "reject"); }
int do_rcv_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "recv"); }
int do_nrv_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "norecv"); }
int do_snd_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "send"); }
int do_nsd_cmd(const AdmSession& s, int argc, char** argv) { return run_state_cmd(s, argc, argv, "nosend"); }

// With an operand: makes the first operand the default (the others are
// ignored). Without: prints the default destination; -q keeps it and the
// error quiet, so the status alone tells whether there is one.
int do_def_cmd(const AdmSession& s, int argc, char** argv) {
  DefaultArgs def;
  if (int st = adm_options(s, argc, argv, kDefaultOptions, def); st >= 0) return st;

  std::string err;
  // Only argv[voptind] is used; any further operands are never read.
  if (voptind < argc) {
    if (Adm_Queue_Set_Default(s.ctx, argv[voptind], err) != 0) return s.fail(err);
    adm_print(std::string("Destination ") + argv[voptind] + " now the default\n");
    return 0;
  }
  TqxPtr dflt = Adm_Queue_Get_Default(s.ctx, err);
  if (dflt == nullptr) {
    // With -q the message is suppressed, but the status is still 1.
    if (!def.quiet) s.fail(err);
    return 1;
  }
  // The name shown is the "qname" field of the returned object.
  if (!def.quiet) adm_print(std::string(CmText{Tqx_Get_Char(dflt.get(), "qname")}) + "\n");
  return 0;
}

// The usage text is built from the same rows used for parsing, so the documented options match the
// accepted ones.
AdmOptsDoc dest_default_doc() { return adm_opts_doc(kDefaultOptions); }
