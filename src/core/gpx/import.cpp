#include "core/gpx/import.h"

#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/mappedfile.h"
#include "core/gpx/scanner.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <new>

QString GpxImporter::LocErrorOpenGPX()
{
    return QCoreApplication::translate("WndMatrix", "Error: can't open the gpx file.");
}

QString GpxImporter::LocIncorrectFile()
{
    // Fixed text, not translated.
    return QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped).");
}

ImportOutcome GpxImporter::GPX_ImportFile(
    const QString& path, GpxText& text, CacheList& list, const FileRead& fileRead) const
{
    ImportOutcome outcome;

    // What an import that does not get through puts back.
    const CacheList::Mark previousList = list.MarkList();
    const QString previousDate = list.GPXDate;

    const auto notRead = [&](const QString& cause) {
        // Free the text and what this file added first: memory may have run out.
        text.GPX_SetMemory(QByteArray());
        list.RollbackList(previousList);
        list.GPXDate = previousDate;
        outcome = ImportOutcome();
        outcome.ImportCause = cause;
        return outcome;
    };

    try {
        // Free the previous text before reading the next: both may be large.
        text.GPX_SetMemory(QByteArray());
        QByteArray bytes;
        std::shared_ptr<MappedFile> mapping;
        QString cause;
        if (!GpxFile::ReadText(path, bytes, mapping, MapFrom, &cause)) {
            outcome.ImportCause = cause;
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
            return notRead(GpxFile::CauseChanged());
        }
        if (scan.GPX_ImportOK) {
            outcome.Result = ImportResult::Accepted;
            return outcome;
        }

        outcome.Result = ImportResult::Rejected;
        // The scanner only splits at CR LF: a file with LF alone is one line.
        const char* s = text.GPX_Memory.constData();
        if (text.LastCrLf() < 0 && text.GPX_MemoryLen > 0 && std::memchr(s, '\n', size_t(text.GPX_MemoryLen)))
            outcome.ImportCause = GpxFile::CauseLfAlone();
        return outcome;
    } catch (const std::bad_alloc&) {
        return notRead(GpxFile::CauseNoMemory());
    }
}
