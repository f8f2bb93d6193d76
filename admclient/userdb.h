// The fax server's user database, as far as the client needs it: the mode of
// a user, looked up by name.
//
// The database is the SQLite file "users.db" in the installation's database
// directory (cm_path_dbs_dir). The server creates and fills it; the client
// only reads it. Its table:
//
//   CREATE TABLE users (
//     name    TEXT PRIMARY KEY COLLATE NOCASE,  -- user id, at most 63 characters
//     usrmode TEXT NOT NULL                      -- enumeration name, "usr-reg" or "usr-admin"
//   );
//
// The server may keep more columns; the client reads only these two. A
// usrmode stored as a number is taken as the enumeration value itself.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The database file's name in the database directory.
inline constexpr const char* DS_USER_DB = "users.db";

// The longest user name the database holds.
inline constexpr std::size_t DS_USER_NAME_MAX = 63;

// The path of the database under the installation directory telqdir.
std::string ds_user_db_path(std::string_view telqdir);

// Looks up user `name` (compared without regard to case) in the database
// under telqdir, opened read-only. Returns 0 with the user's `usrmode`
// enumeration value in usrmode (-1 when the stored name is unknown); 1 when
// there is no such user (also for an empty name or one longer than
// DS_USER_NAME_MAX, which no stored user can have); -1 with a message in err
// when the database cannot be opened or read.
int ds_user_fetch(std::string_view telqdir, std::string_view name, int32_t& usrmode, std::string& err);

// Owners of an open database and of a prepared statement.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
