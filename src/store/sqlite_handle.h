#pragma once

class QSqlDriver;
struct sqlite3;

namespace store {

// The database's own handle of an open connection's driver; null when the
// driver is not SQLite's.
sqlite3* sqliteHandleOf(const QSqlDriver* driver);

} // namespace store
