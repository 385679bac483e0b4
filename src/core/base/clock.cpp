#include "core/base/clock.h"

#include <QElapsedTimer>

double Microseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(started.nsecsElapsed()) / 1000.0;
}
