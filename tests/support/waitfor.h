#pragma once
// Waiting on a condition with a deadline, never on a bare sleep. With a Qt application the
// event loop keeps running while waiting, so timers and queued signals are delivered.

#include <QTest>

#include <chrono>

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(20))
{
    return QTest::qWaitFor(condition, int(deadline.count()));
}
