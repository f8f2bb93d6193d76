#include "admin/tqxadmin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "admin/command_table.h"
#include "admin/handler.h"
#include "common/cm_codes.h"
#include "common/context.h"
#include "util/kut_fail.h"
#include "util/kut_optget.h"

char ProgName[ADM_PROGNAME_SIZE];
TqxObj* contxt = nullptr;
const char* cmdname = "";
int langid = 0;

namespace {

// The category of this client program in the session context.
constexpr int ADM_CATEGORY = 4;

void free_context() {
  cm_free_context(contxt);
  contxt = nullptr;
}

// Everything from the context on; returns the exit status.
int dispatch(int argc, char** argv) {
  contxt = cm_context(argc, argv, ADM_CATEGORY);
  if (contxt == nullptr) return adm_fail("Cannot create the session context");
  // Whatever password the INI files, the environment or -Z gave is never
  // sent: this client always presents "*".
  Tqx_Set_Char(contxt, "passwd", "*");
  if (const char* language = Tqx_Get_Char(contxt, "language"); language != nullptr) {
    langid = cm_lang_id(language);
  }

  // The help and version words count only as the very first argument.
  if (argc > 1) {
    switch (adm_help_word(argv[1])) {
      case 1:
        tqxadmin_usage(1);
        return 0;
      case 2:
        tqxadmin_usage(2);
        return 0;
      case 3:
        adm_print_version(true);
        return 0;
      default:
        break;
    }
  }

  Kut_opt_reset();
  for (int c; (c = Kut_optget(argc, argv, "VWH:U:Z:")) != -1;) {
    switch (c) {
      case 'H':
      case 'U':
      case 'Z':
        break;  // taken by cm_context already
      case 'W':
        std::printf("%s\n", cm_who_str(contxt).c_str());
        free_context();
        return 0;
      case 'V':
        adm_print_version(false);
        free_context();
        return 0;
      default:
        std::fprintf(stderr, "%s: %s\n", ProgName, Kut_opt_errmsg());
        tqxadmin_usage(0);
        return 1;
    }
  }

  if (voptind >= argc) {
    std::fprintf(stderr, "%s: No cmd specified\n", ProgName);
    tqxadmin_usage(0);
    return 1;
  }
  cmdname = argv[voptind++];
  const AdmCommand* command = adm_find_command(cmdname);
  if (command == nullptr) {
    std::fprintf(stderr, "%s: Invalid cmd string \"%s\"\n", ProgName, cmdname);
    free_context();
    return 1;
  }
  int status = command->handler(argc, argv);
  free_context();
  return status;
}

// A command that printed its answer has not succeeded unless the answer
// reached standard output.
int check_stdout(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (errno != 0) {
      std::fprintf(stderr, "%s: Cannot write to standard output: %s\n", ProgName, std::strerror(errno));
    } else {
      std::fprintf(stderr, "%s: Cannot write to standard output\n", ProgName);
    }
    return 1;
  }
  return status;
}

}  // namespace

int tqxadmin(int argc, char** argv) {
  Kut_set_vfail_handler(Kut_vfail_stderr);
  Kut_get_progname(ProgName, sizeof ProgName, argc > 0 && argv != nullptr ? argv[0] : nullptr);
  return check_stdout(dispatch(argc, argv));
}

int tqxadmin_usage(int level) {
  if (level <= 0) {
    std::fprintf(stderr, "Type \"%s -help\" for help\n", ProgName);
    return level;
  }
  std::printf("Usage: %s [options] <cmd> args ...\n", ProgName);
  std::printf("options:\n");
  std::printf("  -U username   User name\n");
  std::printf("  -H hostname   Hostname to connect to\n");
  std::printf("cmds:\n");
  for (const AdmCommand& row : adm_commands()) {
    if (level >= 2 || row.hidden == 0) std::printf("  %-18s  %s\n", row.name, row.description);
  }
  std::printf("Type \"%s <cmd> -help\" for help on that cmd\n", ProgName);
  return level;
}
