// The server's user database in SQLite.

#include "sim/users.h"

#include <sqlite3.h>

#include <memory>

#include "common/cm_userdb.h"
#include "xml/xml_obj.h"
#include "xml/xml_read.h"
#include "xml/xml_write.h"

namespace {

constexpr const char* kPut = "INSERT OR REPLACE INTO users (name, usrmode, record) VALUES (?1, ?2, ?3)";
constexpr const char* kGet = "SELECT record FROM users WHERE name = ?1";

int fail(sqlite3* db, const std::string& home, std::string& err) {
  err = "user database " + ds_user_db_path(home) + ": " + (db ? sqlite3_errmsg(db) : "No memory");
  return -1;
}

DbPtr open_db(const std::string& home, int flags, std::string& err) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(ds_user_db_path(home).c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    fail(db.get(), home, err);
    return nullptr;
  }
  return db;
}

StmtPtr prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return StmtPtr(raw);
}

void bind_text(sqlite3_stmt* st, int index, const std::string& text) {
  sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

int sim_users_create(const std::string& home, std::string& err) {
  DbPtr db = open_db(home, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, err);
  if (!db) return -1;
  if (sqlite3_exec(db.get(), DS_USER_SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db.get(), home, err);
  return 0;
}

int sim_users_put(const std::string& home, const TqxObj* user, std::string& err) {
  const char* name = Tqx_Get_Char(user, "clientid");
  if (name == nullptr) {
    err = "user without user id";
    return -1;
  }
  XdPtr doc(xml_obj_to_xd(user, err));
  if (!doc) return -1;
  std::string record;
  const XmlWriteFn sink = [&record](std::span<const char> bytes, std::string&) {
    record.append(bytes.data(), bytes.size());
    return 0;
  };
  if (xml_put(sink, doc.get(), false, err) != 0) return -1;

  DbPtr db = open_db(home, SQLITE_OPEN_READWRITE, err);
  if (!db) return -1;
  StmtPtr st = prepare(db.get(), kPut);
  if (!st) return fail(db.get(), home, err);
  char mode[TQX_BUFSZ];
  const char* usrmode = Tqx_Get(user, "usrmode", mode);
  bind_text(st.get(), 1, name);
  bind_text(st.get(), 2, usrmode != nullptr ? usrmode : "usr-reg");
  bind_text(st.get(), 3, record);
  if (sqlite3_step(st.get()) != SQLITE_DONE) return fail(db.get(), home, err);
  return 0;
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
  if (rc == SQLITE_DONE) return nullptr;
  if (rc != SQLITE_ROW) {
    fail(db.get(), home, err);
    return nullptr;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  XdPtr doc(xml_get(xml_memory_source(text != nullptr ? text : ""), "", "", err));
  if (!doc) return nullptr;
  return TqxPtr(xml_xd_to_obj(doc.get(), err));
}
