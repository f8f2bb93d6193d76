// The server's user database: the SQLite file the client's administrator test
// reads (common/cm_userdb.h), with the columns that lookup needs (name,
// usrmode) and the whole user record beside them.
#pragma once

#include <string>

#include "object/tqx.h"

// Creates the database under the installation directory home, with the
// users table, when it is not there yet. 0, or -1 with a message in err.
int sim_users_create(const std::string& home, std::string& err);

// Adds or replaces the user (an obj-user; its clientid is the key). 0, or -1
// with a message in err.
int sim_users_put(const std::string& home, const TqxObj* user, std::string& err);

// The user of that name (ignoring case), or null; err is set only when the
// database cannot be read.
TqxPtr sim_users_get(const std::string& home, const std::string& name, std::string& err);
