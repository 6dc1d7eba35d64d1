#include "store/sqlite_handle.h"

#include <QSqlDriver>
#include <QVariant>

namespace store {

sqlite3* sqliteHandleOf(const QSqlDriver* driver) {
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace store
