#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// Monotonic clock in microseconds since the process started. Only differences
// of two readings mean anything. With LORVANIK_FREEZE_TIME=S in the
// environment (S seconds, e.g. 2.4) the clock is frozen for golden files:
// the first reading is 0 and every later one S seconds after the one before,
// so that the page's footer always tells S.
double Microseconds();

// A source of Microseconds() readings; tests put a fixed or stepped one in.
using MicrosecondClock = std::function<double()>;

// The local date and time now, or the moment a test froze it at.
QDateTime Now();
// Makes Now() answer `moment` from now on (and Today() its date, unless a day
// is frozen too); an invalid moment lets it follow the system clock again.
void FreezeNow(const QDateTime& moment);

// Today's local date, or the day a test froze it at.
QDate Today();
// Makes Today() answer `day` from now on; an invalid date lets it follow the
// system clock again.
void FreezeToday(const QDate& day);
