// The destination state commands: one request per operand, and default.
#include "admin/cmd_state.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/handler.h"
#include "admin/tqxadmin.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

std::string dest_disable_text(const char* device, int32_t grace) {
  const std::string name(CmText{device});
  if (grace == 0) return "Device " + name + " set to disable when idle";
  if (grace < 0) return "Device " + name + " disabled immediately";
  return "Device " + name + " set to disable within " + std::to_string(grace) + " seconds";
}

int32_t dest_decimal(const char* text) {
  if (text == nullptr) return 0;
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

namespace {

void print_usage(const DestStateCmd& cmd) {
  std::printf(cmd.usage, ProgName, cmdname);
  std::putchar('\n');
  for (const char* const* line = cmd.opt_lines; *line != nullptr; ++line) std::puts(*line);
}

// One usage printer per row, as the handler shape takes a plain function.
template <std::size_t I>
void state_usage(int /*level*/) {
  print_usage(dest_state_cmds[I]);
}

// Runs the command of row I over its operands: every failing operand is
// reported and makes the status 1.
template <std::size_t I>
int run_state_cmd(int argc, char** argv) {
  const DestStateCmd& cmd = dest_state_cmds[I];
  DestStateArgs args;
  const int st = adm_parse_options(argc, argv, cmd.options, state_usage<I>, [&](int c, const char* arg) {
    switch (c) {
      case 'f': args.force = 1; return true;
      case 'g': args.grace = dest_decimal(arg); return true;
      case 'r': args.reason = arg; return true;
      default: return false;
    }
  });
  if (st >= 0) return st;
  if (voptind >= argc) return adm_fail(cmd.missing);

  int status = 0;
  for (int i = voptind; i < argc; ++i) {
    std::string err;
    if (cmd.op(argv[i], args, err) != 0) {
      adm_fail(err);
      status = 1;
      continue;
    }
    if (cmd.confirm != nullptr) {
      std::printf(cmd.confirm, argv[i]);
      std::putchar('\n');
    } else {
      std::puts(dest_disable_text(argv[i], args.grace).c_str());
    }
  }
  return status;
}

void default_usage(int /*level*/) { std::printf("usage: %s %s [destination]\n", ProgName, cmdname); }

}  // namespace

int do_ena_cmd(int argc, char** argv) { return run_state_cmd<0>(argc, argv); }
int do_dis_cmd(int argc, char** argv) { return run_state_cmd<1>(argc, argv); }
int do_acc_cmd(int argc, char** argv) { return run_state_cmd<2>(argc, argv); }
int do_rej_cmd(int argc, char** argv) { return run_state_cmd<3>(argc, argv); }
int do_rcv_cmd(int argc, char** argv) { return run_state_cmd<4>(argc, argv); }
int do_nrv_cmd(int argc, char** argv) { return run_state_cmd<5>(argc, argv); }
int do_snd_cmd(int argc, char** argv) { return run_state_cmd<6>(argc, argv); }
int do_nsd_cmd(int argc, char** argv) { return run_state_cmd<7>(argc, argv); }

// With an operand: makes the first operand the default (the others are
// ignored). Without: prints the default destination; -q keeps it and the
// error quiet, so the status alone tells whether there is one.
int do_def_cmd(int argc, char** argv) {
  bool quiet = false;
  const int st = adm_parse_options(argc, argv, "q", default_usage, [&](int c, const char*) {
    if (c != 'q') return false;
    quiet = true;
    return true;
  });
  if (st >= 0) return st;

  std::string err;
  if (voptind < argc) {
    if (Adm_Queue_Set_Default(contxt, argv[voptind], err) != 0) return adm_fail(err);
    std::printf("Destination %s now the default\n", argv[voptind]);
    return 0;
  }
  TqxPtr dflt = Adm_Queue_Get_Default(contxt, err);
  if (dflt == nullptr) {
    if (!quiet) adm_fail(err);
    return 1;
  }
  if (!quiet) std::printf("%s\n", CmText{Tqx_Get_Char(dflt.get(), "qname")}.data());
  return 0;
}
