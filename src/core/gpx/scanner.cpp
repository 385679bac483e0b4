#include "core/gpx/scanner.h"

#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"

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
                break;
            case 't':
                if (StartsWithCI(t, "<groundspeak:terrain>"))
                    terrain = DoubledRating(Content(t, 21, 22));
                else if (OpensTravelBug(t))
                    inTravelBug = true;
                break;
            }
            break;
        case '/' | 0x20:
            if (Text::EqualsCI(t, "</wpt>")) {
                if (list.AppendRecord(code, freshCode, name, freshName, lat, lon, difficulty, terrain, fileDay)
                    != CacheList::Added::Full) {
                    freshCode = false;
                    freshName = false;
                }
                inside = false;
                inTravelBug = false;
            } else if (StartsWithCI(t, "</groundspeak:travelbug>")) {
                inTravelBug = false;
            }
            break;
        }
    }

    scan.GPX_ImportOK = !scan.GPX_FileType.isEmpty();
    return scan;
}
