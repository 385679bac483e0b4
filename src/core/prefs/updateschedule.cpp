#include "core/prefs/updateschedule.h"

#include "core/base/textutil.h"

#include <limits>

namespace UpdateSchedule {

qint64 DaysSince(const QString& lastCheck, const QDate& today)
{
    const QDate last = QDate::fromString(lastCheck.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // Without a readable date the check is as overdue as it can be, so that
    // a damaged value never stops the checks for good.
    if (!last.isValid())
        return std::numeric_limits<qint32>::max();
    // Calendar days, so a change to or from summer time counts a whole day.
    return last.daysTo(today);
}

bool IsDue(bool checkOn, const QString& lastCheck, const QString& interval, const QDate& today)
{
    if (!checkOn)
        return false;
    const qint64 days = DaysSince(lastCheck, today);
    if (Text::EqualsCI(interval, u"Daily"))
        return days > 0;
    if (Text::EqualsCI(interval, u"Weekly"))
        return days > 6;
    if (Text::EqualsCI(interval, u"Monthly"))
        return days > 30;
    return false;
}

} // namespace UpdateSchedule
