/*
 * Keeps the caches read from GPX files as parallel columns indexed by record. Alongside them it
 * holds a hash table from cache code to record, so that a cache met again is merged, and a grid
 * counting caches per doubled difficulty and terrain. AppendRecord adds or renews records; between
 * MarkList and CommitList every change to an existing record is noted, so that RollbackList can
 * return the list to the mark. SettleFinds works out found dates and the NotYours state anew from
 * the records and the finds files.
 */
#include "core/gpx/cachelist.h"

#include "core/base/textutil.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace {

// Table size at the first code held; a power of two, as every size after it.
constexpr size_t FirstCodeSlots = 1024;

// FNV-1a of the code with ASCII letters in lower case, folded to 32 bits.
inline quint32 CodeHash(QByteArrayView code)
{
    // Letters are folded before hashing, so codes that differ only in case share a hash, as
    // FindSlot's case-ignoring comparison needs.
    quint64 h = 14695981039346656037ull;
    for (const char c : code) {
        h ^= quint8(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        h *= 1099511628211ull;
    }
    return quint32(h ^ (h >> 32));
}

// RatingOutOfRange is above 10: such a cache has no cell.
inline bool HasCount(quint8 difficulty, quint8 terrain)
{
    return difficulty <= 10 && terrain <= 10;
}

// The number written with the `count` digits at `from` of `text`; false
// when one of them is no digit. The caller makes sure they are there.
bool ReadDigits(QByteArrayView text, int from, int count, int* value)
{
    int n = 0;
    for (int c = from; c < from + count; ++c) {
        if (text[c] < '0' || text[c] > '9')
            return false;
        n = n * 10 + (text[c] - '0');
    }
    *value = n;
    return true;
}

} // namespace

// Example: "2000-01-01" gives a = 1, y = 6799, m = 10, so 1 + 306 + 2481635 + 1699 - 67 + 16 -
// 32045 = 2451545.
qint32 CacheList::DayOf(QByteArrayView time)
{
    // yyyy-MM-dd
    int year = 0;
    int month = 0;
    int day = 0;
    if (time.size() < 10 || time[4] != '-' || time[7] != '-' || !ReadDigits(time, 0, 4, &year)
        || !ReadDigits(time, 5, 2, &month) || !ReadDigits(time, 8, 2, &day))
        return NoDay;
    // Read for every log of a finds file: checked and counted here rather
    // than through QDate.
    static constexpr int monthDays[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // February allows 29 in the table, so a date such as "2023-02-29" is turned away here instead.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1]
        || (month == 2 && day == 29 && !leap))
        return NoDay;
    // The Julian day number of a Gregorian date.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

quint16 CacheFacts::MonthOf(QByteArrayView time)
{
    // yyyy-MM
    int year = 0;
    int month = 0;
    if (time.size() < 7 || time[4] != '-' || !ReadDigits(time, 0, 4, &year) || !ReadDigits(time, 5, 2, &month))
        return 0;
    // Months are counted from January of PlacedBaseYear as 1, so 0 is left free to mean no valid
    // month; a text such as "2024-13" also gives 0.
    const int months = (year - PlacedBaseYear) * 12 + month;
    if (month < 1 || month > 12 || year < PlacedBaseYear || months > std::numeric_limits<quint16>::max())
        return 0;
    return quint16(months);
}

quint16 CacheFacts::FoundOf(qint32 julianDay)
{
    const qint64 day = qint64(julianDay) - FoundBaseDay;
    // Day 0 and anything beyond 16 bits give 0, which stands for no find date, so the base day
    // itself cannot be told apart from none.
    return day >= 1 && day <= std::numeric_limits<quint16>::max() ? quint16(day) : 0;
}

quint16 CacheDetails::PlacedDayOf(qint32 julianDay)
{
    const qint64 day = qint64(julianDay) - PlacedBaseDay;
    return day >= 1 && day <= std::numeric_limits<quint16>::max() ? quint16(day) : 0;
}

QByteArrayView CacheList::TypeOf(quint32 k) const
{
    return Types.NameOf(ArrayFoundFacts[k].type);
}

// Swapping with empty vectors frees their memory, not just their contents.
void CacheList::StartNewList()
{
    CountCaches = 0;
    ArrayFoundCode.clear();
    ArrayFoundName.clear();
    ArrayFoundLatitude.clear();
    ArrayFoundLongitude.clear();
    ArrayFoundDifficulty.clear();
    ArrayFoundTerrain.clear();
    ArrayFoundFacts.clear();
    ArrayDiffTerrCount = {};
    GPXDate.clear();
    Files.clear();
    Repeated = 0;
    NewestDay = NoDay;
    Types.clear();
    ArrayFoundDetails.clear();
    Countries.clear();
    States.clear();
    Containers.clear();
    Owners.clear();
    std::vector<CodeSlot>().swap(codeSlots_);
    codesHeld_ = 0;
    std::vector<Renewal>().swap(renewals_);
    lastMerged_ = false;
    std::vector<FindsFile>().swap(findsFiles_);
    notYours_ = 0;
    NoFindsMarked = false;
}

// Linear probing over a power-of-two table: a slot's record1 is the record index plus one, 0 marks
// a free slot. The table must be non-empty and hold a free slot, otherwise the loop never ends;
// AppendRecord's load limit keeps a quarter of it free.
CacheList::CodeSlot& CacheList::FindSlot(QByteArrayView code, quint32 hash)
{
    const size_t mask = codeSlots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        CodeSlot& slot = codeSlots_[s];
        if (slot.record1 == 0 || (slot.hash == hash && Text::EqualsCI(ArrayFoundCode[slot.record1 - 1], code)))
            return slot;
    }
}

void CacheList::GrowCodes()
{
    // The new table is allocated before anything is swapped, so running out of memory leaves the
    // old table in use.
    std::vector<CodeSlot> old(codeSlots_.empty() ? FirstCodeSlots : 2 * codeSlots_.size());
    old.swap(codeSlots_);
    const size_t mask = codeSlots_.size() - 1;
    // Codes are unique in the table, so the stored hash alone places each slot again without
    // comparing codes.
    for (const CodeSlot& slot : old) {
        if (slot.record1 == 0)
            continue;
        size_t s = slot.hash & mask;
        while (codeSlots_[s].record1 != 0)
            s = (s + 1) & mask;
        codeSlots_[s] = slot;
    }
}

// Removes from the code table the codes of every entry from `count` on; it reads the code column,
// so it must run before that column is truncated.
void CacheList::ForgetCodesFrom(size_t count)
{
    if (codesHeld_ == 0)
        return;
    const size_t mask = codeSlots_.size() - 1;
    for (size_t k = count; k < ArrayFoundCode.size(); ++k) {
        const QByteArrayView code = ArrayFoundCode[k];
        if (code.isEmpty())
            continue;
        size_t s = CodeHash(code) & mask;
        while (codeSlots_[s].record1 != 0 && codeSlots_[s].record1 != k + 1)
            s = (s + 1) & mask;
        if (codeSlots_[s].record1 == 0)
            continue; // never held: it had no code of its own
        // Take the slot out and move up the ones after it that it kept from
        // their first choice, so that every code stays reachable.
        codeSlots_[s] = CodeSlot();
        --codesHeld_;
        for (size_t hole = s, next = (s + 1) & mask; codeSlots_[next].record1 != 0; next = (next + 1) & mask) {
            const size_t home = codeSlots_[next].hash & mask;
            // Stays when its first choice lies cyclically after the hole, up to itself.
            const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (stays)
                continue;
            codeSlots_[hole] = codeSlots_[next];
            codeSlots_[next] = CodeSlot();
            hole = next;
        }
    }
}

CacheList::Added CacheList::AppendRecord(QByteArrayView code, bool freshCode, QByteArrayView name, bool freshName,
    double lat, double lon, quint8 difficulty, quint8 terrain, qint32 fileDay, const CacheFacts& facts,
    const CacheDetails& details)
{
    // Returns New for an appended record, Renewed when a known code's record is overwritten, Kept
    // when the incoming file is older than the one that gave the record, and Full when no index is
    // left.
    const size_t i = CountCaches;
    // A record may lend its texts to the next only if it is the last entry.
    bool shareCode = !freshCode && !lastMerged_ && i > 0;
    // After a merge the record that just lent its texts is not the last entry, so RepeatLast would
    // share the wrong entry's texts.
    bool shareName = !freshName && !lastMerged_ && i > 0;
    // Entries above the count belong to an earlier list.
    if (ArrayFoundCode.size() != i) {
        // Codes leave the table before the columns are cut, because ForgetCodesFrom reads them
        // from the code column.
        ForgetCodesFrom(i);
        ArrayFoundCode.truncate(i);
        ArrayFoundName.truncate(i);
        ArrayFoundLatitude.truncate(i);
        ArrayFoundLongitude.truncate(i);
        ArrayFoundDifficulty.truncate(i);
        ArrayFoundTerrain.truncate(i);
        ArrayFoundFacts.truncate(i);
        ArrayFoundDetails.truncate(i);
        shareCode = shareName = false;
    }

    CodeSlot* slot = nullptr;
    quint32 hash = 0;
    if (freshCode && !code.isEmpty()) {
        // Room first: nothing has changed yet if memory runs out.
        if (4 * (codesHeld_ + 1) > 3 * codeSlots_.size())
            GrowCodes();
        hash = CodeHash(code);
        slot = &FindSlot(code, hash);
        if (slot->record1 != 0) {
            const size_t k = slot->record1 - 1;
            // Repeated and lastRecord_ count the meeting even when the older file's data is kept
            // and nothing else changes.
            ++Repeated;
            lastMerged_ = true;
            lastRecord_ = quint32(k);
            if (fileDay != NoDay && slot->day != NoDay && fileDay < slot->day)
                return Added::Kept;
            if (noting_)
                NoteRenewal(quint32(k), slot->day);
            ArrayFoundName.Set(k, name);
            // The grid count leaves the old cell before the ratings change and joins the new cell
            // afterwards.
            if (HasCount(ArrayFoundDifficulty[k], ArrayFoundTerrain[k]))
                --ArrayDiffTerrCount[ArrayFoundDifficulty[k]][ArrayFoundTerrain[k]];
            ArrayFoundLatitude[k] = lat;
            ArrayFoundLongitude[k] = lon;
            ArrayFoundDifficulty[k] = difficulty;
            ArrayFoundTerrain[k] = terrain;
            // What the list works out from every file stays.
            const CacheFacts held = ArrayFoundFacts[k];
            CacheFacts renewed = facts;
            // Touched is dropped from both sides, while Kept and NotYours carry over from the held
            // record.
            renewed.state = quint8((facts.state & ~(CacheFacts::Kept | CacheFacts::NotYours | CacheFacts::Touched))
                | (held.state & (CacheFacts::Kept | CacheFacts::NotYours)));
            renewed.found = held.found;
            ArrayFoundFacts[k] = renewed;
            // Details are written only when the new ones carry a name or a block already holds
            // this record, so caches without details cost no block.
            if (details.Named() || ArrayFoundDetails.HasBlock(k)) {
                CacheDetails renewedDetails = details;
                renewedDetails.foundLog = ArrayFoundDetails.Get(k).foundLog;
                ArrayFoundDetails.Set(k, renewedDetails);
            }
            if (HasCount(difficulty, terrain))
                ++ArrayDiffTerrCount[difficulty][terrain];
            slot->day = fileDay;
            return Added::Renewed;
        }
    }

    // The limit keeps i + 1 within quint32 for the slot's record1.
    if (CountCaches == std::numeric_limits<quint32>::max() - 1)
        return Added::Full;
    if (shareCode)
        ArrayFoundCode.RepeatLast();
    else
        ArrayFoundCode.push_back(code);
    if (shareName)
        ArrayFoundName.RepeatLast();
    else
        ArrayFoundName.push_back(name);
    ArrayFoundLatitude.push_back(lat);
    ArrayFoundLongitude.push_back(lon);
    ArrayFoundDifficulty.push_back(difficulty);
    ArrayFoundTerrain.push_back(terrain);
    ArrayFoundFacts.push_back(facts);
    if (details.Named())
        ArrayFoundDetails.Set(CountCaches, details);
    lastRecord_ = CountCaches;
    ++CountCaches;
    if (HasCount(difficulty, terrain))
        ++ArrayDiffTerrCount[difficulty][terrain];
    // The slot, found before the append, is filled only once the record is in; nothing rehashes in
    // between, so the pointer is still valid.
    if (slot) {
        *slot = CodeSlot { quint32(i + 1), hash, fileDay };
        ++codesHeld_;
    }
    lastMerged_ = false;
    return Added::New;
}

// Rebuilds the grid from the rating columns after records were removed or restored.
void CacheList::CountGrid()
{
    ArrayDiffTerrCount = {};
    for (quint32 k = 0; k < CountCaches; ++k) {
        const quint8 d = ArrayFoundDifficulty[k];
        const quint8 t = ArrayFoundTerrain[k];
        if (HasCount(d, t))
            ++ArrayDiffTerrCount[d][t];
    }
}

// Doubled ratings 2 to 10 are the ratings 1 to 5 in halves, so at most 81 cells can count.
int CacheList::CombinationsPresent() const
{
    int present = 0;
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t) {
            if (ArrayDiffTerrCount[d][t] > 0)
                ++present;
        }
    }
    return present;
}

CacheList::Mark CacheList::MarkList()
{
    // Entries appended after the mark are removed by truncation, so only records below markSize_
    // need noting.
    std::vector<Renewal>().swap(renewals_);
    noting_ = true;
    markSize_ = CountCaches;
    return Mark { ArrayFoundCode.Position(), ArrayFoundName.Position(), size_t(CountCaches), Repeated, NewestDay,
        findsFiles_.size() };
}

void CacheList::NoteRenewal(quint32 k, qint32 day)
{
    // The name is noted by reference and restored with Restore, so undoing stores no text again.
    renewals_.push_back(Renewal { k, day, ArrayFoundName.RefAt(k), ArrayFoundLatitude[k], ArrayFoundLongitude[k],
        ArrayFoundDifficulty[k], ArrayFoundTerrain[k], ArrayFoundFacts[k], ArrayFoundDetails.Get(k) });
}

void CacheList::NoteOrdinary(quint32 k, bool marked)
{
    const quint8 bits = CacheFacts::InOrdinary | (marked ? CacheFacts::OrdinaryMark : 0);
    CacheFacts& facts = ArrayFoundFacts[k];
    // A record that already holds these bits has nothing to change, so it gets no second note.
    if ((facts.state & bits) == bits)
        return;
    if (noting_ && k < markSize_) {
        qint32 day = NoDay;
        const QByteArrayView code = ArrayFoundCode[k];
        // The file day comes from the code table only when the slot found belongs to this record;
        // otherwise NoDay is noted.
        if (!code.isEmpty() && !codeSlots_.empty()) {
            const CodeSlot& slot = FindSlot(code, CodeHash(code));
            if (slot.record1 == k + 1)
                day = slot.day;
        }
        NoteRenewal(k, day);
    }
    facts.state |= bits;
}

void CacheList::AddFindsFile(QByteArray finder, qint32 day, std::vector<FindEntry> entries)
{
    // Room first, so that the push cannot fail part way.
    findsFiles_.reserve(findsFiles_.size() + 1);
    findsFiles_.push_back(FindsFile { std::move(finder), day, std::move(entries) });
}

CacheList::ScanCount CacheList::SettleFinds(bool ordinary)
{
    // Of the finds files of one finder, the newest speaks; on a tie the later.
    std::vector<bool> speaks(findsFiles_.size(), true);
    for (size_t i = 0; i < findsFiles_.size(); ++i) {
        for (size_t j = i + 1; j < findsFiles_.size() && speaks[i]; ++j) {
            if (findsFiles_[i].finder != findsFiles_[j].finder)
                continue;
            if (findsFiles_[i].day <= findsFiles_[j].day)
                speaks[i] = false;
            else
                speaks[j] = false;
        }
    }

    quint64 yours = 0;
    for (quint32 k = 0; k < CountCaches; ++k) {
        CacheFacts& facts = ArrayFoundFacts[k];
        if (ordinary && (facts.state & CacheFacts::Touched))
            NoteOrdinary(k, false);
        // Found dates and find logs are worked out from scratch, so earlier results are cleared
        // first.
        facts.found = 0;
        if (ArrayFoundDetails.HasBlock(k)) {
            CacheDetails details = ArrayFoundDetails.Get(k);
            if (details.foundLog != 0) {
                details.foundLog = 0;
                ArrayFoundDetails.Set(k, details);
            }
        }
        // Every record starts as not yours; one marked in an ordinary file is yours at once and
        // counted.
        facts.state |= CacheFacts::NotYours;
        if (facts.state & CacheFacts::OrdinaryMark) {
            facts.state &= quint8(~CacheFacts::NotYours);
            ++yours;
        }
    }
    for (size_t f = 0; f < findsFiles_.size(); ++f) {
        if (!speaks[f])
            continue;
        for (const FindEntry& e : findsFiles_[f].entries) {
            if (e.record >= CountCaches || e.flags == 0)
                continue;
            CacheFacts& facts = ArrayFoundFacts[e.record];
            // Clearing NotYours here only when it is still set counts each record at most once in
            // `yours`.
            if (facts.state & CacheFacts::NotYours) {
                facts.state &= quint8(~CacheFacts::NotYours);
                ++yours;
            }
            if (e.found == 0)
                continue;
            // The earliest find log gives the date; of one day's, the first logged.
            CacheDetails details = ArrayFoundDetails.Get(e.record);
            if (facts.found == 0 || e.found < facts.found || (e.found == facts.found && e.log < details.foundLog)) {
                facts.found = e.found;
                if (details.foundLog != e.log) {
                    details.foundLog = e.log;
                    ArrayFoundDetails.Set(e.record, details);
                }
            }
        }
    }

    // When nothing at all is marked yours, no record is shown as not yours and notYours_ is 0.
    NoFindsMarked = yours == 0 && CountCaches > 0;
    notYours_ = NoFindsMarked ? 0 : CountCaches - quint32(yours);
    ScanCount count;
    for (quint32 k = 0; k < CountCaches; ++k) {
        CacheFacts& facts = ArrayFoundFacts[k];
        if (NoFindsMarked)
            facts.state &= quint8(~CacheFacts::NotYours);
        // Touched is cleared here, and the count reports how many records carried it and how many
        // of those are not yours.
        if (facts.state & CacheFacts::Touched) {
            facts.state &= quint8(~CacheFacts::Touched);
            ++count.caches;
            if (facts.state & CacheFacts::NotYours)
                ++count.notYours;
        }
    }
    return count;
}

void CacheList::RollbackList(const Mark& mark)
{
    // Earlier values back first, newest note last to oldest: a cache renewed
    // twice ends with what it held at the mark.
    for (auto r = renewals_.rbegin(); r != renewals_.rend(); ++r) {
        const size_t k = r->record;
        // Records at or beyond the column size no longer exist, so their notes are skipped.
        if (k >= ArrayFoundCode.size())
            continue;
        ArrayFoundName.Restore(k, r->name);
        ArrayFoundLatitude[k] = r->lat;
        ArrayFoundLongitude[k] = r->lon;
        ArrayFoundDifficulty[k] = r->difficulty;
        ArrayFoundTerrain[k] = r->terrain;
        ArrayFoundFacts[k] = r->facts;
        ArrayFoundDetails.Set(k, r->details);
        if (!codeSlots_.empty()) {
            CodeSlot& slot = FindSlot(ArrayFoundCode[k], CodeHash(ArrayFoundCode[k]));
            if (slot.record1 == k + 1)
                slot.day = r->day;
        }
    }
    // Noting stops before the cut, so the recomputation below adds no notes.
    CommitList();
    findsFiles_.resize(std::min(findsFiles_.size(), mark.findsFiles));
    ForgetCodesFrom(mark.size);
    CountCaches = quint32(mark.size);
    Repeated = mark.repeated;
    NewestDay = mark.newestDay;
    ArrayFoundCode.Rollback(mark.code);
    ArrayFoundName.Rollback(mark.name);
    ArrayFoundLatitude.truncate(mark.size);
    ArrayFoundLongitude.truncate(mark.size);
    ArrayFoundDifficulty.truncate(mark.size);
    ArrayFoundTerrain.truncate(mark.size);
    ArrayFoundFacts.truncate(mark.size);
    ArrayFoundDetails.truncate(mark.size);
    lastMerged_ = false;
    // The grid and finds are worked out again from the restored records and the finds files kept
    // by the mark.
    CountGrid();
    SettleFinds(false);
}

// After this, changes made since the mark can no longer be undone.
void CacheList::CommitList()
{
    std::vector<Renewal>().swap(renewals_);
    noting_ = false;
}
