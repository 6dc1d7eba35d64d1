#include "store/read_pool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace store {

QThreadPool& readPool() {
    static QPointer<QThreadPool> pool;
    if (!QCoreApplication::instance())
        return *QThreadPool::globalInstance();
    if (!pool)
        pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

} // namespace store
