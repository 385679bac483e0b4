#pragma once

#include "core/base/clock.h"
#include "core/gpx/import.h"
#include "core/report/pagestyle.h"
#include "core/report/phrases.h"

#include <QByteArray>
#include <QByteArrayView>

class CacheList;

// Writes the statistics page of a cache list: header with the file's date,
// the difficulty/terrain matrix with the list of every combination that has
// caches, and the footer with the time the generation took. Reads nothing but
// what it is given.
class PageWriter {
public:
    PageWriter(const CacheList& list, PhraseTable phrases, PageStyle style, MicrosecondClock clock = &Microseconds);

    // Body of the statistics page, UTF-8, every line ending in CR LF.
    QByteArray StatisticBuffer;

    // Clock readings: where the generation started (the import sets it just
    // before its scan) and where the footer was written.
    double GenerationStart = 0;
    double GenerationFinish = 0;

    // Statistic_* (singular, as the page buffer has always been named) add
    // to StatisticBuffer: a line with CR LF after it, a section's title.
    void Statistic_AddLine(QByteArrayView line);
    void Statistic_SectionHeader(QByteArrayView title);
    void DiffTerrMatrix();
    void Statistic_AddHeader();
    void Statistic_AddFooter();

    // Empties StatisticBuffer and writes header, matrix section and footer.
    // False when memory ran out on the way: StatisticBuffer is then empty.
    bool GeneratePage();

private:
    const CacheList& list_;
    PhraseTable phrases_;
    PageStyle style_;
    MicrosecondClock clock_;
};

// A statistics page made in one go, or why it was not.
struct StatisticPage {
    // The page's body (PageWriter::StatisticBuffer); empty when not generated.
    QByteArray StatisticBuffer;
    bool Generated = false;
    // When memory ran out: the import ends as a file that cannot be read.
    ImportOutcome Failure;
};

// The page of `list` as the window shows it and the exporter writes it: the
// page's phrases, `style`, and the time from `generationStart` to the footer
// on `clock`.
StatisticPage CreateStatisticPage(
    const CacheList& list, double generationStart, PageStyle style, MicrosecondClock clock = &Microseconds);
// The same with the phrase table `phrases` (the window's, loaded when it opened).
StatisticPage CreateStatisticPage(const CacheList& list, PhraseTable phrases, double generationStart, PageStyle style,
    MicrosecondClock clock = &Microseconds);
