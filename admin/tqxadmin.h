// The program tqxadmin: start-up, global options and dispatch to the command
// handlers.
#pragma once

#include <cstddef>
#include <string_view>

// The global options, as the option parser takes them.
inline constexpr const char* ADM_GLOBAL_OPTIONS = "VWH:U:Z:";

// The size of the program name buffer, terminating zero included: the base
// name of argv[0] without its extension, cut to fit.
constexpr std::size_t ADM_PROGNAME_SIZE = 128;

// Runs one command line: installs the failure handler, builds the session
// context, answers the help and version words and the global options
// "VWH:U:Z:", finds the command in the command table and calls its handler
// with the session. Returns the exit status: the handler's, or 1 for a usage
// error or when standard output could not be written.
int tqxadmin(int argc, char** argv);

// Prints the program's usage: level 0 the hint line on standard error, level 1
// the usage with the visible commands and level 2 with all commands on
// standard output. Returns level.
int tqxadmin_usage(std::string_view prog, int level);
