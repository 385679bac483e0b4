#pragma once

#include "core/gpx/cachelist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MappedFile;

// Everything the statistics page is made from, without any window: the GPX
// text of the file being imported and its cursor, the cache list, the
// difficulty/terrain grid, the phrase table and the page writers. The main
// window owns one; the exporter and the tests drive it directly.
class MatrixCore {
public:
    MatrixCore();

    // ---- GPX text and tag stream -------------------------------------------
    QByteArray GPX_Memory;
    qint32 GPX_MemoryLen = 0;
    qint32 GPX_MemoryOffset = 0;
    bool GPX_MemoryOK = false;

    // Large files are mapped into memory rather than copied; GPX_Memory then
    // refers to this mapping.
    std::shared_ptr<MappedFile> GPX_MemoryMapping;

    // Puts `text` into the buffer and sets the cursor to its start; `mapping`
    // keeps the memory alive that `text` refers to, if any.
    void GPX_SetMemory(QByteArray text, std::shared_ptr<MappedFile> mapping = {});

    // Next piece of the text from the cursor: up to and including the '>' of
    // the first "><" when a CR LF follows somewhere after it, otherwise up to
    // the first CR LF (which is consumed with it), otherwise the whole rest.
    // Comes back trimmed; the view stays valid until the buffer changes.
    // Defined inline in gpx/tagstream.h.
    inline QByteArrayView GPX_NextLine();

    // ---- Cache list and grid ------------------------------------------------
    // Entry k of every column is cache k; the first CountCaches entries are
    // the list. Codes and names read as views (`ArrayFoundCode[k]`). A
    // waypoint without a value of its own keeps the one of the waypoint
    // before it, and such a value is stored once however often it is kept.
    TextColumn ArrayFoundCode;
    TextColumn ArrayFoundName;
    CacheColumn<double> ArrayFoundLatitude;
    CacheColumn<double> ArrayFoundLongitude;
    // Doubled ratings, truncated towards zero: 0..10, or RatingOutOfRange.
    CacheColumn<quint8> ArrayFoundDifficulty;
    CacheColumn<quint8> ArrayFoundTerrain;
    quint32 CountCaches = 0;

    // Caches per [doubled difficulty][doubled terrain]; 2..10 are shown.
    using Grid = std::array<std::array<quint32, 11>, 11>;
    Grid ArrayDiffTerrCount {};

    QString GPXDate;
    QString GPX_FileType;
    bool GPX_ImportOK = false;

    // Reads the buffer from the cursor to its end and appends its waypoints.
    void GPX_ScanContent();

    // Recounts ArrayDiffTerrCount from the whole cache list. Ratings out of
    // range have no cell and are not counted.
    void CountGrid();
    // Number of shown combinations (ratings 1 to 5) that hold at least one cache.
    int CombinationsPresent() const;

    // ---- Import -------------------------------------------------------------
    enum class ImportResult { NotRead, Rejected, Accepted };

    // Empties the list for "Import new gpx file..." and frees its memory.
    void StartNewList();

    // Reads `path` (plain, or the member of a zip archive named like it) and
    // scans it; on success of the read also remembers the file and its folder
    // in the preferences and notes the start of the generation. `beforeScan`
    // runs once the text is read, just before the scan (the window shows its
    // progress sheet there). Memory that runs out on the way ends the import
    // as NotRead with the list, the date and the remembered file as they were
    // before, and the text freed; nothing is thrown.
    ImportResult GPX_ImportFile(const QString& path, const std::function<void()>& beforeScan = {});

    // What is known of why the last GPX_ImportFile did not accept its file,
    // for messages that name the cause (e.g. the archive member looked for,
    // a folder given as a file, lines that end in LF alone, memory that ran
    // out); empty when nothing more is known or the file was accepted.
    QString ImportCause;

    // What the user is told of a file that was not read, and of one that was
    // read but is no pocket query (the window and the exporter say the same).
    static QString LocErrorOpenGPX();
    static QString LocIncorrectFile();

    // Plain files from this size on are mapped rather than copied.
    qint64 MapFrom;

    // The file read last (plain file or archive).
    QString GPXFile;

    double GenerationStart = 0;
    double GenerationFinish = 0;
    // Microsecond clock used for the generation time; tests replace it.
    std::function<double()> Clock;

    // ---- Phrase table -------------------------------------------------------
    std::vector<QHash<QString, QString>> LanguageDict;
    QString LanguageBuffer;

    void Init_Languages();
    void LanguageQuery(const QString& key);
    void LanguageReplace(const QString& key, const QString& value);

    // ---- Page ---------------------------------------------------------------
    // Body of the statistics page, UTF-8, every line ending in CR LF.
    QByteArray StatisticBuffer;

    void Statistic_AddLine(QByteArrayView line);
    void Statistic_SectionHeader(QByteArrayView title);
    void DiffTerrMatrix();
    void Statistic_AddHeader();
    void Statistic_AddFooter();

    // Empties StatisticBuffer and writes header, matrix section and footer.
    // False when memory ran out on the way: StatisticBuffer is then empty.
    bool GeneratePage();

private:
    // `freshCode`/`freshName`: the value was read since the last record of
    // this scan; otherwise the last record's stored value is shared.
    bool AppendRecord(QByteArrayView code, bool freshCode, QByteArrayView name, bool freshName, double lat, double lon,
        quint8 difficulty, quint8 terrain);

    struct ListMark {
        TextColumn::Mark code;
        TextColumn::Mark name;
        size_t size = 0;
    };
    ListMark MarkList() const;
    void RollbackList(const ListMark& mark);

    // Position of the last CR LF of the buffer (-1: none), found once per
    // buffer: a "><" only splits when a CR LF follows it.
    qsizetype LastCrLf();
    const char* lastCrLfData_ = nullptr;
    qint32 lastCrLfLen_ = -1;
    qsizetype lastCrLf_ = -1;
};
