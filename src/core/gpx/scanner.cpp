#include "core/gpx/scanner.h"

#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"

#include <string_view>

namespace {

using Text::StartsWithCI;

// Content of a one-line element: the piece without its start and end tag,
// cut by their lengths rather than by searching for the end tag.
inline QByteArrayView Content(QByteArrayView piece, qsizetype startTag, qsizetype endTag)
{
    return Text::CutChars(piece, startTag, endTag);
}

inline quint8 DoubledRating(QByteArrayView content)
{
    return Text::DoubledRating(Text::NumberAtStart(content));
}

// Latitude and longitude of a "<wpt lat="…" lon="…">" piece. The attribute
// order and the single blanks are taken for granted, as the cache-listing
// service writes them.
void ReadPosition(QByteArrayView piece, double& lat, double& lon)
{
    QByteArrayView rest = Text::DropChars(piece, 10);
    qsizetype quote = rest.indexOf('"');
    lat = quote < 0 ? 0.0 : Text::NumberAtStart(rest.first(quote));
    rest = quote < 0 ? Text::DropChars(rest, 6) : Text::DropChars(rest.sliced(quote + 1), 6);
    quote = rest.indexOf('"');
    lon = quote < 0 ? 0.0 : Text::NumberAtStart(rest.first(quote));
}

// A travel bug's block inside a cache opens with "<groundspeak:travelbug"
// followed by a blank or '>' (not the "<groundspeak:travelbugs>" list).
inline bool OpensTravelBug(QByteArrayView piece)
{
    static constexpr QByteArrayView tag("<groundspeak:travelbug");
    if (!StartsWithCI(piece, tag) || piece.size() == tag.size())
        return false;
    const char next = piece[tag.size()];
    return (next == ' ' || next == '>') && !piece.endsWith("/>");
}

// The value of attribute `name` (given with its '="') in a start tag; empty
// when the tag has none.
QByteArrayView Attribute(QByteArrayView piece, std::string_view name)
{
    const std::string_view text(piece.data(), size_t(piece.size()));
    const size_t at = text.find(name);
    if (at == std::string_view::npos)
        return QByteArrayView();
    const std::string_view rest = text.substr(at + name.size());
    const size_t quote = rest.find('"');
    return quote == std::string_view::npos ? QByteArrayView() : QByteArrayView(rest.data(), qsizetype(quote));
}

// A log that counts as a find for the found date.
bool IsFindLog(QByteArrayView type)
{
    return Text::EqualsCI(type, "Found it") || Text::EqualsCI(type, "Attended")
        || Text::EqualsCI(type, "Webcam Photo Taken");
}

// A "<groundspeak:log" start tag: followed by a blank or '>', unlike
// "<groundspeak:logs>".
inline bool OpensLog(QByteArrayView piece)
{
    static constexpr QByteArrayView tag("<groundspeak:log");
    if (!StartsWithCI(piece, tag) || piece.size() == tag.size())
        return false;
    const char next = piece[tag.size()];
    return next == ' ' || next == '>';
}

// What the file's logs tell: it is a finds file when it holds at least one
// log and all its logs carry the same finder id.
struct LogsSeen {
    quint64 logs = 0;
    bool oneFinder = true;
    QByteArrayView finder; // the first log's finder id, a view into the text

    void Add(bool hasFinder, QByteArrayView id)
    {
        if (!hasFinder)
            oneFinder = false;
        else if (logs == 0)
            finder = id;
        else if (oneFinder && id != finder)
            oneFinder = false;
        ++logs;
    }
    bool FindsFile() const { return logs > 0 && oneFinder; }
};

} // namespace

GpxScan GPX_ScanContent(GpxText& text, CacheList& list)
{
    GpxScan scan;

    // Working values live for the whole scan: a waypoint that lacks a field
    // keeps the one of the waypoint before it.
    QByteArrayView code;
    QByteArrayView name;
    // Whether code and name were read after the last record of this scan;
    // if not, the record shares what the one before it stored.
    bool freshCode = true;
    bool freshName = true;
    double lat = 0;
    double lon = 0;
    quint8 difficulty = 0;
    quint8 terrain = 0;
    bool inside = false;
    // The file's own header date: a cache met again keeps the values of the
    // newer file.
    qint32 fileDay = CacheList::NoDay;
    bool fileTimeSeen = false;
    // Travel bugs carry a <groundspeak:name> of their own, which must not
    // replace the cache's name.
    bool inTravelBug = false;

    // The cache's own facts; unlike the fields above they are never
    // inherited from the waypoint before.
    CacheFacts facts;
    bool placedSeen = false;
    bool typeSeen = false;
    qint32 foundDay = CacheList::NoDay; // earliest find log of the cache
    // The log being read.
    bool inLog = false;
    QByteArrayView logDate;
    bool logIsFind = false;
    bool logHasFinder = false;
    QByteArrayView logFinder;
    LogsSeen logs;
    // Entries that took a found date from this file: it gives none unless
    // it turns out to be a finds file.
    std::vector<quint32> foundEntries;

    while (!text.AtEnd()) {
        const QByteArrayView t = text.GPX_NextLine();
        // Every rule looks for a tag at the very start of the piece.
        if (t.size() < 2 || t[0] != '<')
            continue;

        if (!inside) {
            if (StartsWithCI(t, "<time>")) {
                const QByteArrayView date = Text::LeftChars(Text::DropChars(t, 6), 10);
                if (list.GPXDate.isEmpty())
                    list.GPXDate = QString::fromUtf8(date);
                if (!fileTimeSeen) {
                    fileTimeSeen = true;
                    fileDay = CacheList::DayOf(date);
                    if (fileDay != CacheList::NoDay && (list.NewestDay == CacheList::NoDay || fileDay > list.NewestDay))
                        list.NewestDay = fileDay;
                }
            } else if (StartsWithCI(t, "<author>")) {
                if (Text::EqualsCI(t, "<author>Groundspeak</author>"))
                    scan.GPX_FileType = QStringLiteral("GROUNDSPEAK");
                else if (StartsWithCI(t, "<author>BuildGPX"))
                    scan.GPX_FileType = QStringLiteral("BUILDGPX");
                if (scan.Author.isEmpty())
                    scan.Author = t.first(qMin(t.size(), GpxScan::AuthorKept)).toByteArray();
            } else if (StartsWithCI(t, "<wpt ")) {
                ReadPosition(t, lat, lon);
                inside = true;
                facts = CacheFacts();
                placedSeen = typeSeen = inLog = false;
                foundDay = CacheList::NoDay;
            }
            continue;
        }

        // Inside a waypoint most pieces are logs and descriptions: sort by
        // the first letters before comparing whole tags.
        switch (t[1] | 0x20) {
        case 'n':
            if (StartsWithCI(t, "<name>")) {
                code = Content(t, 6, 7);
                freshCode = true;
            }
            break;
        case 't':
            if (!placedSeen && StartsWithCI(t, "<time>")) {
                placedSeen = true;
                facts.placed = CacheFacts::MonthOf(t.sliced(6)); // the tag is six ASCII bytes
            }
            break;
        case 's':
            if (Text::EqualsCI(t, "<sym>Geocache Found</sym>"))
                facts.state |= CacheFacts::MarkedFound;
            break;
        case 'g':
            if (!StartsWithCI(t, "<groundspeak:") || t.size() < 14)
                break;
            switch (t[13] | 0x20) {
            case 'n':
                if (!inTravelBug && StartsWithCI(t, "<groundspeak:name>")) {
                    name = Content(t, 18, 19);
                    freshName = true;
                }
                break;
            case 'd':
                if (StartsWithCI(t, "<groundspeak:difficulty>"))
                    difficulty = DoubledRating(Content(t, 24, 25));
                else if (inLog && logs.oneFinder && StartsWithCI(t, "<groundspeak:date>"))
                    logDate = Text::DropChars(t, 18);
                break;
            case 't':
                if (StartsWithCI(t, "<groundspeak:terrain>")) {
                    terrain = DoubledRating(Content(t, 21, 22));
                } else if ((inLog ? logs.oneFinder : !typeSeen) && StartsWithCI(t, "<groundspeak:type>")) {
                    const QByteArrayView type = Content(t, 18, 19);
                    if (inLog) {
                        logIsFind = logs.oneFinder && IsFindLog(type);
                    } else if (!typeSeen && !inTravelBug) {
                        typeSeen = true;
                        facts.type = list.TypeNumber(type);
                    }
                } else if (OpensTravelBug(t)) {
                    inTravelBug = true;
                }
                break;
            case 'c':
                if (StartsWithCI(t, "<groundspeak:cache ")) {
                    if (Text::EqualsCI(Attribute(t, "available=\""), "False"))
                        facts.state |= CacheFacts::Unavailable;
                    if (Text::EqualsCI(Attribute(t, "archived=\""), "True"))
                        facts.state |= CacheFacts::Archived;
                }
                break;
            case 'l':
                // Logs matter while the file can be a finds file, and to
                // keep a log's type from a cache that has none of its own.
                if ((logs.oneFinder || !typeSeen) && OpensLog(t)) {
                    inLog = true;
                    logDate = logFinder = QByteArrayView();
                    logIsFind = logHasFinder = false;
                }
                break;
            case 'f':
                if (inLog && logs.oneFinder && StartsWithCI(t, "<groundspeak:finder id=\"")) {
                    const QByteArrayView id = t.sliced(24);
                    const qsizetype quote = id.indexOf('"');
                    logHasFinder = true;
                    logFinder = quote < 0 ? id : id.first(quote);
                }
                break;
            }
            break;
        case '/' | 0x20:
            if (Text::EqualsCI(t, "</wpt>")) {
                facts.found = foundDay == CacheList::NoDay || !logs.oneFinder ? 0 : CacheFacts::FoundOf(foundDay);
                const CacheList::Added added = list.AppendRecord(
                    code, freshCode, name, freshName, lat, lon, difficulty, terrain, fileDay, facts);
                if (added != CacheList::Added::Full) {
                    freshCode = false;
                    freshName = false;
                }
                if (facts.found != 0 && logs.oneFinder
                    && (added == CacheList::Added::New || added == CacheList::Added::Renewed))
                    foundEntries.push_back(list.LastRecord());
                inside = false;
                inTravelBug = false;
                inLog = false;
            } else if (inLog && Text::EqualsCI(t, "</groundspeak:log>")) {
                inLog = false;
                // Once two finders are seen the file gives no found dates:
                // its logs need no more reading.
                if (logs.oneFinder) {
                    logs.Add(logHasFinder, logFinder);
                    const qint32 day = logIsFind && logs.oneFinder ? CacheList::DayOf(logDate) : CacheList::NoDay;
                    if (day != CacheList::NoDay && (foundDay == CacheList::NoDay || day < foundDay))
                        foundDay = day;
                }
            } else if (StartsWithCI(t, "</groundspeak:travelbug>")) {
                inTravelBug = false;
            }
            break;
        }
    }

    if (!logs.FindsFile()) {
        for (const quint32 k : foundEntries)
            list.ArrayFoundFacts[k].found = 0;
    }

    scan.GPX_ImportOK = !scan.GPX_FileType.isEmpty();
    return scan;
}
