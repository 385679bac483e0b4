#include "core/report/challenges.h"

#include "core/gpx/cachelist.h"

#include <QDate>

namespace Challenges {

QString MonthLabel(int index)
{
    const int months = FirstYear * 12 + (FirstMonth - 1) + index;
    return QStringLiteral("%1-%2")
        .arg(months / 12, 4, 10, QLatin1Char('0'))
        .arg(months % 12 + 1, 2, 10, QLatin1Char('0'));
}

QString DayLabel(int index)
{
    const QDate day = QDate(2000, 1, 1).addDays(index);
    return day.toString(QStringLiteral("MM-dd"));
}

// Not yet read from the list: the span up to this month, without counts.
Facts Summarize(const CacheList&)
{
    Facts facts;
    const QDate today = QDate::currentDate();
    facts.jasmer.lastYear = today.year();
    facts.jasmer.lastMonth = today.month();
    const int months = (today.year() * 12 + today.month()) - (FirstYear * 12 + FirstMonth) + 1;
    facts.jasmer.counts.assign(size_t(std::max(months, 0)), 0);
    return facts;
}

QByteArray SummaryText(const Facts&)
{
    return QByteArray();
}

QByteArray JasmerSvg(const Facts&)
{
    return QByteArray();
}

QByteArray CalendarSvg(const Facts&)
{
    return QByteArray();
}

} // namespace Challenges
