// The fax server's user database: where it lives, its table and the owners of
// its SQLite handles. The server writes it; the client reads it to tell an
// administrator (admclient/userdb.h).
//
// The database is the SQLite file "users.db" in the installation's database
// directory (cm_path_dbs_dir), with one table (DS_USER_SCHEMA):
//
//   name    TEXT PRIMARY KEY COLLATE NOCASE  -- user id, at most 63 characters
//   usrmode TEXT NOT NULL                    -- enumeration name, "usr-reg" or "usr-admin"
//   record  TEXT NOT NULL                    -- the whole obj-user, in its XML text form
//
// A reader needs only name and usrmode. A usrmode stored as a number is taken
// as the enumeration value itself.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The database file's name in the database directory.
inline constexpr const char* DS_USER_DB = "users.db";

// The longest user name the database holds.
inline constexpr std::size_t DS_USER_NAME_MAX = 63;

// The statement that makes the users table when it is not there yet.
inline constexpr const char* DS_USER_SCHEMA =
    "CREATE TABLE IF NOT EXISTS users ("
    " name TEXT PRIMARY KEY COLLATE NOCASE,"
    " usrmode TEXT NOT NULL,"
    " record TEXT NOT NULL)";

// The path of the database under the installation directory telqdir.
std::string ds_user_db_path(std::string_view telqdir);

// Owners of an open database and of a prepared statement.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
