// What a command handler runs with: the session context and the names its
// messages carry. The entry point owns the context and builds one AdmSession
// for the command it dispatches; handlers borrow it.
#pragma once

#include <string>
#include <string_view>

#include "object/tqx.h"

struct AdmSession {
  std::string_view prog;  // the program name that prefixes every message
  std::string_view cmd;   // the command word exactly as typed
  TqxObj* ctx = nullptr;  // the session context (obj-contxt); owned by the entry
  int langid = 0;         // the language id of the context's language; 0 for none

  // Prints "<prog>: <message>" and a newline on standard error. Returns 1,
  // the failure status. Messages often carry the server's text: control
  // characters in them are shown as "?" (cm_printable).
  int fail(std::string_view message) const;
  int failf(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // Prints the usage hint "Type \"<prog> <cmd> -help\" for help" on standard
  // error.
  void hint() const;

  // fail(message), then the hint. Returns 1.
  int usage_error(std::string_view message) const;
};

// Which help or version word an argument is: 1 for "-?", "-help" and
// "--help"; 2 for "-??", "-helpall" and "--helpall"; 3 for "-version" and
// "--version"; 0 for anything else, null included.
int adm_help_word(const char* arg);

// Prints "<prog>: <version text>" on standard output, with a newline when
// asked.
void adm_print_version(std::string_view prog, bool newline);

// The text with its one "%s" replaced by value (the text unchanged when it has
// none). Table texts are filled with this, never used as printf formats.
std::string adm_fill(std::string_view text, std::string_view value);
