#pragma once

#include "store/read_pool.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <memory>

namespace widgets {

// Runs `work` on a thread of the store's read pool and hands what it returns
// to `done` on the windows' thread, unless `receiver` is gone by then. `work`
// opens its own connections (a connection belongs to the thread that made it).
template <class Result, class Work, class Done>
void inBackground(QObject* receiver, Work work, Done done) {
    store::readPool().start([receiver = QPointer<QObject>(receiver), work, done] {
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
    store::readPool().waitForDone();
}

} // namespace widgets
