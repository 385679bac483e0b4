/*
 * Builds one GPX text from chosen caches in two passes over the source files. The first pass reads
 * each file in turn, scans it line by line with Elements, and records in `best` where the
 * preferred <wpt> element of each requested code lies. The second pass re-reads only the files
 * that hold a chosen element and cuts those byte ranges out, along with the header of the file
 * that the first found code (in request order) comes from. Copy then joins that header, the
 * elements in request order and a closing tag in the header's line end.
 */
#include "core/gpx/waypointcopy.h"

#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxfile.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace WaypointCopy {

namespace {

constexpr Translations::Text LocNoneLeft
    = QT_TRANSLATE_NOOP3("WaypointCopy", "none of the caches is in the files any more", "LocNoneLeft");

// Where a cache's element lies in its file.
struct Element {
    // Index into `files`, which numbers every path of every group in one running sequence; `group`
    // is the index in sources.groups.
    size_t file = 0;
    size_t group = 0;
    // The header date of the file, or NoDay when it has none; it only matters when comparing files
    // of the same group.
    qint32 day = CacheList::NoDay;
    // Byte range [from, to): from the start of the <wpt> line, indentation included, to just past
    // the line end of </wpt>.
    qsizetype from = 0;
    qsizetype to = 0;
};

// One line of `text` from `at`: its bytes without the line end, and where
// the next begins.
QByteArrayView LineAt(const QByteArray& text, qsizetype at, qsizetype* next)
{
    qsizetype end = text.indexOf('\n', at);
    *next = end < 0 ? text.size() : end + 1;
    if (end < 0)
        end = text.size();
    // Drops the CR of a CR LF, so lines compare the same under either line-end style.
    if (end > at && text[end - 1] == '\r')
        --end;
    return QByteArrayView(text).sliced(at, end - at);
}

// Calls `element(code, from, to)` for each <wpt> element of `text`, and
// gives the file's header date and where its header ends.
template <typename Found> void Elements(const QByteArray& text, qint32* day, qsizetype* headerEnd, Found element)
{
    *day = CacheList::NoDay;
    *headerEnd = -1;
    bool inside = false;
    bool timeSeen = false;
    qsizetype from = 0;
    QByteArrayView code;
    for (qsizetype at = 0, next = 0; at < text.size(); at = next) {
        const QByteArrayView line = LineAt(text, at, &next).trimmed();
        if (!inside) {
            // An element opens only where a trimmed line starts with "<wpt " or is exactly
            // "<wpt>"; the header ends at the first such line.
            if (line.startsWith("<wpt ") || line == "<wpt>") {
                inside = true;
                from = at;
                code = QByteArrayView();
                if (*headerEnd < 0)
                    *headerEnd = at;
            } else if (*headerEnd < 0 && !timeSeen && line.startsWith("<time>")) {
                timeSeen = true;
                *day = CacheList::DayOf(line.sliced(6));
            }
            continue;
        }
        // Only the first name line counts, and only if it opens and closes on one line. For
        // example, "<name>GC12AB</name>" has 19 bytes, and 19 − 13 (6 for "<name>" plus 7 for
        // "</name>") leaves 6 bytes from index 6: GC12AB.
        if (code.isNull() && line.startsWith("<name>") && line.endsWith("</name>"))
            code = line.sliced(6, line.size() - 13);
        else if (line == "</wpt>") {
            inside = false;
            // An element with a missing or empty name is never reported.
            if (!code.isEmpty())
                element(code, from, next);
        }
    }
}

} // namespace

Outcome Copy(const Sources& sources, const std::vector<QByteArray>& codes)
{
    Outcome outcome;
    std::vector<QByteArray> order;
    QHash<QByteArray, size_t> index;
    for (const QByteArray& code : codes) {
        const QByteArray key = code.toUpper();
        // Empty codes are dropped, and a code repeated in any letter case keeps its first position
        // and spelling.
        if (!key.isEmpty() && !index.contains(key)) {
            index.insert(key, order.size());
            order.push_back(code);
        }
    }
    std::vector<std::optional<Element>> best(order.size());
    QStringList files;
    std::vector<qsizetype> headerEnds; // per file, where its first <wpt> line starts

    // Where each cache lies, one file at a time: no two texts are held at once.
    for (size_t g = 0; g < sources.groups.size(); ++g) {
        for (const QString& path : sources.groups[g]) {
            const size_t file = size_t(files.size());
            files << path;
            QByteArray text;
            GpxFile::ReadCause cause;
            if (!GpxFile::ReadText(path, text, &cause)) {
                outcome.error = path + QStringLiteral(": ") + cause.text;
                return outcome;
            }
            qint32 day = CacheList::NoDay;
            qsizetype headerEnd = 0;
            Elements(text, &day, &headerEnd, [&](QByteArrayView code, qsizetype from, qsizetype to) {
                // Upper-cased so that it matches the keys built from `codes`.
                const auto it = index.constFind(code.toByteArray().toUpper());
                if (it == index.constEnd())
                    return;
                std::optional<Element>& held = best[it.value()];
                // An earlier group keeps its cache; within one, a file dated
                // before the one the cache came from does not renew it.
                if (held
                    && (held->group < g
                        || (day != CacheList::NoDay && held->day != CacheList::NoDay && day < held->day)))
                    return;
                held = Element { file, g, day, from, to };
            });
            headerEnds.push_back(headerEnd);
        }
    }

    std::vector<QByteArray> elements(order.size());
    QByteArray header;
    QByteArray lineEnd = "\r\n";
    bool headerTaken = false;
    for (size_t file = 0; file < size_t(files.size()); ++file) {
        // Files that hold no chosen element are not read again.
        bool needed = false;
        for (const auto& e : best)
            needed = needed || (e && e->file == file);
        if (!needed)
            continue;
        QByteArray text;
        GpxFile::ReadCause cause;
        if (!GpxFile::ReadText(files[qsizetype(file)], text, &cause)) {
            outcome.error = files[qsizetype(file)] + QStringLiteral(": ") + cause.text;
            return outcome;
        }
        for (size_t i = 0; i < best.size(); ++i) {
            if (best[i] && best[i]->file == file)
                elements[i] = text.mid(best[i]->from, best[i]->to - best[i]->from);
        }
        // The header of the file the first cache found comes from.
        size_t first = 0;
        while (first < best.size() && !best[first])
            ++first;
        if (!headerTaken && first < best.size() && best[first]->file == file) {
            header = text.left(std::max<qsizetype>(headerEnds[file], 0));
            // CR LF is used when the header has any CR LF or no LF at all; a header with bare LFs
            // only gives "\n".
            lineEnd = header.contains("\r\n") || !header.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
            headerTaken = true;
        }
    }

    for (size_t i = 0; i < order.size(); ++i) {
        if (!best[i])
            outcome.missing << QString::fromUtf8(order[i]);
    }
    // No code was found in any file; `missing` is still filled, but `ok` stays false.
    if (!headerTaken) {
        outcome.error = Translations::Tr("WaypointCopy", LocNoneLeft);
        return outcome;
    }
    outcome.text = header;
    // Elements follow the request order; codes that were not found add nothing.
    for (const QByteArray& e : elements)
        outcome.text += e;
    outcome.text += "</gpx>" + lineEnd;
    outcome.ok = true;
    return outcome;
}

} // namespace WaypointCopy
