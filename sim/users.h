// The server's user database: the SQLite file the client's administrator
// test reads (common/cm_userdb.h), written from the users of the state.
#pragma once

#include <string>

#include "object/tqx.h"
#include "sim/state.h"

// Makes the user database under the installation directory home hold
// exactly the users (obj-user, keyed by clientid), creating it when missing.
// A database that already holds them is not written. 0, or -1 with a
// message in err.
int sim_users_mirror(const std::string& home, const SimObjs& users, std::string& err);

// The user of that name (ignoring case) as the database holds it, or null;
// err is set only when the database cannot be read.
TqxPtr sim_users_get(const std::string& home, const std::string& name, std::string& err);
