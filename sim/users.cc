// The server's user database in SQLite, a copy of the users of the state.

#include "sim/users.h"

#include <sqlite3.h>

#include <map>

#include "common/cm_userdb.h"
#include "util/kut_string.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

constexpr const char* kAll = "SELECT name, usrmode, record FROM users";
// INSERT OR REPLACE binds name, usrmode and record as ?1 to ?3.
constexpr const char* kPut = "INSERT OR REPLACE INTO users (name, usrmode, record) VALUES (?1, ?2, ?3)";
constexpr const char* kGet = "SELECT record FROM users WHERE name = ?1";

// One row of the table: usrmode and record by name.
struct Row {
  std::string usrmode;
  std::string record;
  // The defaulted equality compares both fields, so sim_users_mirror can tell when the stored
  // table already matches.
  bool operator==(const Row&) const = default;
};
// Names are ordered by Kut_strccmp, so names it ranks equal share one key in Rows; a later user
// overwrites an earlier one.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return Kut_strccmp(a, b) < 0; }
};
using Rows = std::map<std::string, Row, NoCase>;

// It always returns -1, so callers can return it directly; a null db gives "No memory".
int fail(sqlite3* db, const std::string& home, std::string& err) {
  err = "user database " + ds_user_db_path(home) + ": " + (db ? sqlite3_errmsg(db) : "No memory");
  return -1;
}

DbPtr open_db(const std::string& home, int flags, std::string& err) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(ds_user_db_path(home).c_str(), &raw, flags, nullptr);
  // The handle is wrapped before rc is checked, so fail can still read the handle's error message
  // on failure.
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    fail(db.get(), home, err);
    return nullptr;
  }
  return db;
}

StmtPtr prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  // The return code is ignored: a failed prepare leaves raw null, and callers test the returned
  // pointer.
  sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return StmtPtr(raw);
}

void bind_text(sqlite3_stmt* st, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because text may be gone before the statement
  // steps; the explicit length keeps embedded NULs.
  sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string column(sqlite3_stmt* st, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
  // A NULL column reads as "".
  return text != nullptr ? text : "";
}

// The rows the users should make. 0, or -1 with a message in err.
int wanted_rows(const SimObjs& users, Rows& rows, std::string& err) {
  for (const TqxPtr& user : users) {
    const char* name = Tqx_Get_Char(user.get(), "clientid");
    if (name == nullptr) {
      err = "user without user id";
      return -1;
    }
    XdPtr doc(xml_obj_to_xd(user.get(), err));
    if (!doc) return -1;
    Row row;
    // The sink collects the serialized XML chunks into row.record as one text.
    const XmlWriteFn sink = [&row](std::span<const char> bytes, std::string&) {
      row.record.append(bytes.data(), bytes.size());
      return 0;
    };
    if (xml_put(sink, doc.get(), false, err) != 0) return -1;
    char mode[TQX_BUFSZ];
    const char* usrmode = Tqx_Get(user.get(), "usrmode", mode);
    // A user without usrmode is stored as "usr-reg".
    row.usrmode = usrmode != nullptr ? usrmode : "usr-reg";
    rows[name] = std::move(row);
  }
  return 0;
}

// The rows the database holds. 0, or -1 with a message in err.
int stored_rows(sqlite3* db, const std::string& home, Rows& rows, std::string& err) {
  StmtPtr st = prepare(db, kAll);
  if (!st) return fail(db, home, err);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    rows[column(st.get(), 0)] = Row{column(st.get(), 1), column(st.get(), 2)};
  }
  // The loop ends on the first code that is not SQLITE_ROW; only SQLITE_DONE means every row was
  // read.
  return rc == SQLITE_DONE ? 0 : fail(db, home, err);
}

// Replaces every row in one transaction.
int write_rows(sqlite3* db, const std::string& home, const Rows& rows, std::string& err) {
  // BEGIN IMMEDIATE takes the write lock before the delete, so the delete and the inserts commit
  // together or not at all.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db, home, err);
  StmtPtr put = prepare(db, kPut);
  // Every row is deleted first, so users no longer in the state disappear; ok chains the steps,
  // and the first failure skips all later ones.
  bool ok = put != nullptr && sqlite3_exec(db, "DELETE FROM users", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    bind_text(put.get(), 1, it->first);
    bind_text(put.get(), 2, it->second.usrmode);
    bind_text(put.get(), 3, it->second.record);
    // A reset after each step lets the same statement be bound again for the next row.
    ok = sqlite3_step(put.get()) == SQLITE_DONE && sqlite3_reset(put.get()) == SQLITE_OK;
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) return 0;
  // fail runs before ROLLBACK, so err keeps the message of the step that failed.
  fail(db, home, err);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return -1;
}

}  // namespace

int sim_users_mirror(const std::string& home, const SimObjs& users, std::string& err) {
  Rows wanted;
  if (wanted_rows(users, wanted, err) != 0) return -1;
  DbPtr db = open_db(home, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, err);
  if (!db) return -1;
  // DS_USER_SCHEMA runs on every open, before any read, so a newly created file gets its table.
  if (sqlite3_exec(db.get(), DS_USER_SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(db.get(), home, err);
  }
  Rows stored;
  if (stored_rows(db.get(), home, stored, err) != 0) return -1;
  // When the stored rows equal the wanted rows, nothing is written and the file stays untouched.
  return stored == wanted ? 0 : write_rows(db.get(), home, wanted, err);
}

TqxPtr sim_users_get(const std::string& home, const std::string& name, std::string& err) {
  DbPtr db = open_db(home, SQLITE_OPEN_READONLY, err);
  if (!db) return nullptr;
  StmtPtr st = prepare(db.get(), kGet);
  if (!st) {
    fail(db.get(), home, err);
    return nullptr;
  }
  bind_text(st.get(), 1, name);
  const int rc = sqlite3_step(st.get());
  // A missing user returns null with err untouched, which lets a caller tell an unknown name apart
  // from a read failure.
  if (rc == SQLITE_DONE) return nullptr;
  if (rc != SQLITE_ROW) {
    fail(db.get(), home, err);
    return nullptr;
  }
  const std::string text = column(st.get(), 0);
  // The stored record is parsed back from XML and rebuilt as an object.
  XdPtr doc(xml_get(xml_memory_source(text), "", "", err));
  if (!doc) return nullptr;
  return TqxPtr(xml_xd_to_obj(doc.get(), err));
}
