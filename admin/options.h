// Option tables: a command declares its options once, as constant rows, and
// the same rows drive the parsing and every level of its usage text, so an
// option cannot exist without its usage line or the reverse.
//
//   const AdmOpt<DefSettings> kDefRows[] = {
//       {'q', false, ADM_UNLISTED, nullptr, adm_set<&DefSettings::quiet, true>},
//   };
//   const AdmOptions<DefSettings> kDefOptions = {"[destination]", kDefRows};
//
//   int do_def_cmd(const AdmSession& s, int argc, char** argv) {
//     DefSettings def;
//     if (int st = adm_options(s, argc, argv, kDefOptions, def); st >= 0) return st;
//     ... operands from voptind on ...
//   }
//
// adm_options() is the common start of a handler: the help and version words
// right after the command word, the options through Kut_optget, a refused
// value or a parser error ("<program>: <message>" and the usage hint), and the
// operand counts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/session.h"
#include "util/kut_optget.h"

// Usage levels of a row: listed by -help and -helpall, by -helpall only, or
// never (the letter is accepted all the same).
constexpr int ADM_LISTED = 1;
constexpr int ADM_FULL = 2;
constexpr int ADM_UNLISTED = 0;

// What an option does to the command's settings: 0, or -1 with the message
// (without the program name) for a value it refuses. `arg` is null for a
// letter without argument.
template <class S>
using AdmApply = int (*)(S& settings, const char* arg, std::string& err);

// One row: an option letter with its usage line(s), or (letter 0) a usage
// line of its own such as a section title.
template <class S>
struct AdmOpt {
  char letter;              // the option letter; 0 for usage text alone
  bool arg;                 // the letter takes an argument
  int level;                // ADM_LISTED, ADM_FULL or ADM_UNLISTED
  const char* usage;        // the listed line or lines, printed as they stand
  AdmApply<S> apply;        // its effect; null for usage text alone
  std::string (*text)() = nullptr;  // computes the listed lines instead of `usage`
};

// How many operands a command takes and what it says otherwise.
struct AdmOperands {
  int min = 0;
  const char* missing = nullptr;   // printed when fewer than min follow
  int max = -1;                    // -1: no limit
  const char* too_many = nullptr;  // printed when more than max follow
  bool hint = false;               // the usage hint follows either message
};

template <class S>
struct AdmOptions {
  const char* synopsis;         // what follows "usage: <program> <command>"; null for nothing
  std::span<const AdmOpt<S>> rows;
  AdmOperands operands = {};
  bool hint = true;             // option errors and refused values end with the hint
  bool help_words = true;       // the help and version words are answered first
};

// The first line of a usage text: "usage: <prog> <cmd>" and the synopsis.
std::string adm_usage_head(const AdmSession& s, const char* synopsis);

// Appends a row's lines to `out` when the row is listed at `level`.
void adm_usage_row(std::string& out, int level, int row_level, const char* usage, std::string (*text)());

// Prints text on standard output as it stands.
void adm_print(std::string_view text);

// Answers a help or version word standing at argv[voptind]: the usage at level
// 1 or 2 through usage(level), or the version text. Returns 0 when it did,
// -1 when that argument is none of them.
template <class F>
int adm_help_words(const AdmSession& s, int argc, char** argv, F&& usage) {
  if (voptind < 1 || voptind >= argc) return -1;
  switch (adm_help_word(argv[voptind])) {
    case 1: usage(1); return 0;
    case 2: usage(2); return 0;
    case 3: adm_print_version(s.prog, false); return 0;
    default: return -1;
  }
}

// Reports an option error or a refused value: "<prog>: <message>", then the
// hint when asked. Returns 1.
int adm_option_error(const AdmSession& s, std::string_view message, bool hint);

// Checks the number of operands from voptind on. Returns -1 when it is right,
// else reports it and returns 1.
int adm_check_operands(const AdmSession& s, int argc, const AdmOperands& operands);

// Prints the usage of a table at level 1 or 2 on standard output.
template <class S>
void adm_options_usage(const AdmSession& s, const AdmOptions<S>& t, int level) {
  std::string out = adm_usage_head(s, t.synopsis);
  for (const AdmOpt<S>& row : t.rows) adm_usage_row(out, level, row.level, row.usage, row.text);
  adm_print(out);
}

// The option string of Kut_optget for the rows.
template <class S>
std::string adm_optstring(std::span<const AdmOpt<S>> rows) {
  std::string letters;
  for (const AdmOpt<S>& row : rows) {
    if (row.letter == 0) continue;
    letters += row.letter;
    if (row.arg) letters += ':';
  }
  return letters;
}

template <class S>
int adm_apply_option(std::span<const AdmOpt<S>> rows, S& settings, char letter, const char* arg,
                     std::string& err);

// The common start of a handler. Returns the exit status when the handler is
// done (0 after a help or version word, 1 after an option error, a refused
// value or a wrong number of operands), or -1 when it goes on with its
// operands at voptind.
template <class S>
int adm_options(const AdmSession& s, int argc, char** argv, const AdmOptions<S>& t, S& settings) {
  if (t.help_words) {
    const int st = adm_help_words(s, argc, argv, [&](int level) { adm_options_usage(s, t, level); });
    if (st >= 0) return st;
  }
  const std::string letters = adm_optstring(t.rows);
  std::string err;
  for (int c; (c = Kut_optget(argc, argv, letters)) != -1;) {
    if (c < 0) return adm_option_error(s, Kut_opt_errmsg(), t.hint);
    if (adm_apply_option(t.rows, settings, static_cast<char>(c), voptarg, err) < 0) {
      return adm_option_error(s, err, t.hint);
    }
  }
  return adm_check_operands(s, argc, t.operands);
}

// The documentation view of an option table: its rows without the settings
// type, which the man page and the shell completions are made from.
struct AdmOptDoc {
  char letter;        // 0 for usage text alone
  bool arg;           // the letter takes an argument
  int level;          // ADM_LISTED, ADM_FULL or ADM_UNLISTED
  std::string usage;  // the listed line or lines; "" for none
};

struct AdmOptsDoc {
  std::string synopsis;  // what follows "usage: <program> <command>"
  std::vector<AdmOptDoc> rows;
};

// Makes the documentation view of an option table.
using AdmOptsDocFn = AdmOptsDoc (*)();

template <class S>
AdmOptsDoc adm_opts_doc(const char* synopsis, std::span<const AdmOpt<S>> rows) {
  AdmOptsDoc doc;
  if (synopsis != nullptr) doc.synopsis = synopsis;
  for (const AdmOpt<S>& row : rows) {
    std::string usage = row.text != nullptr ? row.text() : row.usage != nullptr ? row.usage : "";
    doc.rows.push_back({row.letter, row.arg, row.level, std::move(usage)});
  }
  return doc;
}
template <class S>
AdmOptsDoc adm_opts_doc(const AdmOptions<S>& t) {
  return adm_opts_doc(t.synopsis, t.rows);
}
template <class S, std::size_t N>
AdmOptsDoc adm_opts_doc(const AdmOpt<S> (&rows)[N]) {
  return adm_opts_doc(nullptr, std::span<const AdmOpt<S>>(rows));
}

// The AdmOptsDocFn of a constant table (an AdmOptions or an array of rows):
// adm_opts_doc_of<dev_options>.
template <const auto& T>
AdmOptsDoc adm_opts_doc_of() {
  return adm_opts_doc(T);
}

// Ready-made effects for rows that only store what they are given.

template <auto M>
struct AdmMember;
template <class S, class T, T S::*M>
struct AdmMember<M> {
  using Settings = S;
};

// Stores the option's argument.
template <auto M>
int adm_set_arg(typename AdmMember<M>::Settings& s, const char* arg, std::string&) {
  s.*M = arg;
  return 0;
}

// Stores a fixed value: a flag, or the action an option letter selects.
template <auto M, auto V>
int adm_set(typename AdmMember<M>::Settings& s, const char*, std::string&) {
  s.*M = V;
  return 0;
}

// Applies one option letter through the rows, as adm_options() does: 0, -1
// with the message for a refused value, or 1 when no row takes the letter.
template <class S>
int adm_apply_option(std::span<const AdmOpt<S>> rows, S& settings, char letter, const char* arg,
                     std::string& err) {
  for (const AdmOpt<S>& row : rows) {
    if (row.letter != letter || letter == 0) continue;
    return row.apply != nullptr ? row.apply(settings, arg, err) : 0;
  }
  return 1;
}
