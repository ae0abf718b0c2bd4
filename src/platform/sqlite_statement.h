// A prepared SQLite statement that finalises itself, shared by the player
// store and the local game services. Only platform sources include this.
#pragma once

#include <sqlite3.h>

namespace vk::detail {

struct SqliteStatement {
  sqlite3_stmt* stmt = nullptr;
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement() { Reset(); }
  void Reset() {
    if (stmt) sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  int Prepare(sqlite3* db, const char* sql) {
    Reset();
    return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
};

}  // namespace vk::detail
