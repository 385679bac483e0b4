#pragma once

#include <QDate>
#include <QString>

// When the automatic update check is due: once per program start, from the
// date of the last successful check and the chosen interval.
namespace UpdateSchedule {

// Whole days from the stored date of the last check ("yyyy-MM-dd") to
// `today`; negative when the stored date lies ahead.
qint64 DaysSince(const QString& lastCheck, const QDate& today);

// "Daily": after at least 1 day, "Weekly": 7, "Monthly": 31 (letter case
// ignored); any other interval is never due, and nothing is due with the
// check switched off. A stored date that is no date counts as long ago.
bool IsDue(bool checkOn, const QString& lastCheck, const QString& interval, const QDate& today);

} // namespace UpdateSchedule
