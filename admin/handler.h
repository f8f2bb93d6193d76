// What every command handler shares: the help and version words, option
// errors, error lines and the usage hint. A handler runs
//
//   if (int st = adm_help_words(argc, argv, usage_lines); st >= 0) return st;
//   for (int c; (c = Kut_optget(argc, argv, "fg:r:")) != -1;)
//     switch (c) { ...; default: return adm_opt_error(); }
//   if (voptind >= argc) return adm_failf("No devices specified");
//
// and prints "usage: <program> <command> ..." lines from usage_lines.
#pragma once

#include <string_view>

// Prints a handler's usage lines for level 1 (ordinary) or level 2 (with its
// hidden options too) on standard output.
using AdmUsageFn = void (*)(int level);

// Which help or version word an argument is: 1 for "-?", "-help" and
// "--help"; 2 for "-??", "-helpall" and "--helpall"; 3 for "-version" and
// "--version"; 0 for anything else, null included.
int adm_help_word(const char* arg);

// Prints "<program>: <version text>" and a newline on standard output.
void adm_print_version();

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
