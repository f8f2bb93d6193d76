// Helpers of the admin client's tests: environment settings that the cached
// lookups see, and a user database filled by the test.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admclient/userdb.h"
#include "util/kut_env.h"

// Sets (or, with null, removes) an environment variable for the life of the
// object and makes the cached lookups of kut_env.h look again, before and
// after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
    Kut_env_reset_for_tests();
  }
  ~ScopedEnv() {
    old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
    Kut_env_reset_for_tests();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Creates the user database under telqdir as the server does, with one row
// per (name, usrmode) pair; a usrmode that is all digits is stored as an
// integer. Returns false when it cannot be made.
inline bool make_user_db(const std::string& telqdir,
                         const std::vector<std::pair<std::string, std::string>>& users) {
  std::string path = ds_user_db_path(telqdir);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db,
                         "CREATE TABLE users (name TEXT PRIMARY KEY COLLATE NOCASE,"
                         " usrmode TEXT NOT NULL, fullname TEXT)",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO users (name, usrmode) VALUES (?1, ?2)", -1, &st,
                                nullptr) == SQLITE_OK;
  for (const auto& [name, mode] : users) {
    if (!ok) break;
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (mode.find_first_not_of("0123456789") == std::string::npos) {
      sqlite3_bind_int(st, 2, std::stoi(mode));
    } else {
      sqlite3_bind_text(st, 2, mode.c_str(), -1, SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}
