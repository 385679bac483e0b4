#include "core/gpx/import.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"

#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/mappedfile.h"
#include "core/gpx/scanner.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr Translations::Text LocErrorOpenGPX_
    = QT_TRANSLATE_NOOP3("WndMatrix", "Error: can't open the gpx file.", "LocErrorOpenGPX");

// What to do with an archive whose name does not match its member, after
// the table's text: what it holds and how to go on.
constexpr Translations::Text LocCauseNoGPXInside = QT_TRANSLATE_NOOP3(
    "GpxImporter", "It holds no .gpx file at all: it is no pocket query download.", "LocCauseNoGPXInside");
constexpr Translations::Text LocCauseAndMore = QT_TRANSLATE_NOOP3("GpxImporter", " and %1 more", "LocCauseAndMore");
constexpr Translations::Text LocCauseHolds = QT_TRANSLATE_NOOP3("GpxImporter", "It holds %1.", "LocCauseHolds");
constexpr Translations::Text LocCauseUnpack = QT_TRANSLATE_NOOP3(
    "GpxImporter", "Unpack the archive and choose the pocket query's .gpx file.", "LocCauseUnpack");
constexpr Translations::Text LocCauseRenameAfterIt = QT_TRANSLATE_NOOP3("GpxImporter",
    "Rename the archive after it, %1, and import it again. (A browser that saves a download "
    "twice adds a number such as \" (1)\" to its name.)",
    "LocCauseRenameAfterIt");
constexpr Translations::Text LocCauseRenameAfterOne = QT_TRANSLATE_NOOP3("GpxImporter",
    "Rename the archive after the pocket query you want, e.g. %1, and import it again.", "LocCauseRenameAfterOne");
// A name within what to do, quoted as the language quotes.
constexpr Translations::Text LocQuoted = QT_TRANSLATE_NOOP3("GpxImporter", "“%1”", "LocQuoted");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("GpxImporter", text);
}

// The companion file of a pocket query with its additional waypoints
// (parking places, stages): "PQ-wpts.gpx", written by "Various users".
bool IsAdditionalWaypoints(const QString& gpxName, QByteArrayView author)
{
    return gpxName.endsWith(QLatin1String("-wpts.gpx"), Qt::CaseInsensitive)
        || Text::EqualsCI(author, "<author>Various users from Geocaching.com</author>");
}

// The download of one cache page: <author>Account "NAME" From Geocaching.com</author>.
bool IsSingleCache(QByteArrayView author)
{
    static constexpr QByteArrayView start("<author>Account \"");
    static constexpr QByteArrayView end("\" From Geocaching.com</author>");
    return author.size() > start.size() + end.size() && Text::StartsWithCI(author, start)
        && Text::EqualsCI(author.last(end.size()), end);
}

// UTF-16 text: a byte order mark, or the first characters (ASCII, as XML
// starts) each with a zero byte on the same side.
bool IsUtf16(QByteArrayView text)
{
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return true;
    const qsizetype head = std::min<qsizetype>(text.size(), 64) & ~qsizetype(1);
    if (head < 4)
        return false;
    bool little = true;
    bool big = true;
    for (qsizetype i = 0; i < head; i += 2) {
        little = little && text[i] != 0 && text[i + 1] == 0;
        big = big && text[i] == 0 && text[i + 1] != 0;
    }
    return little || big;
}

// A GPX document opens its <gpx> element near its start, after the XML
// declaration and perhaps a comment.
bool HasGpxElement(QByteArrayView text)
{
    const QByteArrayView head = text.first(std::min<qsizetype>(text.size(), 64 * 1024));
    for (qsizetype at = head.indexOf("<gpx"); at >= 0; at = head.indexOf("<gpx", at + 4)) {
        const qsizetype after = at + 4;
        if (after >= head.size() || head[after] == '>' || Text::IsAsciiSpace(head[after]))
            return true;
    }
    return false;
}

QString Quoted(const QString& text)
{
    return Loc(LocQuoted).arg(text);
}

// What to do with an archive whose name does not match its member.
QString NoMemberCause(const QString& archive, const QStringList& members)
{
    const QString expected = GpxFile::ZipMemberName(archive);
    QString text = ImportProblems::WhatToDo(ImportProblem::NoMember).arg(Quoted(archive), Quoted(expected));
    QStringList gpx;
    QStringList queries; // beside the archive's root, without "-wpts"
    for (const QString& m : members) {
        if (!m.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive))
            continue;
        gpx << m;
        if (!m.contains(QLatin1Char('/')) && !m.endsWith(QLatin1String("-wpts.gpx"), Qt::CaseInsensitive))
            queries << m;
    }
    if (gpx.isEmpty())
        return text + QLatin1Char(' ') + Loc(LocCauseNoGPXInside);

    constexpr qsizetype Shown = 5;
    QStringList shown;
    for (qsizetype i = 0; i < qMin(gpx.size(), Shown); ++i)
        shown << Quoted(gpx[i]);
    QString list = shown.join(QLatin1String(", "));
    if (gpx.size() > Shown)
        list += Loc(LocCauseAndMore).arg(gpx.size() - Shown);
    text += QLatin1Char(' ') + Loc(LocCauseHolds).arg(list);

    if (queries.isEmpty())
        return text + QLatin1Char(' ') + Loc(LocCauseUnpack);
    const QString& query = queries.first();
    const QString renamed = query.first(query.size() - 4) + QLatin1String(".zip");
    if (queries.size() == 1) {
        return text + QLatin1Char(' ') + Loc(LocCauseRenameAfterIt).arg(Quoted(renamed));
    }
    return text + QLatin1Char(' ') + Loc(LocCauseRenameAfterOne).arg(Quoted(renamed));
}

// Why the file at `path` was not read or not accepted, and what to do;
// empty when nothing more is known.
QString WhatToDo(const ImportOutcome& outcome, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString text = ImportProblems::WhatToDo(outcome.Problem);
    switch (outcome.Problem) {
    case ImportProblem::NoMember:
        return NoMemberCause(name, outcome.ArchiveMembers);
    case ImportProblem::Folder:
    case ImportProblem::NotFile:
        return text.arg(Quoted(name));
    case ImportProblem::System:
        return text.arg(outcome.ImportCause);
    case ImportProblem::AdditionalWaypoints: {
        static constexpr QLatin1StringView suffix("-wpts.gpx");
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return text + QLatin1String(", ") + Quoted(name.first(name.size() - suffix.size()) + QLatin1String(".gpx"))
                + QLatin1Char('.');
        return text + QLatin1Char('.');
    }
    default:
        return text;
    }
}

// The message and the line under it for `outcome` of the file at `path`.
void Tell(ImportOutcome& outcome, const QString& path)
{
    switch (outcome.Result) {
    case ImportResult::NotRead:
        outcome.Message = GpxImporter::LocErrorOpenGPX();
        break;
    case ImportResult::Rejected:
        outcome.Message = GpxImporter::LocIncorrectFile();
        break;
    case ImportResult::Accepted:
        outcome.Message.clear();
        break;
    }
    outcome.WhatToDo = WhatToDo(outcome, path);
}

} // namespace

QString GpxImporter::LocErrorOpenGPX()
{
    return Translations::Tr("WndMatrix", LocErrorOpenGPX_);
}

QString GpxImporter::LocIncorrectFile()
{
    // Fixed text, not translated.
    return QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped).");
}

ImportOutcome GpxImporter::OutOfMemory()
{
    ImportOutcome outcome;
    outcome.Problem = ImportProblem::NoMemory;
    outcome.ImportCause = ImportProblems::Cause(ImportProblem::NoMemory);
    Tell(outcome, QString());
    return outcome;
}

ImportOutcome GpxImporter::Import(const QString& path, CacheList& list, const FileRead& fileRead) const
{
    // The text is needed only until the list holds its caches.
    GpxText text;
    return GPX_ImportFile(path, text, list, fileRead);
}

ImportOutcome GpxImporter::GPX_ImportFile(
    const QString& path, GpxText& text, CacheList& list, const FileRead& fileRead) const
{
    ImportOutcome outcome = ReadAndScan(path, text, list, fileRead);
    if (outcome.Result == ImportResult::Accepted)
        list.Files << outcome.GPXFile;
    Tell(outcome, path);
    return outcome;
}

ImportOutcome GpxImporter::ReadAndScan(
    const QString& path, GpxText& text, CacheList& list, const FileRead& fileRead) const
{
    ImportOutcome outcome;

    // What an import that does not get through puts back.
    const CacheList::Mark previousList = list.MarkList();
    const QString previousDate = list.GPXDate;

    const auto notRead = [&](ImportProblem problem) {
        // Free the text and what this file added first: memory may have run out.
        text.GPX_SetMemory(QByteArray());
        list.RollbackList(previousList);
        list.GPXDate = previousDate;
        outcome = ImportOutcome();
        outcome.Problem = problem;
        outcome.ImportCause = ImportProblems::Cause(problem);
        return outcome;
    };

    try {
        // Free the previous text before reading the next: both may be large.
        text.GPX_SetMemory(QByteArray());
        QByteArray bytes;
        std::shared_ptr<MappedFile> mapping;
        GpxFile::ReadCause cause;
        if (!GpxFile::ReadText(path, bytes, mapping, MapFrom, &cause)) {
            outcome.ImportCause = cause.text;
            outcome.Problem = cause.problem;
            if (outcome.Problem == ImportProblem::NoMember)
                outcome.ArchiveMembers = std::move(cause.members);
            list.CommitList();
            return outcome;
        }
        text.GPX_SetMemory(std::move(bytes), std::move(mapping));

        const QFileInfo info(path);
        outcome.GPXFile = info.absoluteFilePath();
        outcome.Folder = info.absolutePath();
        outcome.FileName = info.fileName();
        outcome.GenerationStart = Clock();
        if (fileRead)
            fileRead(outcome);

        const GpxScan scan = GPX_ScanContent(text, list);

        if (text.GPX_MemoryMapping && text.GPX_MemoryMapping->Damaged()) {
            // The file changed under the scan: what was read is not the file.
            return notRead(ImportProblem::Changed);
        }
        list.CommitList();
        if (scan.GPX_ImportOK) {
            outcome.Result = ImportResult::Accepted;
            outcome.Caches = scan.Caches;
            outcome.NotYours = scan.NotYours;
            return outcome;
        }

        outcome.Result = ImportResult::Rejected;
        // The scanner only splits at CR LF: a file with LF alone, or CR
        // alone, is one line. UTF-16 text has a zero byte between CR and LF.
        const char* s = text.GPX_Memory.constData();
        const QString gpxName = GpxFile::IsZipName(outcome.FileName) ? cause.member : outcome.FileName;
        const bool noCrLf = text.LastCrLf() < 0 && text.GPX_MemoryLen > 0;
        if (IsUtf16(QByteArrayView(s, text.GPX_MemoryLen))) {
            outcome.Problem = ImportProblem::Utf16;
        } else if (noCrLf && std::memchr(s, '\n', size_t(text.GPX_MemoryLen))) {
            outcome.Problem = ImportProblem::LfAlone;
        } else if (noCrLf && std::memchr(s, '\r', size_t(text.GPX_MemoryLen))) {
            outcome.Problem = ImportProblem::CrAlone;
        } else if (IsAdditionalWaypoints(gpxName, scan.Author)) {
            outcome.Problem = ImportProblem::AdditionalWaypoints;
        } else if (IsSingleCache(scan.Author)) {
            outcome.Problem = ImportProblem::SingleCache;
        } else if (!HasGpxElement(QByteArrayView(s, text.GPX_MemoryLen))) {
            outcome.Problem = ImportProblem::NotGpx;
        } else if (text.LastCrLf() >= 0) {
            // Lines as the listing service ends them, but not its pocket query.
            outcome.Problem = ImportProblem::NotPocketQuery;
        }
        outcome.ImportCause = ImportProblems::Cause(outcome.Problem);
        return outcome;
    } catch (const std::bad_alloc&) {
        return notRead(ImportProblem::NoMemory);
    }
}
