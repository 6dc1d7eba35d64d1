#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace store {

// The database's own handle of an open connection; null when the driver is
// not SQLite's.
sqlite3* sqliteHandleOf(const QSqlDatabase& db);

} // namespace store
