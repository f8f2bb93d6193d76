// What every command handler shares: the help and version words, option
// errors, error lines and the usage hint. A handler runs
//
//   int force = 0;
//   const char* reason = nullptr;
//   int st = adm_parse_options(argc, argv, "fr:", usage_lines, [&](int c, const char* arg) {
//     switch (c) {
//       case 'f': force = 1; return true;
//       case 'r': reason = arg; return true;
//     }
//     return false;
//   });
//   if (st >= 0) return st;
//   if (voptind >= argc) return adm_failf("No devices specified");
//
// and prints "usage: <program> <command> ..." lines from usage_lines.
#pragma once

#include <functional>
#include <string_view>

// Prints a handler's usage lines for level 1 (ordinary) or level 2 (with its
// hidden options too) on standard output.
using AdmUsageFn = void (*)(int level);

// Which help or version word an argument is: 1 for "-?", "-help" and
// "--help"; 2 for "-??", "-helpall" and "--helpall"; 3 for "-version" and
// "--version"; 0 for anything else, null included.
int adm_help_word(const char* arg);

// Prints "<program>: <version text>" and a newline on standard output.
void adm_print_version(bool newline);

// Prints a handler's usage: at level 0 the hint
// "Type \"<program> <command> -help\" for help" on standard error, at levels 1
// and 2 the handler's own lines. Returns level.
int adm_usage(AdmUsageFn lines, int level);

// Answers a help or version word standing first after the command word
// (argv[voptind] only) and returns 0; returns -1 when that argument is none.
int adm_help_words(int argc, char** argv, AdmUsageFn lines);

// Reports the option parser's last error: "<program>: <message>" and the hint
// on standard error. Returns 1.
int adm_opt_error();

// Prints "<program>: <message>" and a newline on standard error. Returns 1,
// the failure status.
int adm_fail(std::string_view message);
int adm_failf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Takes one option letter and its argument (null for none); false when the
// handler has no use for the letter.
using AdmOptionFn = std::function<bool(int c, const char* arg)>;

// The common start of a handler: answers the help and version words (status
// 0), then parses the options with Kut_optget and `options`, passing each to
// on_option; a letter outside `options`, a missing argument or a letter that
// on_option refuses is reported with adm_opt_error (status 1). Returns that
// status, or -1 when the handler goes on with its operands at voptind.
int adm_parse_options(int argc, char** argv, std::string_view options, AdmUsageFn lines,
                      const AdmOptionFn& on_option);
