#include "core/gpx/matrixcore.h"

#include "core/base/clock.h"
#include "core/gpx/gpxfile.h"
#include "core/gpx/mappedfile.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <new>

MatrixCore::MatrixCore()
    : MapFrom(GpxFile::MapThreshold)
    , Clock(&Microseconds)
    , LanguageDict(1)
{
}

QString MatrixCore::LocErrorOpenGPX()
{
    return QCoreApplication::translate("WndMatrix", "Error: can't open the gpx file.");
}

QString MatrixCore::LocIncorrectFile()
{
    // Fixed text, not translated.
    return QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped).");
}

void MatrixCore::StartNewList()
{
    CountCaches = 0;
    ArrayFoundCode.clear();
    ArrayFoundName.clear();
    ArrayFoundLatitude.clear();
    ArrayFoundLongitude.clear();
    ArrayFoundDifficulty.clear();
    ArrayFoundTerrain.clear();
}

MatrixCore::ListMark MatrixCore::MarkList() const
{
    return ListMark { ArrayFoundCode.Position(), ArrayFoundName.Position(), size_t(CountCaches) };
}

void MatrixCore::RollbackList(const ListMark& mark)
{
    CountCaches = quint32(mark.size);
    ArrayFoundCode.Rollback(mark.code);
    ArrayFoundName.Rollback(mark.name);
    ArrayFoundLatitude.truncate(mark.size);
    ArrayFoundLongitude.truncate(mark.size);
    ArrayFoundDifficulty.truncate(mark.size);
    ArrayFoundTerrain.truncate(mark.size);
}

MatrixCore::ImportResult MatrixCore::GPX_ImportFile(const QString& path, const std::function<void()>& beforeScan)
{
    GPX_MemoryOK = false;
    GPX_MemoryOffset = 0;
    ImportCause.clear();

    // What an import that does not get through puts back.
    const ListMark previousList = MarkList();
    const QString previousDate = GPXDate;
    const QString previousFile = GPXFile;
    QString previousDir;
    QString previousName;
    bool remembered = false;

    const auto undo = [&] {
        // Free the text and what this file added first: memory may have run out.
        GPX_SetMemory(QByteArray());
        RollbackList(previousList);
        GPXDate = previousDate;
        GPXFile = previousFile;
        GPX_FileType.clear();
        GPX_ImportOK = false;
        GPX_MemoryOK = false;
        if (remembered) {
            try {
                Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialDirGPX), previousDir);
                Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialFileGPX), previousName);
            } catch (const std::bad_alloc&) {
                // Only where the next file dialog opens is lost.
            }
        }
    };

    try {
        // Free the previous text before reading the next: both may be large.
        GPX_SetMemory(QByteArray());
        QByteArray text;
        std::shared_ptr<MappedFile> mapping;
        QString cause;
        if (!GpxFile::ReadText(path, text, mapping, MapFrom, &cause)) {
            ImportCause = cause;
            return ImportResult::NotRead;
        }
        GPX_SetMemory(std::move(text), std::move(mapping));
        GPX_MemoryOK = true;

        GPX_ImportOK = false;
        GPX_FileType.clear();
        const QFileInfo info(path);
        previousDir = Settings_Get_String(0, QString::fromLatin1(PrefKey::InitialDirGPX));
        previousName = Settings_Get_String(0, QString::fromLatin1(PrefKey::InitialFileGPX));
        remembered = true;
        GPXFile = info.absoluteFilePath();
        Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialDirGPX), info.absolutePath());
        Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialFileGPX), info.fileName());
        GenerationStart = Clock();

        if (beforeScan)
            beforeScan();
        GPX_ScanContent();

        if (GPX_MemoryMapping && GPX_MemoryMapping->Damaged()) {
            // The file changed under the scan: what was read is not the file.
            undo();
            ImportCause = GpxFile::CauseChanged();
            return ImportResult::NotRead;
        }
        if (GPX_ImportOK)
            return ImportResult::Accepted;

        // The scanner only splits at CR LF: a file with LF alone is one line.
        const char* s = GPX_Memory.constData();
        if (LastCrLf() < 0 && GPX_MemoryLen > 0 && std::memchr(s, '\n', size_t(GPX_MemoryLen)))
            ImportCause = GpxFile::CauseLfAlone();
        return ImportResult::Rejected;
    } catch (const std::bad_alloc&) {
        undo();
        ImportCause = GpxFile::CauseNoMemory();
        return ImportResult::NotRead;
    }
}
