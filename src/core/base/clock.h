#pragma once

#include <QDate>

#include <functional>

// Monotonic clock in microseconds since the process started. Only differences
// of two readings mean anything.
double Microseconds();

// A source of Microseconds() readings; tests put a fixed or stepped one in.
using MicrosecondClock = std::function<double()>;

// Today's local date, or the day a test froze it at.
QDate Today();
// Makes Today() answer `day` from now on; an invalid date lets it follow the
// system clock again.
void FreezeToday(const QDate& day);
