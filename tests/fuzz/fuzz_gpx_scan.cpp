// The GPX scanner on any text, then the reports that read what it stored.
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/scanner.h"
#include "core/report/challenges.h"
#include "core/report/gapfillers.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/gridjson.h"
#include "core/report/gridtext.h"
#include "fuzzsupport.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray bytes = Fuzz::Bytes(data, size);

    CacheList list;
    GpxText text;
    text.GPX_SetMemory(bytes);
    GPX_ScanContent(text, list);
    Fuzz::Check(text.AtEnd(), "the scan reads to the end");

    // The same file again: every cache it holds meets itself.
    const quint32 once = list.CountCaches;
    GpxText again;
    again.GPX_SetMemory(bytes);
    GPX_ScanContent(again, list);
    Fuzz::Check(list.CountCaches >= once, "a second scan keeps the caches");

    GridReport::Facts facts = GridReport::Summarize(list);
    // A fixed today: the same input takes the same path on any day.
    const Challenges::Facts challenges = Challenges::Summarize(list, QDate(2024, 6, 15));
    GridReport::Position home;
    if (!GridReport::DefaultHome(list, &home))
        GridReport::MeanPosition(list, &home);
    GridReport::AddCandidates(facts, list, { &list }, home, 2);
    const std::vector<GridReport::MonthCandidate> months = GridReport::JasmerCandidates(list, { &list }, home, 1);
    // A header dated far ahead makes a Jasmer grid of thousands of years: its
    // text grows with the years alone (seconds under the sanitizers), not
    // with what the scan stored.
    if (challenges.jasmer.Months() <= 1200) {
        GridReport::SummaryText(facts, challenges, &months);
        GridReport::Json(facts, challenges, &months);
    }
    return 0;
}
