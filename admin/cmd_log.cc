// The log command: list the server's log files, cycle them, or show one,
// once or following it as it grows.
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/command_docs.h"
#include "admin/handlers.h"
#include "admin/options.h"
#include "common/cm_text.h"
#include "util/kut_optget.h"

namespace {

// Lines asked for by each read of a file.
constexpr int32_t kLogPage = 25;

struct LogSettings {
  bool list = false;             // -l
  int32_t verbose = 0;           // -v
  bool cycle = false;            // -c
  const char* follow = nullptr;  // -f n
};

constexpr AdmOpt<LogSettings> kRows[] = {
    {0,   false, ADM_LISTED,   "options:", nullptr},
    {'l', false, ADM_LISTED,   "  -l      list all log files", &adm_set<&LogSettings::list, true>},
    {'v', false, ADM_UNLISTED, nullptr, &adm_set<&LogSettings::verbose, 1>},
    {'f', true,  ADM_LISTED,   "  -f n    follow every n seconds", &adm_set_arg<&LogSettings::follow>},
    {'c', false, ADM_LISTED,   "  -c      cycle log files", &adm_set<&LogSettings::cycle, true>},
};
constexpr AdmOptions<LogSettings> kOptions = {"[logfile]", kRows};

// The log files with their descriptions, and with -v their line counts. A
// failure is printed on standard output.
int list_logs(const AdmSession& s, int32_t verbose) {
  std::string err;
  TqxPtr logs = Adm_Log_List(s.ctx, verbose, err);
  if (!err.empty()) {
    std::printf("%.*s: %s\n", static_cast<int>(s.prog.size()), s.prog.data(), err.c_str());
    return 1;
  }
  for (const TqxObj* log : TqxItems(logs.get())) {
    const std::string name(CmText{Tqx_Get_Char(log, "rname")});
    const std::string desc(CmText{Tqx_Get_Char(log, "rdesc")});
    if (verbose != 0) {
      const int32_t lines = Tqx_Get_Word(log, "rtype");
      std::printf("%-24s %5d line%s  %s\n", name.c_str(), lines, lines == 1 ? " " : "s", desc.c_str());
    } else {
      std::printf("%-24s %s\n", name.c_str(), desc.c_str());
    }
  }
  return 0;
}

// Prints the file from offset on, 25 lines a request, until a request
// brings none; offset is then where the next lines will start. 0, or 1
// after reporting a request that failed.
int show_from(const AdmSession& s, const char* file, int32_t& offset) {
  for (;;) {
    std::string err;
    TqxPtr log = Adm_Log_Get(s.ctx, file, offset, kLogPage, err);
    if (log == nullptr) {
      std::fflush(stdout);
      return s.fail(err);
    }
    const TqxObj* lines = Tqx_Get_List(log.get(), "loglines");
    if (lines == nullptr) return 0;
    for (const TqxObj* line : TqxItems(lines)) {
      const CmText text = Tqx_Get_Char(line, "text");
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fputc('\n', stdout);
    }
    offset = Tqx_Get_Long(log.get(), "logsize");
  }
}

// Shows what the server chooses to start with, then what is appended, every
// `every` seconds, until a request fails.
int follow(const AdmSession& s, const char* file, int every) {
  int32_t offset = -1;
  for (;;) {
    if (show_from(s, file, offset) != 0) return 1;
    std::fflush(stdout);
    ::sleep(static_cast<unsigned>(every));
  }
}

}  // namespace

int do_log_cmd(const AdmSession& s, int argc, char** argv) {
  LogSettings log;
  if (int st = adm_options(s, argc, argv, kOptions, log); st >= 0) return st;
  if (log.list) return list_logs(s, log.verbose);
  if (log.cycle) {
    std::string err;
    if (Adm_Log_Clear(s.ctx, err) != 0) return s.fail(err);
    return 0;
  }
  if (voptind >= argc) return s.fail("No log file specified");
  const char* file = argv[voptind];
  if (log.follow != nullptr) return follow(s, file, std::max(1, std::atoi(log.follow)));
  int32_t offset = 0;
  return show_from(s, file, offset);
}

AdmOptsDoc log_doc() { return adm_opts_doc(kOptions); }
