#pragma once

#include <functional>

// Monotonic clock in microseconds since the process started. Only differences
// of two readings mean anything.
double Microseconds();

// A source of Microseconds() readings; tests put a fixed or stepped one in.
using MicrosecondClock = std::function<double()>;
