// The session context: the one obj-contxt object that says who the caller is,
// where the server is and how to reach it, built once at start-up and handed
// to every admin operation.
#pragma once

#include <string>

#include "object/tqx.h"

// Builds a new context, owned by the caller, from (in rising precedence)
// built-in defaults, the "LOGIN" entries of the system's and the caller's
// telqor.ini, the environment, and the options -H, -U and -Z anywhere in
// argv[1..argc-1] up to a "-" or "--" argument. `category` (1 to 8, else 0)
// says which client program this is. Returns null when the object cannot be
// created. Unreadable files, unknown keys and values that do not fit are
// ignored without a message.
//
// A server port that is not a number from 1 to 65535 (in -H host:port, a
// Hostname value or the LoginPort, AdminPort and XMLPort settings) and a limit
// setting that cannot be read (cm_limits.h) are refused, never cut or
// defaulted: the value is not stored, and when `problem` is given it receives
// a one-line message for the first such setting (it is emptied first), which
// the program reports before doing anything else.
TqxObj* cm_context(int argc, char* const* argv, int category, std::string* problem = nullptr);

// Records `message` as the problem of the cm_context call in progress, unless
// one is recorded already; does nothing outside cm_context. For setters.
void cm_context_problem(const std::string& message);

// Frees the context (null is ignored). When its dbgmem level is 1 or more, a
// memory report follows on standard error.
void cm_free_context(TqxObj* context);

// The who-string: "[logname] clientid@host" when the login name and the
// client id differ ignoring case, else "clientid@host"; host is servhost,
// followed by ":" and loginport when loginport is 1 or more (an IPv6 servhost
// is then written in brackets, "[::1]:2539"). A null context gives the empty
// string.
std::string cm_who_str(const TqxObj* context);
