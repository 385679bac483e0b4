#pragma once

// Monotonic clock in microseconds since the process started. Only differences
// of two readings mean anything.
double Microseconds();
