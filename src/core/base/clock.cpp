#include "core/base/clock.h"

#include <QElapsedTimer>

#include <atomic>
#include <limits>

namespace {

constexpr qint64 NotFrozen = std::numeric_limits<qint64>::min();
std::atomic<qint64> frozenDay { NotFrozen };

} // namespace

double Microseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(started.nsecsElapsed()) / 1000.0;
}

QDate Today()
{
    const qint64 day = frozenDay.load(std::memory_order_relaxed);
    return day == NotFrozen ? QDate::currentDate() : QDate::fromJulianDay(day);
}

void FreezeToday(const QDate& day)
{
    frozenDay.store(day.isValid() ? day.toJulianDay() : NotFrozen, std::memory_order_relaxed);
}
