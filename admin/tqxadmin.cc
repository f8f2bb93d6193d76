#include "admin/tqxadmin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "admin/command_table.h"
#include "admin/options.h"
#include "admin/session.h"
#include "common/cm_codes.h"
#include "common/context.h"
#include "util/kut_fail.h"
#include "util/kut_optget.h"

namespace {

// The category of this client program in the session context.
constexpr int ADM_CATEGORY = 4;

// Everything from the context on; returns the exit status. The context is
// freed on every way out; where the command line has run its course it is
// freed through cm_free_context, which reports memory use when asked to.
int dispatch(AdmSession& s, int argc, char** argv) {
  std::string problem;
  TqxPtr context(cm_context(argc, argv, ADM_CATEGORY, &problem));
  if (context == nullptr) return s.fail("Cannot create the session context");
  s.ctx = context.get();
  // Whatever password the INI files, the environment or -Z gave is never
  // sent: this client always presents "*".
  Tqx_Set_Char(s.ctx, "passwd", "*");
  if (const char* language = Tqx_Get_Char(s.ctx, "language"); language != nullptr) {
    s.langid = cm_lang_id(language);
  }

  // The help and version words count only as the very first argument.
  if (argc > 1) {
    switch (adm_help_word(argv[1])) {
      case 1: tqxadmin_usage(s.prog, 1); return 0;
      case 2: tqxadmin_usage(s.prog, 2); return 0;
      case 3: adm_print_version(s.prog, true); return 0;
      default: break;
    }
  }

  // A server port or limit that was refused: nothing may run with a setting
  // other than the one given.
  if (!problem.empty()) return s.fail(problem);

  Kut_opt_reset();
  for (int c; (c = Kut_optget(argc, argv, ADM_GLOBAL_OPTIONS)) != -1;) {
    switch (c) {
      case 'H':
      case 'U':
      case 'Z':
        break;  // taken by cm_context already
      case 'W':
        adm_print(cm_who_str(s.ctx) + "\n");
        cm_free_context(context.release());
        return 0;
      case 'V':
        adm_print_version(s.prog, false);
        cm_free_context(context.release());
        return 0;
      default:
        s.fail(Kut_opt_errmsg());
        tqxadmin_usage(s.prog, 0);
        return 1;
    }
  }

  if (voptind >= argc) {
    s.fail("No cmd specified");
    tqxadmin_usage(s.prog, 0);
    return 1;
  }
  s.cmd = argv[voptind++];
  const AdmCommand* command = adm_find_command(s.cmd);
  int status = 1;
  if (command == nullptr) {
    s.fail("Invalid cmd string \"" + std::string(s.cmd) + "\"");
  } else {
    status = command->handler(s, argc, argv);
  }
  s.ctx = nullptr;
  cm_free_context(context.release());
  return status;
}

// A command that printed its answer has not succeeded unless the answer
// reached standard output.
int check_stdout(const AdmSession& s, int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (errno != 0) return s.fail(std::string("Cannot write to standard output: ") + std::strerror(errno));
    return s.fail("Cannot write to standard output");
  }
  return status;
}

}  // namespace

int tqxadmin(int argc, char** argv) {
  Kut_set_vfail_handler(Kut_vfail_stderr);
  char progname[ADM_PROGNAME_SIZE];
  Kut_get_progname(progname, sizeof progname, argc > 0 && argv != nullptr ? argv[0] : nullptr);
  AdmSession s;
  s.prog = progname;
  return check_stdout(s, dispatch(s, argc, argv));
}

int tqxadmin_usage(std::string_view prog, int level) {
  const std::string p(prog);
  if (level <= 0) {
    std::fprintf(stderr, "Type \"%s -help\" for help\n", p.c_str());
    return level;
  }
  std::printf("Usage: %s [options] <cmd> args ...\n", p.c_str());
  std::printf("options:\n");
  std::printf("  -U username   User name\n");
  std::printf("  -H hostname   Hostname to connect to\n");
  std::printf("cmds:\n");
  for (const AdmCommand& row : adm_commands()) {
    if (level >= 2 || row.hidden == 0) std::printf("  %-18s  %s\n", row.name, row.description);
  }
  std::printf("Type \"%s <cmd> -help\" for help on that cmd\n", p.c_str());
  return level;
}
