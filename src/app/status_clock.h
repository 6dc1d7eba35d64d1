#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace app {

// The status bar's date and time: told when started, then again as each
// minute begins, so the time shown is never a minute behind.
class StatusClock : public QObject {
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;
    explicit StatusClock(QObject* parent, Now now = &QDateTime::currentDateTime);

    static QString textAt(const QDateTime& time);

    // Tells the time now and sets the timer for the next minute.
    void start();
    // How long from the last telling to the next, in milliseconds.
    int nextTickIn() const { return timer_.interval(); }

signals:
    void ticked(const QString& text);

private:
    void tick();

    Now now_;
    QTimer timer_;
};

} // namespace app
