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

// Why a file was not read or not accepted, and what to do.
constexpr Translations::Text LocCauseNoMember = QT_TRANSLATE_NOOP3("GpxImporter",
    "A zipped pocket query is read from the .gpx file named like its archive: %1 should hold %2.", "LocCauseNoMember");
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
constexpr Translations::Text LocCauseFolder = QT_TRANSLATE_NOOP3(
    "GpxImporter", "%1 is a folder. Choose a pocket query (.gpx or .zip) inside it.", "LocCauseFolder");
constexpr Translations::Text LocCauseNotFile = QT_TRANSLATE_NOOP3("GpxImporter",
    "%1 is a pipe or a device, not a file. Choose a pocket query (.gpx or .zip) as you downloaded it.",
    "LocCauseNotFile");
constexpr Translations::Text LocCauseSystem
    = QT_TRANSLATE_NOOP3("GpxImporter", "The file cannot be read: %1.", "LocCauseSystem");
constexpr Translations::Text LocCauseTooLarge = QT_TRANSLATE_NOOP3(
    "GpxImporter", "The file is 2 GiB or larger, more than Lorvanik can read.", "LocCauseTooLarge");
constexpr Translations::Text LocCauseNoMemory = QT_TRANSLATE_NOOP3(
    "GpxImporter", "There is not enough memory to read it. Close other programs and try again.", "LocCauseNoMemory");
constexpr Translations::Text LocCauseNotZip = QT_TRANSLATE_NOOP3("GpxImporter",
    "Its name ends in .zip, but it is no zip archive. Download the pocket query again.", "LocCauseNotZip");
constexpr Translations::Text LocCauseDamagedArchive = QT_TRANSLATE_NOOP3(
    "GpxImporter", "The archive is damaged. Download the pocket query again.", "LocCauseDamagedArchive");
constexpr Translations::Text LocCauseChanged = QT_TRANSLATE_NOOP3("GpxImporter",
    "The file changed while it was read. Wait until it is completely saved (a download that is "
    "still running) and import it again.",
    "LocCauseChanged");
constexpr Translations::Text LocCauseLfAlone = QT_TRANSLATE_NOOP3("GpxImporter",
    "Its lines end in LF alone, so another program has changed the file since it was downloaded "
    "(pocket queries end their lines in CR LF). Import the file as you downloaded it.",
    "LocCauseLfAlone");
constexpr Translations::Text LocCauseCrAlone = QT_TRANSLATE_NOOP3("GpxImporter",
    "Its lines end in CR alone, so another program has changed the file since it was downloaded "
    "(pocket queries end their lines in CR LF). Import the file as you downloaded it.",
    "LocCauseCrAlone");
constexpr Translations::Text LocCauseUtf16 = QT_TRANSLATE_NOOP3("GpxImporter",
    "It is UTF-16 text, so another program has changed the file since it was downloaded "
    "(pocket queries are UTF-8 text). Import the file as you downloaded it.",
    "LocCauseUtf16");
constexpr Translations::Text LocCauseAdditionalWaypoints = QT_TRANSLATE_NOOP3("GpxImporter",
    "This is the file of additional waypoints (parking places, stages) that comes with a "
    "pocket query; it holds no caches. Choose the file without \"-wpts\" in its name",
    "LocCauseAdditionalWaypoints");
constexpr Translations::Text LocCauseSingleCache = QT_TRANSLATE_NOOP3("GpxImporter",
    "This is the GPX download of a single cache's page, not a pocket query. Import a pocket query "
    "from geocaching.com (\"My Finds\" for the caches you have found).",
    "LocCauseSingleCache");

constexpr Translations::Text LocCauseNotGpx = QT_TRANSLATE_NOOP3("GpxImporter",
    "This is no GPX file. Choose a pocket query: the .gpx file, or the .zip archive as you downloaded it "
    "from geocaching.com.",
    "LocCauseNotGpx");
constexpr Translations::Text LocCauseNotPocketQuery = QT_TRANSLATE_NOOP3("GpxImporter",
    "This GPX file was not written by geocaching.com as a pocket query; another program made it. "
    "Import the pocket query as you downloaded it from geocaching.com.",
    "LocCauseNotPocketQuery");

// A name within the texts above, quoted as the language quotes.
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

// The import's name for what stood in the way of reading.
ImportProblem ProblemOf(GpxFile::ReadProblem problem)
{
    using R = GpxFile::ReadProblem;
    switch (problem) {
    case R::None:
        return ImportProblem::None;
    case R::NoMember:
        return ImportProblem::NoMember;
    case R::Folder:
        return ImportProblem::Folder;
    case R::NotFile:
        return ImportProblem::NotFile;
    case R::System:
        return ImportProblem::System;
    case R::TooLarge:
        return ImportProblem::TooLarge;
    case R::NoMemory:
        return ImportProblem::NoMemory;
    case R::NotZip:
        return ImportProblem::NotZip;
    case R::DamagedArchive:
        return ImportProblem::DamagedArchive;
    case R::Changed:
        return ImportProblem::Changed;
    }
    return ImportProblem::None;
}

QString Quoted(const QString& text)
{
    return Loc(LocQuoted).arg(text);
}

// What to do with an archive whose name does not match its member.
QString NoMemberCause(const QString& archive, const QStringList& members)
{
    const QString expected = GpxFile::ZipMemberName(archive);
    QString text = Loc(LocCauseNoMember).arg(Quoted(archive), Quoted(expected));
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
    switch (outcome.Problem) {
    case ImportProblem::None:
        return QString();
    case ImportProblem::NoMember:
        return NoMemberCause(name, outcome.ArchiveMembers);
    case ImportProblem::Folder:
        return Loc(LocCauseFolder).arg(Quoted(name));
    case ImportProblem::NotFile:
        return Loc(LocCauseNotFile).arg(Quoted(name));
    case ImportProblem::System:
        return Loc(LocCauseSystem).arg(outcome.ImportCause);
    case ImportProblem::TooLarge:
        return Loc(LocCauseTooLarge);
    case ImportProblem::NoMemory:
        return Loc(LocCauseNoMemory);
    case ImportProblem::NotZip:
        return Loc(LocCauseNotZip);
    case ImportProblem::DamagedArchive:
        return Loc(LocCauseDamagedArchive);
    case ImportProblem::Changed:
        return Loc(LocCauseChanged);
    case ImportProblem::LfAlone:
        return Loc(LocCauseLfAlone);
    case ImportProblem::CrAlone:
        return Loc(LocCauseCrAlone);
    case ImportProblem::Utf16:
        return Loc(LocCauseUtf16);
    case ImportProblem::AdditionalWaypoints: {
        QString text = Loc(LocCauseAdditionalWaypoints);
        static constexpr QLatin1StringView suffix("-wpts.gpx");
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            text += QLatin1String(", ") + Quoted(name.first(name.size() - suffix.size()) + QLatin1String(".gpx"));
        return text + QLatin1Char('.');
    }
    case ImportProblem::SingleCache:
        return Loc(LocCauseSingleCache);
    case ImportProblem::NotGpx:
        return Loc(LocCauseNotGpx);
    case ImportProblem::NotPocketQuery:
        return Loc(LocCauseNotPocketQuery);
    }
    return QString();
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
    outcome.ImportCause = GpxFile::CauseNoMemory();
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

    const auto notRead = [&](ImportProblem problem, const QString& cause) {
        // Free the text and what this file added first: memory may have run out.
        text.GPX_SetMemory(QByteArray());
        list.RollbackList(previousList);
        list.GPXDate = previousDate;
        outcome = ImportOutcome();
        outcome.ImportCause = cause;
        outcome.Problem = problem;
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
            outcome.Problem = ProblemOf(cause.problem);
            if (outcome.Problem == ImportProblem::NoMember)
                outcome.ArchiveMembers = GpxFile::ArchiveMembers(path);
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
            return notRead(ImportProblem::Changed, GpxFile::CauseChanged());
        }
        list.CommitList();
        if (scan.GPX_ImportOK) {
            outcome.Result = ImportResult::Accepted;
            return outcome;
        }

        outcome.Result = ImportResult::Rejected;
        // The scanner only splits at CR LF: a file with LF alone, or CR
        // alone, is one line. UTF-16 text has a zero byte between CR and LF.
        const char* s = text.GPX_Memory.constData();
        const QString gpxName
            = GpxFile::IsZipName(outcome.FileName) ? GpxFile::ZipMemberName(outcome.FileName) : outcome.FileName;
        const bool noCrLf = text.LastCrLf() < 0 && text.GPX_MemoryLen > 0;
        if (IsUtf16(QByteArrayView(s, text.GPX_MemoryLen))) {
            outcome.ImportCause = GpxFile::CauseUtf16();
            outcome.Problem = ImportProblem::Utf16;
        } else if (noCrLf && std::memchr(s, '\n', size_t(text.GPX_MemoryLen))) {
            outcome.ImportCause = GpxFile::CauseLfAlone();
            outcome.Problem = ImportProblem::LfAlone;
        } else if (noCrLf && std::memchr(s, '\r', size_t(text.GPX_MemoryLen))) {
            outcome.ImportCause = GpxFile::CauseCrAlone();
            outcome.Problem = ImportProblem::CrAlone;
        } else if (IsAdditionalWaypoints(gpxName, scan.Author)) {
            outcome.ImportCause = GpxFile::CauseAdditionalWaypoints();
            outcome.Problem = ImportProblem::AdditionalWaypoints;
        } else if (IsSingleCache(scan.Author)) {
            outcome.ImportCause = GpxFile::CauseSingleCache();
            outcome.Problem = ImportProblem::SingleCache;
        } else if (!HasGpxElement(QByteArrayView(s, text.GPX_MemoryLen))) {
            outcome.ImportCause = GpxFile::CauseNotGpx();
            outcome.Problem = ImportProblem::NotGpx;
        } else if (text.LastCrLf() >= 0) {
            // Lines as the listing service ends them, but not its pocket query.
            outcome.ImportCause = GpxFile::CauseNotPocketQuery();
            outcome.Problem = ImportProblem::NotPocketQuery;
        }
        return outcome;
    } catch (const std::bad_alloc&) {
        return notRead(ImportProblem::NoMemory, GpxFile::CauseNoMemory());
    }
}
