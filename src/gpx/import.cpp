/*
 * Loads one GPX file into the core's text buffer and scans it, keeping the new file name, the
 * saved directory and file name, the cache count and the date only when the scanned bytes are
 * still the file's. The text is read, or mapped for files at least MapFrom bytes long, before any
 * state changes, and a failed read returns NotRead. After the scan, a damaged mapping means the
 * file changed under it, so every value changed here is put back and NotRead is returned.
 */
#include "gpx/matrixcore.h"

#include "base/clock.h"
#include "gpx/gpxfile.h"
#include "gpx/mappedfile.h"
#include "prefs/defaults.h"
#include "prefs/settings.h"

#include <QFileInfo>

// Files of at least GpxFile::MapThreshold bytes are mapped rather than read by default, and Clock
// reads Microseconds unless replaced.
MatrixCore::MatrixCore()
    : ArrayFoundCode(1)
    , ArrayFoundName(1)
    , ArrayFoundLatitude(1)
    , ArrayFoundLongitude(1)
    , ArrayFoundDifficulty(1)
    , ArrayFoundTerrain(1)
    , MapFrom(GpxFile::MapThreshold)
    , Clock(&Microseconds)
    , LanguageDict(1)
{
}

MatrixCore::ImportResult MatrixCore::GPX_ImportFile(const QString &path, const std::function<void()> &beforeScan)
{
    GPX_MemoryOK = false;
    GPX_MemoryOffset = 0;

    QByteArray text;
    std::shared_ptr<MappedFile> mapping;
    // Free the previous text before reading the next: both may be large.
    GPX_SetMemory(QByteArray());
    if (!GpxFile::ReadText(path, text, mapping, MapFrom))
        return ImportResult::NotRead;
    GPX_SetMemory(std::move(text), std::move(mapping));
    GPX_MemoryOK = true;

    GPX_ImportOK = false;
    GPX_FileType.clear();
    const QFileInfo info(path);
    // Captured before anything is overwritten, so the damaged-mapping branch can restore exactly
    // these values.
    const QString previousFile = GPXFile;
    const QString previousDir = Settings_Get_String(0, QString::fromLatin1(PrefKey::InitialDirGPX));
    const QString previousName = Settings_Get_String(0, QString::fromLatin1(PrefKey::InitialFileGPX));
    const quint32 previousCount = CountCaches;
    const QString previousDate = GPXDate;
    GPXFile = info.absoluteFilePath();
    Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialDirGPX), info.absolutePath());
    Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialFileGPX), info.fileName());
    GenerationStart = Clock();

    // Runs after the new file name and settings are written and just before the scan.
    if (beforeScan)
        beforeScan();
    GPX_ScanContent();

    if (GPX_MemoryMapping && GPX_MemoryMapping->Damaged()) {
        // The file changed under the scan: what was read is not the file.
        CountCaches = previousCount;
        GPXDate = previousDate;
        GPXFile = previousFile;
        Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialDirGPX), previousDir);
        Settings_Set_String(0, QString::fromLatin1(PrefKey::InitialFileGPX), previousName);
        GPX_FileType.clear();
        GPX_ImportOK = false;
        GPX_MemoryOK = false;
        return ImportResult::NotRead;
    }
    return GPX_ImportOK ? ImportResult::Accepted : ImportResult::Rejected;
}
