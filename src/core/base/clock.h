#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// Monotonic clock in microseconds since the process started. Only differences
// of two readings mean anything.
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
