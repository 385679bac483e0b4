#pragma once

#include "core/gpx/cachecolumns.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <vector>

// What the challenge statistics need of a cache besides its grid cell, read
// from its own waypoint. Eight bytes, so that the list stays small.
struct CacheFacts {
    // Month placed: (year - PlacedBaseYear) * 12 + month; 0 when unknown.
    quint16 placed = 0;
    // Day found: days since 1999-12-31 (1 is 2000-01-01); 0 when the cache
    // has no found date. Only finds files give them, and the list works it
    // out from them (CacheList::SettleFinds), whatever record the cache
    // keeps.
    quint16 found = 0;
    // The cache type: number + 1 in CacheList::Types; 0 without a type.
    quint16 type = 0;
    quint8 state = 0; // the bits below

    // The record's own, from the newest file that lists the cache.
    static constexpr quint8 Unavailable = 1; // available="False"
    static constexpr quint8 Archived = 2; // archived="True"
    static constexpr quint8 MarkedFound = 4; // <sym>Geocache Found</sym>
    // Kept from every file that listed the cache, whichever record wins:
    // a file that is no finds file marks it found, or lists it.
    static constexpr quint8 OrdinaryMark = 8;
    static constexpr quint8 InOrdinary = 16;
    // The cache is not one of the user's finds (CacheList::SettleFinds).
    static constexpr quint8 NotYours = 32;
    // Listed by the file being scanned; cleared when the scan settles.
    static constexpr quint8 Touched = 64;
    static constexpr quint8 Kept = OrdinaryMark | InOrdinary;

    static constexpr int PlacedBaseYear = 1900;
    static constexpr qint64 FoundBaseDay = 2451544; // the Julian day of 1999-12-31

    // The month of "yyyy-MM…" in `placed`'s terms; 0 when the text does not
    // start with one (or it cannot be held).
    static quint16 MonthOf(QByteArrayView time);
    // A Julian day in `found`'s terms; 0 when it cannot be held.
    static quint16 FoundOf(qint32 julianDay);
    int PlacedYear() const { return PlacedBaseYear + (placed - 1) / 12; }
    int PlacedMonth() const { return (placed - 1) % 12 + 1; }
    QDate FoundDate() const { return found == 0 ? QDate() : QDate::fromJulianDay(FoundBaseDay + found); }

    friend bool operator==(const CacheFacts&, const CacheFacts&) = default;
};

// What the profile needs of a cache beyond its facts: where it lies, its
// container and owner (numbers in the list's tables, 0 for none), the day it
// was placed and the find log that gives its found date.
struct CacheDetails {
    quint32 owner = 0;
    quint16 country = 0;
    quint16 state = 0;
    // Days since 1899-12-31 (1 is 1900-01-01); 0 when unknown.
    quint16 placedDay = 0;
    quint8 container = 0;
    // The id of the find log that gives the found date, from the finds file
    // it comes from (CacheList::SettleFinds); 0 without one.
    quint64 foundLog = 0;

    static constexpr qint64 PlacedBaseDay = 2415020; // the Julian day of 1899-12-31
    static quint16 PlacedDayOf(qint32 julianDay);
    QDate PlacedDate() const { return placedDay == 0 ? QDate() : QDate::fromJulianDay(PlacedBaseDay + placedDay); }
    // Everything but the found log, which the list works out itself.
    bool Named() const { return owner != 0 || country != 0 || state != 0 || placedDay != 0 || container != 0; }

    friend bool operator==(const CacheDetails&, const CacheDetails&) = default;
};

// Texts that many caches share (types, countries, owners), each held once and
// known by its number from 1; 0 stands for no text.
template <typename Number> class NameTable {
public:
    // The number of `text`, added when new; 0 for an empty text, or when the
    // table cannot take another.
    Number NumberOf(QByteArrayView text)
    {
        if (text.isEmpty())
            return 0;
        // Caches of one kind often follow each other, and a table of a few
        // dozen texts is looked along faster than hashed.
        if (last_ != 0 && names_[last_ - 1] == text)
            return last_;
        if (names_.size() <= ShortTable) {
            for (size_t t = 0; t < names_.size(); ++t) {
                if (names_[t] == text)
                    return last_ = Number(t + 1);
            }
        }
        const QByteArray key = text.toByteArray();
        auto it = numbers_.constFind(key);
        if (it != numbers_.constEnd())
            return last_ = it.value();
        if (names_.size() >= std::numeric_limits<Number>::max())
            return 0;
        names_.push_back(key);
        const Number number = Number(names_.size());
        numbers_.insert(key, number);
        return last_ = number;
    }
    // The text of `number`; empty for 0 or a number the table does not hold.
    QByteArrayView NameOf(Number number) const
    {
        return number == 0 || number > names_.size() ? QByteArrayView() : QByteArrayView(names_[number - 1]);
    }
    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    void clear()
    {
        std::vector<QByteArray>().swap(names_);
        numbers_.clear();
        last_ = 0;
    }

private:
    static constexpr size_t ShortTable = 64;
    std::vector<QByteArray> names_;
    QHash<QByteArray, Number> numbers_;
    Number last_ = 0;
};

// The caches read so far and their difficulty/terrain grid. Entry k of every
// column is cache k; the first CountCaches entries are the list. Codes and
// names read as views (`ArrayFoundCode[k]`). A waypoint without a value of its
// own keeps the one of the waypoint before it, and such a value is stored once
// however often it is kept.
//
// Each cache is held once: a waypoint whose own code (letter case ignored) the
// list already holds renews that cache in its place instead of adding one (see
// AppendRecord). Waypoints without a code of their own are never merged.
//
// The grid follows every change made through the list's own operations; a
// caller that writes the columns itself recounts it with CountGrid().
class CacheList {
public:
    TextColumn ArrayFoundCode;
    TextColumn ArrayFoundName;
    CacheColumn<double> ArrayFoundLatitude;
    CacheColumn<double> ArrayFoundLongitude;
    // Doubled ratings, truncated towards zero: 0..10, or RatingOutOfRange.
    CacheColumn<quint8> ArrayFoundDifficulty;
    CacheColumn<quint8> ArrayFoundTerrain;
    // Placed month, found date, type and state, taken from the same record
    // as the ratings.
    CacheColumn<CacheFacts> ArrayFoundFacts;
    quint32 CountCaches = 0;

    // The cache types met, as the files write them ("Traditional Cache");
    // CacheFacts::type is the number in this table.
    NameTable<quint16> Types;
    // The type of cache k as the file writes it; empty without one.
    QByteArrayView TypeOf(quint32 k) const;

    // What the profile needs beyond the facts, for the caches whose
    // waypoints name any of it; the texts as the files write them.
    SparseColumn<CacheDetails> ArrayFoundDetails;
    NameTable<quint16> Countries;
    NameTable<quint16> States;
    NameTable<quint8> Containers;
    NameTable<quint32> Owners;

    // Caches per [doubled difficulty][doubled terrain]; 2..10 are shown.
    using Grid = std::array<std::array<quint32, 11>, 11>;
    Grid ArrayDiffTerrCount {};

    // Date of the first file scanned into this list, "yyyy-MM-dd" as the file
    // has it.
    QString GPXDate;

    // The files imported into this list (GpxImporter), absolute, in the
    // order imported: where its caches' own elements can be read again.
    QStringList Files;

    // Waypoints that met a code the list already held, since it started.
    quint64 Repeated = 0;

    // A file's header date as a day number, for choosing between two records
    // of one cache; NoDay when the file has none (or none that is a date).
    static constexpr qint32 NoDay = std::numeric_limits<qint32>::min();
    // The day of "yyyy-MM-dd…", NoDay when the text does not start with a date.
    static qint32 DayOf(QByteArrayView time);

    // A header date the list's challenge statistics can end with: from
    // 2000-05-01 (the month the first caches were placed) up to `today`,
    // both day numbers. A date outside is a clock gone wrong or a file made
    // up, and would stretch the Jasmer grid to years no cache is placed in.
    static constexpr qint32 FirstHeaderDay = 2451666; // the Julian day of 2000-05-01
    static bool IsHeaderDay(qint32 day, qint32 today) { return day >= FirstHeaderDay && day <= today; }

    // The newest valid header date (IsHeaderDay on the day of the scan)
    // among the files scanned into this list, as a day number (a Julian
    // day); NoDay when none had one.
    qint32 NewestDay = NoDay;

    // Empties the list for "Import new gpx file..." and frees its memory; the
    // date of the earlier list goes with it.
    void StartNewList();

    enum class Added {
        New, // a cache the list did not hold
        Renewed, // a held cache took name, position and ratings of this record
        Kept, // a held cache came from a newer file: this record is dropped
        Full, // the list cannot count one more
    };

    // Adds one waypoint read from a file dated `fileDay`. `freshCode`/
    // `freshName`: the value was read since the last record of this scan;
    // otherwise the waypoint inherits it from the one before.
    //
    // A waypoint with a code of its own (fresh and not empty) that the list
    // already holds, letter case ignored, keeps that cache's place and code.
    // It gives the cache its name, position and ratings unless both files
    // are dated and this one is older than the one the cache came from.
    // `facts` and `details` go with the ratings: they are the record's own,
    // not inherited.
    Added AppendRecord(QByteArrayView code, bool freshCode, QByteArrayView name, bool freshName, double lat, double lon,
        quint8 difficulty, quint8 terrain, qint32 fileDay = NoDay, const CacheFacts& facts = {},
        const CacheDetails& details = {});
    // The cache the last record was for: the entry it was added as or
    // renewed, or the entry that Kept its values.
    quint32 LastRecord() const { return lastRecord_; }

    // Which caches are the user's finds. A cache is yours when a file that
    // is no finds file marks it found (<sym>Geocache Found</sym>), or a finds
    // file that speaks marks it or holds a find log for it. Of the finds
    // files of one finder id only the one with the newest header date speaks
    // (on a tie the one scanned later): a find it no longer holds was
    // deleted. When no cache is yours by these rules (files written without
    // marks), every cache is; so is every cache added since the last scan
    // ended.
    bool IsYours(quint32 k) const { return (ArrayFoundFacts[k].state & CacheFacts::NotYours) == 0; }
    // The list's caches that are yours.
    quint32 Finds() const { return CountCaches - notYours_; }
    // True when no rule made a cache yours and every cache counts as one.
    bool NoFindsMarked = false;
    // A cache that is not yours and that some file other than a finds file
    // lists: a cache the user may still go for.
    bool IsOpen(quint32 k) const
    {
        constexpr quint8 open = CacheFacts::NotYours | CacheFacts::InOrdinary;
        return (ArrayFoundFacts[k].state & open) == open;
    }

    // What a finds file says of one cache.
    struct FindEntry {
        quint32 record = 0;
        quint16 found = 0; // the earliest find log's day (CacheFacts::found); 0 for none
        quint8 flags = 0; // EntryMarked | EntryFindLog
        quint64 log = 0; // that log's id
    };
    static constexpr quint8 EntryMarked = 1;
    static constexpr quint8 EntryFindLog = 2;
    // Notes the file just scanned as a finds file of `finder`, dated `day`
    // (NoDay without a date), with what it says of its caches.
    void AddFindsFile(QByteArray finder, qint32 day, std::vector<FindEntry> entries);
    // Notes that a file that is no finds file lists cache k, and whether it
    // marks it found. A rollback takes it back.
    void NoteOrdinary(quint32 k, bool marked);
    // Counts of the last settled scan: caches it listed, and how many of
    // them are not yours.
    struct ScanCount {
        quint64 caches = 0;
        quint64 notYours = 0;
    };
    // Works out which caches are yours and their found dates from the files
    // scanned so far, once a scan ends. `ordinary`: the scan was no finds
    // file, so every cache it listed (Touched) is noted as such.
    ScanCount SettleFinds(bool ordinary);

    // Recounts ArrayDiffTerrCount from the whole list. Ratings out of range
    // have no cell and are not counted.
    void CountGrid();
    // Number of shown combinations (ratings 1 to 5) that hold at least one cache.
    int CombinationsPresent() const;

    // Where the list stands, to go back to when an import does not get
    // through. From a mark on, the list notes what renewed caches held
    // before, until CommitList().
    struct Mark {
        TextColumn::Mark code;
        TextColumn::Mark name;
        size_t size = 0;
        quint64 repeated = 0;
        qint32 newestDay = NoDay;
        size_t findsFiles = 0;
    };
    Mark MarkList();
    // Forgets every cache appended after `mark`, gives the caches renewed
    // since then their earlier values back, and frees what it can.
    void RollbackList(const Mark& mark);
    // Forgets the notes kept for RollbackList.
    void CommitList();

private:
    // Open-addressed table of the codes held: record + 1 (0: free slot), the
    // code's hash (so that neither a search nor a growth reads the codes
    // themselves but for a likely match) and the day of the file the
    // record's values came from.
    struct CodeSlot {
        quint32 record1 = 0;
        quint32 hash = 0;
        qint32 day = NoDay;
    };
    std::vector<CodeSlot> codeSlots_;
    size_t codesHeld_ = 0;

    // What a renewed cache held before, for RollbackList.
    struct Renewal {
        quint32 record;
        qint32 day;
        TextStore::Ref name;
        double lat;
        double lon;
        quint8 difficulty;
        quint8 terrain;
        CacheFacts facts;
        CacheDetails details;
    };
    std::vector<Renewal> renewals_;
    bool noting_ = false;
    size_t markSize_ = 0; // caches at the mark: only they need notes
    void NoteRenewal(quint32 k, qint32 day);

    struct FindsFile {
        QByteArray finder;
        qint32 day = NoDay;
        std::vector<FindEntry> entries;
    };
    std::vector<FindsFile> findsFiles_;
    quint32 notYours_ = 0;
    // The last waypoint renewed or was dropped: the last entry is not its own
    // and cannot lend its texts to the next.
    bool lastMerged_ = false;
    quint32 lastRecord_ = 0;

    // Slot holding `code` (whose hash is `hash`), or the free slot where it
    // would go.
    CodeSlot& FindSlot(QByteArrayView code, quint32 hash);
    void HoldCode(quint32 record, qint32 day);
    void GrowCodes();
    // Drops the codes of the records from `count` on out of the table.
    void ForgetCodesFrom(size_t count);
};
