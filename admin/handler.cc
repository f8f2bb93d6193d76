/*
 * Holds the shared plumbing of the command handlers: help and version words, the usage hint, the
 * option loop, and error messages on standard error prefixed with the program name.
 * adm_parse_options first checks the word after the command for a help or version word. It then
 * feeds each option letter to the handler's callback. It returns -1 when the command should go on,
 * or an exit status when it should stop, so a handler calls it before doing any work.
 */
#include "admin/handler.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "admin/tqxadmin.h"
#include "admin/version.h"
#include "util/kut_optget.h"

// Gives 1 for help, 2 for full help, 3 for version and 0 for anything else, a null argument
// included.
int adm_help_word(const char* arg) {
  if (arg == nullptr) return 0;
  std::string_view a = arg;
  if (a == "-?" || a == "-help" || a == "--help") return 1;
  if (a == "-??" || a == "-helpall" || a == "--helpall") return 2;
  if (a == "-version" || a == "--version") return 3;
  return 0;
}

void adm_print_version(bool newline) {
  char version[64];
  std::printf(newline ? "%s: %s\n" : "%s: %s", ProgName, Kut_version_build(version, sizeof version));
}

// A level of 0 or less prints only the hint and returns that level. adm_parse_options adds 1 to
// turn it into exit status 1.
int adm_usage(AdmUsageFn lines, int level) {
  if (level <= 0) {
    std::fprintf(stderr, "Type \"%s %s -help\" for help\n", ProgName, cmdname);
  } else if (lines != nullptr) {
    lines(level);
  }
  return level;
}

int adm_help_words(int argc, char** argv, AdmUsageFn lines) {
  // Only argv[voptind], the first argument after the command word, is checked. When there is none,
  // -1 lets parsing go on.
  if (voptind >= argc || voptind < 1) return -1;
  switch (adm_help_word(argv[voptind])) {
    case 1:
      adm_usage(lines, 1);
      return 0;
    case 2:
      adm_usage(lines, 2);
      return 0;
    case 3:
      adm_print_version(false);
      return 0;
    default:
      return -1;
  }
}

int adm_parse_options(int argc, char** argv, std::string_view options, AdmUsageFn lines,
                      const AdmOptionFn& on_option) {
  if (int status = adm_help_words(argc, argv, lines); status >= 0) return status;
  // Kut_optget returns -1 at the end of the options, and any other negative value is a parse
  // error.
  for (int c; (c = Kut_optget(argc, argv, options)) != -1;) {
    if (c < 0) return adm_opt_error();
    if (!on_option(c, voptarg)) {
      // A letter of the option string that the handler has no case for.
      std::fprintf(stderr, "%s: invalid option -- %c\n", ProgName, c);
      return adm_usage(nullptr, 0) + 1;
    }
  }
  // -1 tells the handler that every option was taken and the command should run.
  return -1;
}

int adm_opt_error() {
  std::fprintf(stderr, "%s: %s\n", ProgName, Kut_opt_errmsg());
  adm_usage(nullptr, 0);
  return 1;
}

int adm_fail(std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", ProgName, static_cast<int>(message.size()), message.data());
  return 1;
}

int adm_failf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::fprintf(stderr, "%s: ", ProgName);
  std::vfprintf(stderr, format, ap);
  std::fputc('\n', stderr);
  va_end(ap);
  return 1;
}
