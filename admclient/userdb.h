// The client's look-up in the fax server's user database (common/cm_userdb.h):
// the mode of a user, by name. The client only reads the database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cm_userdb.h"

// Looks up user `name` (compared without regard to case) in the database
// under telqdir, opened read-only. Returns 0 with the user's `usrmode`
// enumeration value in usrmode (-1 when the stored name is unknown); 1 when
// there is no such user (also for an empty name or one longer than
// DS_USER_NAME_MAX, which no stored user can have); -1 with a message in err
// when the database cannot be opened or read.
int ds_user_fetch(std::string_view telqdir, std::string_view name, int32_t& usrmode, std::string& err);
