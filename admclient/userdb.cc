/*
 * Reads one user's mode from the SQLite user database whose path ds_user_db_path derives from
 * telqdir. ds_user_fetch opens the file read-only, binds the name to a prepared SELECT and reads
 * at most one row. mode_value turns the stored column into an enumeration value. db_fail builds
 * the error message for every open, prepare, bind or step failure.
 */
#include "admclient/userdb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "object/tqx.h"

namespace {

// The name is bound to ?1 and never spliced into the SQL text, so a name such as "x' OR '1'='1"
// just matches no row.
constexpr const char* kSelectMode = "SELECT usrmode FROM users WHERE name = ?1";

// The handle can be null when SQLite could not even allocate one; "No memory" then stands in for
// its message. Returns -1 so callers can return the call directly.
int db_fail(sqlite3* db, const std::string& path, std::string& err) {
  err = "Cannot open user database " + path + ": " + (db ? sqlite3_errmsg(db) : "No memory");
  return -1;
}

// The stored mode: an integer (or a text of digits) is the enumeration value
// itself, any other text its name.
int32_t mode_value(sqlite3_stmt* st) {
  if (sqlite3_column_type(st, 0) == SQLITE_INTEGER) return sqlite3_column_int(st, 0);
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  // Null or empty text gives -1, the same value as a name Tqx_Str_To_Enum does not know.
  if (!text || !*text) return -1;
  // Only all-digit text is read as a number: "3842" gives 3842, while "+5" or "-1" go to
  // Tqx_Str_To_Enum. strtol saturates at LONG_MAX and the min clamps, so "99999999999" gives
  // 2147483647.
  if (std::strspn(text, "0123456789") == std::strlen(text)) {
    return static_cast<int32_t>(std::min(std::strtol(text, nullptr, 10), long{INT32_MAX}));
  }
  return Tqx_Str_To_Enum(text);
}

}  // namespace

int ds_user_fetch(std::string_view telqdir, std::string_view name, int32_t& usrmode, std::string& err) {
  // Every early return leaves usrmode at -1.
  usrmode = -1;
  // Names that cannot be stored are refused before the file is touched, as "no such user".
  if (name.empty() || name.size() > DS_USER_NAME_MAX) return 1;
  const std::string path = ds_user_db_path(telqdir);

  sqlite3* raw = nullptr;
  // No create flag is passed, so a missing file is an error and the lookup leaves the directory as
  // it was.
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Wrapped before rc is checked because sqlite3_open_v2 can hand back a handle even on failure,
  // and db_fail reads the message from it.
  DbPtr db(raw);
  if (rc != SQLITE_OK) return db_fail(db.get(), path, err);

  sqlite3_stmt* st_raw = nullptr;
  rc = sqlite3_prepare_v2(db.get(), kSelectMode, -1, &st_raw, nullptr);
  StmtPtr st(st_raw);
  if (rc != SQLITE_OK) return db_fail(db.get(), path, err);
  // An explicit length is passed because a string_view need not end in a NUL. SQLITE_TRANSIENT has
  // SQLite copy the bytes.
  if (sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    return db_fail(db.get(), path, err);
  }

  // Only the first row is read. SQLITE_DONE means no match; any other code but SQLITE_ROW is a
  // read failure.
  rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) return 1;
  if (rc != SQLITE_ROW) return db_fail(db.get(), path, err);
  usrmode = mode_value(st.get());
  return 0;
}
