// The readers of a log's date (the found day) and of a waypoint's <time>
// (the placed month), checked against QDate.
#include "core/gpx/cachelist.h"
#include "fuzzsupport.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QByteArrayView text(bytes);

    // DayOf gives a Julian day number or NoDay; a day it gives must print back, as yyyy-MM-dd, to
    // exactly the first ten bytes.
    const qint32 day = CacheList::DayOf(text);
    if (day != CacheList::NoDay) {
        const QDate date = QDate::fromJulianDay(day);
        Fuzz::Check(date.isValid() && date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() == bytes.left(10),
            "a found day is the date written");
        // A zero from FoundOf is skipped; any other value must give back the same date through
        // FoundDate.
        const quint16 found = CacheFacts::FoundOf(day);
        if (found != 0) {
            CacheFacts facts;
            facts.found = found;
            Fuzz::Check(facts.FoundDate() == date, "a found day keeps its date");
        }
    }

    // The placed month must print back as the first seven bytes, year padded to four digits and
    // month to two: "2009-09-09T00:00:00" gives 2009 and 9, "2009-09".
    const quint16 placed = CacheFacts::MonthOf(text);
    if (placed != 0) {
        CacheFacts facts;
        facts.placed = placed;
        Fuzz::Check(QByteArray::number(facts.PlacedYear()).rightJustified(4, '0') + '-'
                    + QByteArray::number(facts.PlacedMonth()).rightJustified(2, '0')
                == bytes.left(7),
            "a placed month is the month written");
    }
    return 0;
}
