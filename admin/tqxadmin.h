// The program tqxadmin: start-up, global options and dispatch to the command
// handlers, and the program-wide state the handlers read.
#pragma once

#include <cstddef>

#include "object/tqx.h"

// The size of ProgName, terminating zero included.
constexpr std::size_t ADM_PROGNAME_SIZE = 128;

// The program name: the base name of argv[0] without its extension. Every
// message is prefixed with it.
extern char ProgName[ADM_PROGNAME_SIZE];
// The session context (an obj-contxt) that every admin operation receives.
extern TqxObj* contxt;
// The command word exactly as typed; handlers print it in their usage lines.
extern const char* cmdname;
// The language id of the context's language; 0 when it has none.
extern int langid;

// Runs one command line: installs the failure handler, builds the session
// context, answers the help and version words and the global options
// "VWH:U:Z:", finds the command in the command table and calls its handler.
// Returns the exit status: the handler's, or 1 for a usage error or when
// standard output could not be written.
int tqxadmin(int argc, char** argv);

// Prints the program's usage: level 0 the hint line on standard error, level 1
// the usage with the visible commands and level 2 with all commands on
// standard output. Returns level.
int tqxadmin_usage(int level);
