// Command-line helpers: the option parser every command shares, and the
// program name taken from argv[0].
//
// The parser keeps its state in program-wide variables, so a handler can go on
// parsing where the entry point stopped, and a sub-handler where its handler
// stopped. Arguments are never reordered: options end at the first argument
// that does not begin with a switch character.
#pragma once

#include <cstddef>
#include <string_view>

// Index in argv of the next argument to examine; 0 means parsing has not begun.
extern int voptind;
// The argument of the option just returned, or null.
extern const char* voptarg;
// The option character just examined.
extern int voptopt;
// The switch character that opened the current argument.
extern int voptsw;

// Returns the next option character of argv, -1 at the end of the options, -2
// for an option letter that `options` lacks and -3 for an option whose
// argument is missing. A letter followed by ":" in `options` takes an argument,
// either the rest of its argument (-Hhost) or the next one (-H host). "--" ends
// the options and is consumed; "-" ends them and stays an operand. When
// `options` holds "#", a digit starts a numeric option: "#" is returned with
// voptarg at the digit (-30 gives 30).
int Kut_optget(int argc, char* const* argv, std::string_view options);

// The message of the last failed Kut_optget call, such as "invalid option -- x".
const char* Kut_opt_errmsg();

// Starts parsing again at argv[1] with the next call.
void Kut_opt_reset();

// Replaces the set of characters that open an option argument ("-" at start).
void Kut_opt_switches(std::string_view set);

// Writes into dst (of `size` bytes) the base name of argv0 (the text after the
// last "/" or "\") without its extension (the last "." and what follows), cut
// to size - 1 characters; an absent argv0 gives the empty name. Returns dst.
char* Kut_get_progname(char* dst, std::size_t size, const char* argv0);
