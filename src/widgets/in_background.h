#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <memory>

namespace widgets {

namespace detail {

// Threads for our own reads, apart from the global pool: Qt's raster painting
// splits large fills over the global pool's threads and waits for them, so a
// read holding one of them held the window's painting up behind it. Owned by
// the application object, whose end waits for their work.
inline QThreadPool& backgroundPool() {
    static QPointer<QThreadPool> pool;
    if (!pool)
        pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

} // namespace detail

// Runs `work` on a thread of our own pool and hands what it returns to `done`
// on the windows' thread, unless `receiver` is gone by then. `work` opens its
// own connections (a connection belongs to the thread that made it); the pool
// is waited for when the program ends, so no work outlives the database driver.
template <class Result, class Work, class Done>
void inBackground(QObject* receiver, Work work, Done done) {
    detail::backgroundPool().start([receiver = QPointer<QObject>(receiver), work, done] {
        auto result = std::make_shared<const Result>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, result] {
                if (receiver)
                    done(*result);
            },
            Qt::QueuedConnection);
    });
}

// Waits until the work handed to inBackground has ended.
inline void waitForBackgroundWork() {
    detail::backgroundPool().waitForDone();
}

} // namespace widgets
