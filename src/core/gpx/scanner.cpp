#include "core/gpx/scanner.h"

#include "core/base/clock.h"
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

// The challenge facts of the waypoint being read and the file's logs. Kept
// out of the scan's loop, which only asks whether a piece concerns them, so
// that the loop itself stays as lean as the grid needs it.
class FactsReader {
public:
    explicit FactsReader(CacheList& list)
        : list_(list)
    {
    }

    void StartWaypoint()
    {
        facts_ = CacheFacts();
        details_ = CacheDetails();
        placedSeen_ = typeSeen_ = inLog_ = findLog_ = false;
        foundDay_ = CacheList::NoDay;
        foundLogId_ = 0;
    }

    bool WantsPlaced() const { return !placedSeen_; }
    // The waypoint's own <time>; the tag is six ASCII bytes.
    void Placed(QByteArrayView piece)
    {
        placedSeen_ = true;
        const QByteArrayView time = piece.sliced(6);
        facts_.placed = CacheFacts::MonthOf(time);
        const qint32 day = CacheList::DayOf(time);
        details_.placedDay = day == CacheList::NoDay ? 0 : CacheDetails::PlacedDayOf(day);
    }
    // The cache's own country, state, container and owner, not a log's.
    [[gnu::noinline]] void Country(QByteArrayView text)
    {
        if (!inLog_)
            details_.country = list_.Countries.NumberOf(text);
    }
    [[gnu::noinline]] void State(QByteArrayView text)
    {
        if (!inLog_)
            details_.state = list_.States.NumberOf(text);
    }
    [[gnu::noinline]] void Container(QByteArrayView text)
    {
        if (!inLog_)
            details_.container = list_.Containers.NumberOf(text);
    }
    // "<groundspeak:owner id=\"…\">Name</groundspeak:owner>".
    [[gnu::noinline]] void Owner(QByteArrayView piece)
    {
        static constexpr QByteArrayView endTag("</groundspeak:owner>");
        const qsizetype open = piece.indexOf('>');
        if (inLog_ || open < 0 || !piece.endsWith(endTag))
            return;
        const qsizetype from = open + 1;
        const qsizetype to = piece.size() - endTag.size();
        if (to > from)
            details_.owner = list_.Owners.NumberOf(piece.sliced(from, to - from));
    }
    void MarkFound() { facts_.state |= CacheFacts::MarkedFound; }
    [[gnu::noinline]] void CacheTag(QByteArrayView piece)
    {
        QByteArrayView available;
        QByteArrayView archived;
        // As the service writes it: id="…" available="…" archived="…", read
        // in one step; any other order is searched for.
        static constexpr QByteArrayView afterId("\" available=\"");
        static constexpr QByteArrayView between("\" archived=\"");
        const qsizetype idEnd = piece.size() > 23 ? piece.sliced(23).indexOf('"') : -1;
        const QByteArrayView rest = idEnd < 0 ? QByteArrayView() : piece.sliced(23 + idEnd);
        if (piece.sliced(19).startsWith("id=\"") && rest.startsWith(afterId)) {
            const QByteArrayView value = rest.sliced(afterId.size());
            const qsizetype quote = value.indexOf('"');
            if (quote >= 0 && value.sliced(quote).startsWith(between)) {
                available = value.first(quote);
                archived = Attribute(value.sliced(quote + 1), "archived=\"");
            }
        }
        if (available.isNull()) {
            available = Attribute(piece, "available=\"");
            archived = Attribute(piece, "archived=\"");
        }
        if (Text::EqualsCI(available, "False"))
            facts_.state |= CacheFacts::Unavailable;
        if (Text::EqualsCI(archived, "True"))
            facts_.state |= CacheFacts::Archived;
    }

    // A <groundspeak:type> is the cache's own before its logs, a log's in one.
    bool WantsType() const { return inLog_ ? logs_.oneFinder : !typeSeen_; }
    [[gnu::noinline]] void Type(QByteArrayView type, bool inTravelBug)
    {
        if (inLog_) {
            logIsFind_ = logs_.oneFinder && IsFindLog(type);
        } else if (!typeSeen_ && !inTravelBug) {
            typeSeen_ = true;
            facts_.type = list_.Types.NumberOf(type);
        }
    }

    // Logs matter while the file can be a finds file, and to keep a log's
    // type from a cache that has none of its own.
    bool WantsLogs() const { return logs_.oneFinder || !typeSeen_; }
    void OpenLog(QByteArrayView piece)
    {
        inLog_ = true;
        logDate_ = logFinder_ = QByteArrayView();
        logIsFind_ = logHasFinder_ = false;
        logId_ = 0;
        if (logs_.oneFinder) {
            // The id orders one day's finds; a number that is none counts as 0.
            const QByteArrayView id = Attribute(piece, "id=\"");
            quint64 n = 0;
            bool digits = !id.isEmpty() && id.size() <= 19;
            for (const char c : id) {
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                n = n * 10 + quint64(c - '0');
            }
            logId_ = digits ? n : 0;
        }
    }
    bool InLog() const { return inLog_; }
    bool ReadingLog() const { return inLog_ && logs_.oneFinder; }
    void LogDate(QByteArrayView date) { logDate_ = date; }
    // "<groundspeak:finder id=\"…\">".
    void Finder(QByteArrayView piece)
    {
        const QByteArrayView id = piece.sliced(24);
        const qsizetype quote = id.indexOf('"');
        logHasFinder_ = true;
        logFinder_ = quote < 0 ? id : id.first(quote);
    }
    [[gnu::noinline]] void CloseLog()
    {
        inLog_ = false;
        // Once two finders are seen the file is no finds file: its logs need
        // no more reading.
        if (!logs_.oneFinder)
            return;
        logs_.Add(logHasFinder_, logFinder_);
        if (!logs_.oneFinder) {
            ForgetFinds();
            return;
        }
        if (!logIsFind_)
            return;
        findLog_ = true;
        const qint32 day = CacheList::DayOf(logDate_);
        if (day != CacheList::NoDay
            && (foundDay_ == CacheList::NoDay || day < foundDay_ || (day == foundDay_ && logId_ < foundLogId_))) {
            foundDay_ = day;
            foundLogId_ = logId_;
        }
    }

    // The facts of the waypoint ending.
    const CacheFacts& Facts()
    {
        inLog_ = false;
        return facts_;
    }
    const CacheDetails& Details() const { return details_; }
    // The list took the record for its LastRecord() (New, Renewed or Kept).
    void Taken()
    {
        const quint32 k = list_.LastRecord();
        list_.ArrayFoundFacts[k].state |= CacheFacts::Touched;
        const bool marked = (facts_.state & CacheFacts::MarkedFound) != 0;
        if (!logs_.oneFinder) {
            if (marked)
                list_.NoteOrdinary(k, true);
            return;
        }
        // Until the file shows whether it is a finds file, what it says of
        // its caches waits.
        if (marked || findLog_) {
            CacheList::FindEntry entry;
            entry.record = k;
            entry.found = foundDay_ == CacheList::NoDay ? 0 : CacheFacts::FoundOf(foundDay_);
            entry.flags = quint8((marked ? CacheList::EntryMarked : 0) | (findLog_ ? CacheList::EntryFindLog : 0));
            entry.log = foundLogId_;
            entries_.push_back(entry);
        }
    }
    // Ends the file dated `fileDay`: how many caches it listed, and how many
    // of them are not yours.
    CacheList::ScanCount EndFile(qint32 fileDay)
    {
        const bool findsFile = logs_.FindsFile();
        if (findsFile)
            list_.AddFindsFile(logs_.finder.toByteArray(), fileDay, std::move(entries_));
        else
            ForgetFinds();
        return list_.SettleFinds(!findsFile);
    }

private:
    CacheList& list_;
    CacheFacts facts_;
    CacheDetails details_;
    bool placedSeen_ = false;
    bool typeSeen_ = false;
    bool findLog_ = false; // the cache has a find log in this file
    qint32 foundDay_ = CacheList::NoDay; // earliest find log of the cache
    quint64 foundLogId_ = 0; // and its id
    // The log being read.
    bool inLog_ = false;
    bool logIsFind_ = false;
    bool logHasFinder_ = false;
    quint64 logId_ = 0;
    QByteArrayView logDate_;
    QByteArrayView logFinder_;
    LogsSeen logs_;
    // What the file says of its caches while it may be a finds file.
    std::vector<CacheList::FindEntry> entries_;

    // The file is no finds file: its marks are an ordinary file's.
    void ForgetFinds()
    {
        for (const CacheList::FindEntry& e : entries_) {
            if (e.flags & CacheList::EntryMarked)
                list_.NoteOrdinary(e.record, true);
        }
        std::vector<CacheList::FindEntry>().swap(entries_);
    }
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
    FactsReader facts(list);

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
                    if (fileDay != CacheList::NoDay && fileDay > list.NewestDay
                        && CacheList::IsHeaderDay(fileDay, qint32(Today().toJulianDay())))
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
                facts.StartWaypoint();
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
            if (facts.WantsPlaced() && StartsWithCI(t, "<time>"))
                facts.Placed(t);
            break;
        case 's':
            if (Text::EqualsCI(t, "<sym>Geocache Found</sym>"))
                facts.MarkFound();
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
                else if (facts.ReadingLog() && StartsWithCI(t, "<groundspeak:date>"))
                    facts.LogDate(Text::DropChars(t, 18));
                break;
            case 't':
                if (StartsWithCI(t, "<groundspeak:terrain>")) {
                    terrain = DoubledRating(Content(t, 21, 22));
                } else if (facts.WantsType() && StartsWithCI(t, "<groundspeak:type>")) {
                    facts.Type(Content(t, 18, 19), inTravelBug);
                } else if (OpensTravelBug(t)) {
                    inTravelBug = true;
                }
                break;
            case 'c':
                if (StartsWithCI(t, "<groundspeak:cache "))
                    facts.CacheTag(t);
                else if (StartsWithCI(t, "<groundspeak:country>"))
                    facts.Country(Content(t, 21, 22));
                else if (StartsWithCI(t, "<groundspeak:container>"))
                    facts.Container(Content(t, 23, 24));
                break;
            case 's':
                if (StartsWithCI(t, "<groundspeak:state>"))
                    facts.State(Content(t, 19, 20));
                break;
            case 'o':
                if (!inTravelBug && StartsWithCI(t, "<groundspeak:owner"))
                    facts.Owner(t);
                break;
            case 'l':
                if (facts.WantsLogs() && OpensLog(t))
                    facts.OpenLog(t);
                break;
            case 'f':
                if (facts.ReadingLog() && StartsWithCI(t, "<groundspeak:finder id=\""))
                    facts.Finder(t);
                break;
            }
            break;
        case '/' | 0x20:
            if (Text::EqualsCI(t, "</wpt>")) {
                const CacheList::Added added = list.AppendRecord(code, freshCode, name, freshName, lat, lon, difficulty,
                    terrain, fileDay, facts.Facts(), facts.Details());
                if (added != CacheList::Added::Full) {
                    freshCode = false;
                    freshName = false;
                }
                if (added != CacheList::Added::Full)
                    facts.Taken();
                inside = false;
                inTravelBug = false;
            } else if (facts.InLog() && Text::EqualsCI(t, "</groundspeak:log>")) {
                facts.CloseLog();
            } else if (StartsWithCI(t, "</groundspeak:travelbug>")) {
                inTravelBug = false;
            }
            break;
        }
    }

    const CacheList::ScanCount count = facts.EndFile(fileDay);
    scan.Caches = count.caches;
    scan.NotYours = count.notYours;

    scan.GPX_ImportOK = !scan.GPX_FileType.isEmpty();
    return scan;
}
