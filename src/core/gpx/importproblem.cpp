/*
 * Holds, for each import problem, the short cause and the advice on what to do, and turns them
 * into the user's language. The table is indexed by the enum's value, so Of is a plain array
 * lookup, and a static_assert checks at compile time that row i describes problem i. Cause and
 * WhatToDo both go through Of and translate under fixed contexts, "GpxFile" for causes and
 * "GpxImporter" for advice, matching the contexts the texts were marked with. A missing text (a
 * null source) yields the caller's detail for a cause and an empty string for advice.
 */
#include "core/gpx/importproblem.h"

#include <iterator>

namespace ImportProblems {

namespace {

// In the order of the enum. The texts keep the contexts their translations
// are filed under: the causes "GpxFile", what to do "GpxImporter".
constexpr ImportProblemText Table[] = {
    { ImportProblem::None, {}, {} },
    { ImportProblem::NoMember, QT_TRANSLATE_NOOP3("GpxFile", "no member \"%1\" in the archive", "LocCauseNoMember"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "A zipped pocket query is read from the .gpx file named like its archive: %1 should hold %2.",
            "LocCauseNoMember") },
    { ImportProblem::Folder, QT_TRANSLATE_NOOP3("GpxFile", "it is a folder", "LocCauseFolder"),
        QT_TRANSLATE_NOOP3(
            "GpxImporter", "%1 is a folder. Choose a pocket query (.gpx or .zip) inside it.", "LocCauseFolder") },
    { ImportProblem::NotFile, QT_TRANSLATE_NOOP3("GpxFile", "it is a pipe or a device, not a file", "LocCauseNotFile"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "%1 is a pipe or a device, not a file. Choose a pocket query (.gpx or .zip) as you downloaded it.",
            "LocCauseNotFile") },
    { ImportProblem::System, {}, QT_TRANSLATE_NOOP3("GpxImporter", "The file cannot be read: %1.", "LocCauseSystem") },
    { ImportProblem::TooLarge, QT_TRANSLATE_NOOP3("GpxFile", "it is 2 GiB or larger", "LocCauseTooLarge"),
        QT_TRANSLATE_NOOP3(
            "GpxImporter", "The file is 2 GiB or larger, more than Lorvanik can read.", "LocCauseTooLarge") },
    { ImportProblem::NoMemory, QT_TRANSLATE_NOOP3("GpxFile", "not enough memory", "LocCauseNoMemory"),
        QT_TRANSLATE_NOOP3("GpxImporter", "There is not enough memory to read it. Close other programs and try again.",
            "LocCauseNoMemory") },
    { ImportProblem::NotZip, QT_TRANSLATE_NOOP3("GpxFile", "not a zip archive", "LocCauseNotZip"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "Its name ends in .zip, but it is no zip archive. Download the pocket query again.", "LocCauseNotZip") },
    { ImportProblem::DamagedArchive, QT_TRANSLATE_NOOP3("GpxFile", "the archive is damaged", "LocCauseDamagedArchive"),
        QT_TRANSLATE_NOOP3(
            "GpxImporter", "The archive is damaged. Download the pocket query again.", "LocCauseDamagedArchive") },
    { ImportProblem::Changed, QT_TRANSLATE_NOOP3("GpxFile", "it changed while it was read", "LocCauseChanged"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "The file changed while it was read. Wait until it is completely saved (a download that is "
            "still running) and import it again.",
            "LocCauseChanged") },
    { ImportProblem::LfAlone,
        QT_TRANSLATE_NOOP3(
            "GpxFile", "its lines end in LF alone; pocket queries end their lines in CR LF", "LocCauseLfAlone"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "Its lines end in LF alone, so another program has changed the file since it was downloaded "
            "(pocket queries end their lines in CR LF). Import the file as you downloaded it.",
            "LocCauseLfAlone") },
    { ImportProblem::CrAlone,
        QT_TRANSLATE_NOOP3(
            "GpxFile", "its lines end in CR alone; pocket queries end their lines in CR LF", "LocCauseCrAlone"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "Its lines end in CR alone, so another program has changed the file since it was downloaded "
            "(pocket queries end their lines in CR LF). Import the file as you downloaded it.",
            "LocCauseCrAlone") },
    { ImportProblem::Utf16,
        QT_TRANSLATE_NOOP3("GpxFile", "it is UTF-16 text; use the file as downloaded", "LocCauseUtf16"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "It is UTF-16 text, so another program has changed the file since it was downloaded "
            "(pocket queries are UTF-8 text). Import the file as you downloaded it.",
            "LocCauseUtf16") },
    // What to do is followed by the name of the pocket query's own file,
    // when the name tells it, and a full stop.
    { ImportProblem::AdditionalWaypoints,
        QT_TRANSLATE_NOOP3("GpxFile",
            "it holds the additional waypoints of a pocket query, not its caches; choose the file without -wpts",
            "LocCauseAdditionalWaypoints"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "This is the file of additional waypoints (parking places, stages) that comes with a "
            "pocket query; it holds no caches. Choose the file without \"-wpts\" in its name",
            "LocCauseAdditionalWaypoints") },
    { ImportProblem::SingleCache,
        QT_TRANSLATE_NOOP3(
            "GpxFile", "it is the GPX download of a single cache, not a pocket query", "LocCauseSingleCache"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "This is the GPX download of a single cache's page, not a pocket query. Import a pocket query "
            "from geocaching.com (\"My Finds\" for the caches you have found).",
            "LocCauseSingleCache") },
    { ImportProblem::NotGpx, QT_TRANSLATE_NOOP3("GpxFile", "it is no GPX file", "LocCauseNotGpx"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "This is no GPX file. Choose a pocket query: the .gpx file, or the .zip archive as you downloaded it "
            "from geocaching.com.",
            "LocCauseNotGpx") },
    { ImportProblem::NotPocketQuery,
        QT_TRANSLATE_NOOP3(
            "GpxFile", "it was not written by geocaching.com as a pocket query", "LocCauseNotPocketQuery"),
        QT_TRANSLATE_NOOP3("GpxImporter",
            "This GPX file was not written by geocaching.com as a pocket query; another program made it. "
            "Import the pocket query as you downloaded it from geocaching.com.",
            "LocCauseNotPocketQuery") },
};

// Evaluated by the compiler: false when the table has a row too many or too few, or a row stands
// out of its enum position, which would make Of return another problem's texts.
constexpr bool EveryProblemOnceInOrder()
{
    // NotPocketQuery is taken as the last enumerator, so the table needs one row per value from
    // zero up to it.
    if (std::size(Table) != size_t(ImportProblem::NotPocketQuery) + 1)
        return false;
    for (size_t i = 0; i < std::size(Table); ++i) {
        // Each row must name the problem whose value is its index; a swapped pair such as Folder
        // and NotFile would fail here.
        if (Table[i].Problem != ImportProblem(i))
            return false;
    }
    return true;
}
static_assert(EveryProblemOnceInOrder(), "one row per problem, in the order of the enum");

// `text` in the user's language; a text the table leaves out is empty.
QString InUsersLanguage(const char* context, const Translations::Text& text)
{
    // Rows like None, or System's cause, leave the text empty; its source is null, so no
    // translation is looked up and the result is an empty string.
    return text.source ? Translations::Tr(context, text) : QString();
}

} // namespace

const ImportProblemText& Of(ImportProblem problem)
{
    const size_t row = size_t(problem);
    // An out-of-range value, e.g. ImportProblem(200) cast from an integer, falls back to row 0
    // (None), whose texts are empty, so callers get no cause text of its own and no advice instead
    // of reading past the table.
    return row < std::size(Table) ? Table[row] : Table[0];
}

QString Cause(ImportProblem problem, const QString& detail)
{
    const ImportProblemText& row = Of(problem);
    // Problems without a cause of their own, System among them, pass the caller's detail through
    // unchanged: Cause(System, reason) gives the system's reason as it stands, which the importer
    // then puts into System's advice.
    if (!row.Cause.source)
        return detail;
    const QString cause = InUsersLanguage("GpxFile", row.Cause);
    // With a detail, it fills the cause's %1: NoMember with "PQ.gpx" gives: no member "PQ.gpx" in
    // the archive. Without one, the translated text is returned as it is.
    return detail.isEmpty() ? cause : cause.arg(detail);
}

QString WhatToDo(ImportProblem problem)
{
    // Advice that still holds placeholders, such as NoMember's %1 and %2, is returned unfilled;
    // the caller supplies the archive and member names.
    return InUsersLanguage("GpxImporter", Of(problem).WhatToDo);
}

} // namespace ImportProblems
