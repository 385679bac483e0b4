/*
 * Gives the program's time readings, each from the system or from a value frozen by a test or the
 * environment. Now() and Today() read atomics that hold NotFrozen until FreezeNow or FreezeToday
 * stores a moment or a Julian day, so freezing only a day leaves Now() following the system.
 * Microseconds() reads the environment once, on its first call.
 */
#include "core/base/clock.h"

#include <QElapsedTimer>

#include <atomic>
#include <limits>

namespace {

// The smallest qint64 marks "not frozen", so each frozen value needs no separate flag.
constexpr qint64 NotFrozen = std::numeric_limits<qint64>::min();
std::atomic<qint64> frozenDay { NotFrozen };
std::atomic<qint64> frozenMoment { NotFrozen }; // milliseconds since the epoch

// The step of a frozen clock in microseconds, or a negative number.
double FrozenStep()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("LORVANIK_FREEZE_TIME").toDouble(&ok);
    return ok && seconds >= 0 && seconds < 1e6 ? seconds * 1e6 : -1;
}

} // namespace

double Microseconds()
{
    static const double step = FrozenStep();
    if (step >= 0) {
        static std::atomic<qint64> readings { 0 };
        // Each call takes the next reading number: with a step of 2.4 seconds the readings are 0,
        // 2400000 and 4800000 microseconds.
        return double(readings.fetch_add(1, std::memory_order_relaxed)) * step;
    }
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(started.nsecsElapsed()) / 1000.0;
}

QDateTime Now()
{
    const qint64 moment = frozenMoment.load(std::memory_order_relaxed);
    return moment == NotFrozen ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(moment);
}

void FreezeNow(const QDateTime& moment)
{
    frozenMoment.store(moment.isValid() ? moment.toMSecsSinceEpoch() : NotFrozen, std::memory_order_relaxed);
}

QDate Today()
{
    const qint64 day = frozenDay.load(std::memory_order_relaxed);
    return day == NotFrozen ? Now().date() : QDate::fromJulianDay(day);
}

void FreezeToday(const QDate& day)
{
    frozenDay.store(day.isValid() ? day.toJulianDay() : NotFrozen, std::memory_order_relaxed);
}
