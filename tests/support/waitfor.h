#pragma once
// Waiting on a condition with a deadline, never on a bare sleep. With a Qt application the
// event loop keeps running while waiting, so timers and queued signals are delivered.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(20))
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadline.count())
            return condition();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
