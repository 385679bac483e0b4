/*
 * Runs the command-line exporter. The byte-level Run checks that every argument survives decoding
 * to text and back, then the text-level Run calls RunUnguarded inside a catch that turns running
 * out of memory into a read failure naming the file in `reading`. RunUnguarded parses the options,
 * answers --help and --version, loads preferences, reads the found files and then the fill files
 * into two cache lists, and builds the page and every requested report in memory before writing
 * any of them. Writing goes page first, then the reports in a fixed order, and stops at the first
 * failure. Each failure prints one line to the error output and returns an exit status; a
 * successful run ends with a summary line there.
 */
#include "cli/exporter.h"

#include "core/base/appinfo.h"
#include "core/base/messages.h"
#include "core/base/outputfile.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/gpx/waypointcopy.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/challenges.h"
#include "core/report/document.h"
#include "core/report/gapfillers.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/gridjson.h"
#include "core/report/gridsvg.h"
#include "core/report/gridtext.h"
#include "core/report/pagewriter.h"
#include "core/report/profile.h"
#include "core/report/profilepage.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <new>
#include <utility>

namespace Exporter {

namespace {

// The exporter's messages and its help.
constexpr Translations::Text LocUsage = QT_TRANSLATE_NOOP3("Exporter",
    "Usage: lorvanik-cli [-o OUT.html] [--prefs FILE] FILE...\n"
    "       lorvanik-cli [--summary] [--json OUT.json] [--svg OUT.svg]\n"
    "                    [--jasmer-svg OUT.svg] [--calendar-svg OUT.svg]\n"
    "                    [--profile OUT.html] [-o OUT.html]\n"
    "                    [--fill-from FILE]... [--per-cell K] [--home POSITION]\n"
    "                    [--fill-types LIST] [--fill-sizes LIST] [--fill-within KM]\n"
    "                    [--fill-gpx OUT.gpx]\n"
    "                    [--prefs FILE] FILE...\n"
    "\n"
    "Reads pocket-query GPX files (plain .gpx, or a .zip holding the .gpx named like\n"
    "the archive), counts the caches on the difficulty/terrain grid and writes the\n"
    "statistics page as an HTML document, or reports on the grid.\n"
    "\n"
    "  -o, --output OUT.html  write the page to OUT.html (replaced only when the run\n"
    "                         succeeds); without it the page goes to standard output,\n"
    "                         unless a report below is asked for\n"
    "  --prefs FILE           preference file for alignment and colours (default:\n"
    "                         the application's own Lorvanik.pref; never written)\n"
    "  --summary              the grid as text on standard output: counts, the\n"
    "                         combinations present out of 81, the complete rounds\n"
    "                         and the combinations missing for the next round; then\n"
    "                         the Jasmer grid (caches per month placed since\n"
    "                         2000-05), the find calendar (finds per day of the year,\n"
    "                         from a \"My Finds\" pocket query) and the cache types\n"
    "  --json OUT.json        the same facts as JSON for programs\n"
    "  --svg OUT.svg          the difficulty/terrain grid as an SVG picture\n"
    "  --jasmer-svg OUT.svg   the Jasmer grid as an SVG picture\n"
    "  --calendar-svg OUT.svg the find calendar as an SVG picture\n"
    "  --profile OUT.html     the statistics of your finds as a page to paste into\n"
    "                         your geocaching.com profile: the figures, milestones\n"
    "                         and records, the grids drawn as tables, types,\n"
    "                         countries, states, sizes and owners\n"
    "  --fill-from FILE       a pocket query of caches not yet found (may be given\n"
    "                         several times): --summary and --json list, for each\n"
    "                         missing combination and each missing Jasmer month,\n"
    "                         the nearest of its available caches\n"
    "  --per-cell K           how many caches to list per missing combination or\n"
    "                         month (1 to 1000; default 3)\n"
    "  --home POSITION        where distances are measured from: LAT,LON in decimal\n"
    "                         degrees (52.52,13.405) or N 52° 31.200 E 013° 24.300\n"
    "                         (default: the found cache with the most found caches\n"
    "                         within 10 km)\n"
    "  --fill-types LIST      gap fillers of these cache types only, separated by\n"
    "                         commas (\"Traditional Cache,Multi-cache\"; default: all)\n"
    "  --fill-sizes LIST      gap fillers of these container sizes only\n"
    "                         (\"Regular,Small\"; default: all)\n"
    "  --fill-within KM       gap fillers at most KM kilometres from home\n"
    "  --fill-gpx OUT.gpx     the gap fillers as one pocket query for a GPS or a\n"
    "                         phone: each cache's whole waypoint from its file\n"
    "  -h, --help             show this help\n"
    "  --version              show the version\n"
    "\n"
    "The first file starts a new cache list, every further file adds its caches;\n"
    "a cache listed again (same code, letter case ignored) is counted once.\n"
    "A rating counts on the grid when it is 1 to 5; a round is complete when every\n"
    "one of the 81 combinations holds one more cache. \"-\" as OUT writes to standard\n"
    "output; at most one output may go there. Every file is written whole or not at\n"
    "all.\n"
    "Exit status: 0 success, 1 a file cannot be read, 2 a file is no pocket query,\n"
    "64 wrong usage, 73 an output cannot be written.\n",
    "LocUsage");
// Placeholders are filled with QString::arg: untranslated, Loc(LocNeeds).arg("--json",
// Loc(LocAFileName)) reads "--json needs a file name".
constexpr Translations::Text LocNeeds = QT_TRANSLATE_NOOP3("Exporter", "%1 needs %2", "LocNeeds");
constexpr Translations::Text LocAFileName = QT_TRANSLATE_NOOP3("Exporter", "a file name", "LocAFileName");
constexpr Translations::Text LocANumber = QT_TRANSLATE_NOOP3("Exporter", "a number", "LocANumber");
constexpr Translations::Text LocAPosition = QT_TRANSLATE_NOOP3("Exporter", "a position", "LocAPosition");
constexpr Translations::Text LocGivenTwice = QT_TRANSLATE_NOOP3("Exporter", "%1 given twice", "LocGivenTwice");
constexpr Translations::Text LocUnknownOption = QT_TRANSLATE_NOOP3("Exporter", "unknown option %1", "LocUnknownOption");
constexpr Translations::Text LocOutputNameEmpty
    = QT_TRANSLATE_NOOP3("Exporter", "the output file name is empty", "LocOutputNameEmpty");
constexpr Translations::Text LocPrefsNameEmpty
    = QT_TRANSLATE_NOOP3("Exporter", "the preference file name is empty", "LocPrefsNameEmpty");
constexpr Translations::Text LocNameEmpty = QT_TRANSLATE_NOOP3("Exporter", "the %1 file name is empty", "LocNameEmpty");
constexpr Translations::Text LocFillFromNameEmpty
    = QT_TRANSLATE_NOOP3("Exporter", "a --fill-from file name is empty", "LocFillFromNameEmpty");
constexpr Translations::Text LocPerCellRange
    = QT_TRANSLATE_NOOP3("Exporter", "--per-cell wants a whole number from 1 to %1", "LocPerCellRange");
constexpr Translations::Text LocFillWithinRange
    = QT_TRANSLATE_NOOP3("Exporter", "--fill-within wants a distance in kilometres above 0", "LocFillWithinRange");
constexpr Translations::Text LocNoFillers
    = QT_TRANSLATE_NOOP3("Exporter", "there is no gap filler to write", "LocNoFillers");
constexpr Translations::Text LocAList
    = QT_TRANSLATE_NOOP3("Exporter", "a list of names, separated by commas", "LocAList");
constexpr Translations::Text LocFillFromAlone = QT_TRANSLATE_NOOP3(
    "Exporter", "--fill-from needs --summary or --json, which list the caches it finds", "LocFillFromAlone");
constexpr Translations::Text LocOneStdout = QT_TRANSLATE_NOOP3("Exporter",
    "only one output can go to standard output (--summary, --json -, --svg -, "
    "--jasmer-svg -, --calendar-svg -, --profile -, or the page without -o)",
    "LocOneStdout");
constexpr Translations::Text LocNoFile = QT_TRANSLATE_NOOP3("Exporter", "no GPX file given", "LocNoFile");
constexpr Translations::Text LocArgumentNotKept
    = QT_TRANSLATE_NOOP3("Exporter", "the argument cannot be kept exactly as text", "LocArgumentNotKept");
constexpr Translations::Text LocArgumentNotUtf8
    = QT_TRANSLATE_NOOP3("Exporter", "the argument is not valid UTF-8 text", "LocArgumentNotUtf8");
constexpr Translations::Text LocCannotWriteStdout
    = QT_TRANSLATE_NOOP3("Exporter", "cannot write to standard output", "LocCannotWriteStdout");
constexpr Translations::Text LocCannotWrite = QT_TRANSLATE_NOOP3("Exporter", "cannot write the file", "LocCannotWrite");
constexpr Translations::Text LocNoHome = QT_TRANSLATE_NOOP3(
    "Exporter", "the found caches give no position to measure from; give one with --home LAT,LON", "LocNoHome");
constexpr Translations::Text LocTryHelp
    = QT_TRANSLATE_NOOP3("Exporter", "Try \"lorvanik-cli --help\" for the options.", "LocTryHelp");
constexpr Translations::Text LocSummaryLine
    = QT_TRANSLATE_NOOP3("Exporter", "%1 caches, %2 of 81 difficulty/terrain combinations", "LocSummaryLine");
constexpr Translations::Text LocSummaryRepeated
    = QT_TRANSLATE_NOOP3("Exporter", " (%1 listed again, counted once)", "LocSummaryRepeated");

// Looks the text up in the "Exporter" context, the same context the QT_TRANSLATE_NOOP3 marks give,
// so the marked texts are the ones found.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("Exporter", text);
}

// "-" as an output name: standard output.
bool IsStdout(const QString& name)
{
    // Only the exact name "-" counts; "./-" is a file.
    return name == QLatin1String("-");
}

// Each path has a Given flag because "--json=" leaves the path empty yet given; Parse refuses such
// empty names after the scan.
struct Options {
    QString outputPath;
    bool outputGiven = false;
    QString prefsPath;
    bool prefsGiven = false;
    QStringList files;
    bool help = false;
    bool version = false;

    // The grid reports.
    bool summary = false;
    QString jsonPath;
    bool jsonGiven = false;
    QString svgPath;
    bool svgGiven = false;
    QString jasmerSvgPath;
    bool jasmerSvgGiven = false;
    QString calendarSvgPath;
    bool calendarSvgGiven = false;
    QString fillGpxPath;
    bool fillGpxGiven = false;
    QString profilePath;
    bool profileGiven = false;
    QStringList fillFrom;
    // Used only when gap fillers are listed; Parse keeps it within 1 to MaxPerCell.
    int perCell = 3;
    bool perCellGiven = false;
    GridReport::Position home;
    bool homeGiven = false;
    GridReport::FillFilter filter;

    bool Reports() const
    {
        return summary || jsonGiven || svgGiven || jasmerSvgGiven || calendarSvgGiven || fillGpxGiven || profileGiven;
    }
    // The page is written with -o, and without it only when no report is asked for.
    bool Page() const { return outputGiven || !Reports(); }
    // With no options the page goes to standard output; with --svg x.svg alone Reports() is true,
    // so no page is made at all; with -o - the page goes to standard output while the reports go
    // to their files.
    bool PageToStdout() const { return Page() && (!outputGiven || IsStdout(outputPath)); }
};

// The largest --per-cell: more is no longer a list of caches to go for.
constexpr int MaxPerCell = 1000;

// Returns an empty string on success, else what is wrong with the command line.
QString Parse(const QStringList& arguments, Options& options)
{
    // Values that need checking are collected as text during the scan and checked afterwards, so
    // missing values, repeats and unknown options are reported before bad values.
    QString perCellText;
    QString homeText;
    QString withinText;
    bool withinGiven = false;
    QStringList typeLists;
    QStringList sizeLists;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // An option with a value, as "--name VALUE" or "--name=VALUE" (or the
        // short name with a separate value); `given` is null for an option
        // that may be repeated. Sets `matched` when `a` is that option.
        bool matched = false;
        // Returns the message for a missing value or a repeat, else an empty string, which is also
        // what it returns when `a` is not this option.
        auto value = [&](const QString& shortName, const QString& name, const QString& what, QString* target,
                         bool* given, QStringList* list = nullptr) -> QString {
            const QString prefix = name + QLatin1Char('=');
            QString v;
            // The short name is tested only when there is one, or an empty argument would match
            // the empty short name.
            if (a == name || (!shortName.isEmpty() && a == shortName)) {
                if (i + 1 >= arguments.size())
                    return Loc(LocNeeds).arg(a, what);
                // The next argument is taken whatever it looks like: "--json --svg" makes "--svg"
                // the JSON file name.
                v = arguments[++i];
            } else if (a.startsWith(prefix)) {
                // "--per-cell=5" gives "5"; "--per-cell=" gives an empty value, which its later
                // check refuses.
                v = a.mid(prefix.size());
            } else {
                return QString();
            }
            matched = true;
            // A repeatable option appends each value, so it can never be given twice.
            if (list) {
                *list += v;
                return QString();
            }
            // A second occurrence is refused even when it has the same value.
            if (*given)
                return Loc(LocGivenTwice).arg(name);
            *target = v;
            *given = true;
            return QString();
        };
        const QString fileName = Loc(LocAFileName);
        // Everything after "--" is a file, even a name that starts with '-'.
        if (a == QLatin1String("--")) {
            options.files += arguments.mid(i + 1);
            break;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            options.help = true;
            continue;
        } else if (a == QLatin1String("--version")) {
            options.version = true;
            continue;
        } else if (a == QLatin1String("--summary")) {
            options.summary = true;
            continue;
        }
        // Every call in the list runs for each argument, left to right; the names differ, so at
        // most one matches, and its message, if any, ends the parse.
        for (const QString& e : {
                 value(QStringLiteral("-o"), QStringLiteral("--output"), fileName, &options.outputPath,
                     &options.outputGiven),
                 value(QString(), QStringLiteral("--prefs"), fileName, &options.prefsPath, &options.prefsGiven),
                 value(QString(), QStringLiteral("--json"), fileName, &options.jsonPath, &options.jsonGiven),
                 value(QString(), QStringLiteral("--svg"), fileName, &options.svgPath, &options.svgGiven),
                 value(QString(), QStringLiteral("--jasmer-svg"), fileName, &options.jasmerSvgPath,
                     &options.jasmerSvgGiven),
                 value(QString(), QStringLiteral("--calendar-svg"), fileName, &options.calendarSvgPath,
                     &options.calendarSvgGiven),
                 value(QString(), QStringLiteral("--profile"), fileName, &options.profilePath, &options.profileGiven),
                 value(QString(), QStringLiteral("--fill-from"), fileName, nullptr, nullptr, &options.fillFrom),
                 value(QString(), QStringLiteral("--per-cell"), Loc(LocANumber), &perCellText, &options.perCellGiven),
                 value(QString(), QStringLiteral("--home"), Loc(LocAPosition), &homeText, &options.homeGiven),
                 value(QString(), QStringLiteral("--fill-types"), Loc(LocAList), nullptr, nullptr, &typeLists),
                 value(QString(), QStringLiteral("--fill-sizes"), Loc(LocAList), nullptr, nullptr, &sizeLists),
                 value(QString(), QStringLiteral("--fill-within"), Loc(LocANumber), &withinText, &withinGiven),
                 value(QString(), QStringLiteral("--fill-gpx"), fileName, &options.fillGpxPath, &options.fillGpxGiven),
             }) {
            if (!e.isEmpty())
                return e;
        }
        if (matched)
            continue;
        // A lone "-" is no option and is taken as a file name.
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return Loc(LocUnknownOption).arg(a);
        options.files += a;
    }

    // Empty names are caught only here, after the scan: "--output=" sets outputGiven with an empty
    // path.
    if (options.outputGiven && options.outputPath.isEmpty())
        return Loc(LocOutputNameEmpty);
    if (options.prefsGiven && options.prefsPath.isEmpty())
        return Loc(LocPrefsNameEmpty);
    if (options.jsonGiven && options.jsonPath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--json"));
    if (options.svgGiven && options.svgPath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--svg"));
    if (options.jasmerSvgGiven && options.jasmerSvgPath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--jasmer-svg"));
    if (options.calendarSvgGiven && options.calendarSvgPath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--calendar-svg"));
    if (options.fillGpxGiven && options.fillGpxPath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--fill-gpx"));
    if (options.profileGiven && options.profilePath.isEmpty())
        return Loc(LocNameEmpty).arg(QStringLiteral("--profile"));
    // An empty --fill-from name, as "--fill-from=", is refused here, since a repeatable option has
    // no Given flag to check.
    if (options.fillFrom.contains(QString()))
        return Loc(LocFillFromNameEmpty);
    if (options.perCellGiven) {
        bool ok = false;
        const int k = perCellText.toInt(&ok);
        // toInt fails on "2.5" or "3x", so only whole numbers from 1 to MaxPerCell are taken.
        if (!ok || k < 1 || k > MaxPerCell)
            return Loc(LocPerCellRange).arg(MaxPerCell);
        options.perCell = k;
    }
    if (options.homeGiven) {
        QString problem;
        // ParseHome supplies its own message for a position it cannot read.
        if (!GridReport::ParseHome(homeText, &options.home, &problem))
            return problem;
    }
    // Every --fill-types and --fill-sizes value adds its names, with empty parts dropped: "a,,b"
    // and then "c" give a, b, c.
    for (const QString& list : std::as_const(typeLists))
        options.filter.types += list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& list : std::as_const(sizeLists))
        options.filter.sizes += list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (withinGiven) {
        bool ok = false;
        const double km = withinText.toDouble(&ok);
        // !(km > 0) refuses NaN as well as zero and negatives; isfinite refuses infinity.
        if (!ok || !(km > 0) || !std::isfinite(km))
            return Loc(LocFillWithinRange);
        options.filter.withinKm = km;
    }
    // --fill-from without --summary, --json or --fill-gpx is refused, since nothing would use its
    // caches.
    if (!options.fillFrom.isEmpty() && !options.summary && !options.jsonGiven && !options.fillGpxGiven)
        return Loc(LocFillFromAlone);
    // Counts the outputs headed for standard output: --summary alone is 1, since any report stops
    // the page; --summary with -o - is 2 and is refused.
    const int toStdout = int(options.summary) + int(options.jsonGiven && IsStdout(options.jsonPath))
        + int(options.svgGiven && IsStdout(options.svgPath))
        + int(options.jasmerSvgGiven && IsStdout(options.jasmerSvgPath))
        + int(options.calendarSvgGiven && IsStdout(options.calendarSvgPath))
        + int(options.fillGpxGiven && IsStdout(options.fillGpxPath))
        + int(options.profileGiven && IsStdout(options.profilePath)) + int(options.PageToStdout());
    if (toStdout > 1) {
        return Loc(LocOneStdout);
    }
    // --help and --version need no file; everything else needs at least one.
    if (!options.help && !options.version && options.files.isEmpty())
        return Loc(LocNoFile);
    return QString();
}

QByteArray Line(const QString& text)
{
    // Every message line starts with the program's name and ends with a newline.
    return "lorvanik-cli: " + text.toUtf8() + '\n';
}

using Messages::WithCause;

// The line of a message about `file` (none: about the run), with its cause.
QByteArray FileLine(const QString& file, const QString& text, const QString& cause = QString())
{
    // The file name leads only when there is one: "a.gpx: message" against just "message", both
    // after the program's prefix.
    const QString message = WithCause(text, cause);
    return Line(file.isEmpty() ? message : file + QStringLiteral(": ") + message);
}

// Length of the valid UTF-8 sequence that `bytes` starts with (no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when it is invalid.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    // bytes[0] needs a non-empty view; Escaped only passes slices that start inside the bytes.
    const uchar first = uchar(bytes[0]);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, 0x80 to 0xBF are continuation bytes, and 0xF5
    // and up would lie above U+10FFFF, so all of them give 0.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed for the lead bytes that need it: after 0xE0 it
        // starts at 0xA0 (no overlong form), after 0xED it ends at 0x9F (no surrogate), after 0xF0
        // it starts at 0x90, and after 0xF4 it ends at 0x8F.
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is checked before the second byte is read, so a sequence cut off by the end gives
    // 0.
    if (bytes.size() < length || uchar(bytes[1]) < low || uchar(bytes[1]) > high)
        return 0;
    // Bytes after the second need only be continuation bytes, 10xxxxxx.
    for (qsizetype i = 2; i < length; ++i) {
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// `bytes` for a message: invalid bytes and control characters as \xHH, and
// so is a leading byte order mark (Qt drops it silently).
QByteArray Escaped(QByteArrayView bytes, bool* valid)
{
    *valid = true;
    QByteArray shown;
    qsizetype i = 0;
    // A leading byte order mark is escaped byte by byte; its bytes do not clear `valid`, since
    // their length is forced to 1.
    const qsizetype escapedUpTo = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()) {
        const uchar c = uchar(bytes[i]);
        const qsizetype length = i < escapedUpTo ? 1 : Utf8SequenceLength(bytes.sliced(i));
        if (length == 0)
            *valid = false;
        // Each bad byte is escaped on its own and the scan goes on at the next byte: a tab becomes
        // \x09, and a stray 0xFF becomes \xff and clears `valid`.
        if (length == 0 || i < escapedUpTo || c < 0x20 || c == 0x7F) {
            shown += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
            ++i;
        } else {
            shown += bytes.sliced(i, length);
            i += length;
        }
    }
    return shown;
}

} // namespace

// For 120 caches over 45 combinations with 3 repeats it gives, untranslated, "120 caches, 45 of 81
// difficulty/terrain combinations (3 listed again, counted once)".
QByteArray SummaryLine(const CacheList& found)
{
    QString line = Loc(LocSummaryLine).arg(found.CountCaches).arg(found.CombinationsPresent());
    if (found.Repeated > 0)
        line += Loc(LocSummaryRepeated).arg(found.Repeated);
    // Returned as UTF-8 with a final newline, ready for the error output.
    return line.toUtf8() + '\n';
}

QByteArray UsageText()
{
    // The help as UTF-8, in the current translation.
    return Loc(LocUsage).toUtf8();
}

// Returns the first argument that does not round-trip, escaped, with the reason: valid UTF-8 that
// still changes cannot be kept, and anything else is not UTF-8. Empty when every argument passes.
QByteArray CheckArgumentBytes(const QList<QByteArray>& arguments)
{
    for (const QByteArray& argument : arguments) {
        // The names go on as text and back to bytes; they must come back the same.
        if (QFile::encodeName(QFile::decodeName(argument)) == argument)
            continue;
        bool valid = true;
        const QByteArray shown = Escaped(argument, &valid);
        // An argument holding byte 0xFF reads, for example, "name\xff: the argument is not valid
        // UTF-8 text".
        return shown + ": " + Loc(valid ? LocArgumentNotKept : LocArgumentNotUtf8).toUtf8();
    }
    return QByteArray();
}

int Run(const QList<QByteArray>& arguments, const Output& output)
{
    // A bad argument ends the run before parsing, with the usage status and no pointer to --help.
    const QByteArray problem = CheckArgumentBytes(arguments);
    if (!problem.isEmpty()) {
        output.err("lorvanik-cli: " + problem + '\n');
        return Usage;
    }
    QStringList text;
    // Every argument has passed the round-trip check, so decoding it gives text that encodes back
    // to the same bytes.
    text.reserve(arguments.size());
    for (const QByteArray& argument : arguments)
        text += QFile::decodeName(argument);
    return Run(text, output);
}

namespace {

// Run without the guard against memory that runs out; `reading` names the
// file being read, or the last one read while the page is made.
int RunUnguarded(const QStringList& arguments, const Output& output, QString& reading)
{
    Options options;
    const QString problem = Parse(arguments, options);
    if (!problem.isEmpty()) {
        // The problem, and where to read more: the whole help would push it
        // off the screen.
        output.err(Line(problem));
        output.err(Loc(LocTryHelp).toUtf8() + '\n');
        return Usage;
    }
    // Writes `parts` to standard output; Success, or CannotWrite once its
    // message is out.
    const auto toStdout = [&](std::initializer_list<QByteArrayView> parts) -> int {
        int e = 0;
        try {
            for (const QByteArrayView part : parts) {
                // A nonzero return is an error number and stops at the first failing part; running
                // out of memory is reported as ENOMEM through the same message.
                if ((e = output.out(part)))
                    break;
            }
        } catch (const std::bad_alloc&) {
            e = ENOMEM;
        }
        if (!e)
            return Success;
        // The message names no file and carries the system's text for the error number.
        output.err(FileLine(QString(), Loc(LocCannotWriteStdout), qt_error_string(e)));
        return CannotWrite;
    };

    // Both are answered before preferences and files are read; --help wins when both are given.
    if (options.help)
        return toStdout({ UsageText() });
    if (options.version)
        return toStdout({ QByteArray(AppInfo::ShortVersion) + '\n' });

    // Preferences: defaults, then the file over them; an invalid file is
    // reported and the run goes on with the defaults. Nothing is written back.
    {
        // While preferences load, their messages go to the error output with the program's prefix;
        // Restore puts the previous handler back when the block is left, by an exception too.
        const Messages::Handler previous = Messages::SetHandler([&](const QString& text) { output.err(Line(text)); });
        struct Restore {
            const Messages::Handler& handler;
            ~Restore() { Messages::SetHandler(handler); }
        } restore { previous };
        Settings_Reset();
        Section_Init();
        Settings_SetFile(options.prefsGiven ? options.prefsPath : Settings_DefaultFilePath());
        Settings_File_Import();
    }

    // Reads `files` into `list`, the first as a new list; Success, or the
    // failure's exit status once its message is out. `generationStart`: when
    // the last file's scan began.
    const GpxImporter importer;
    // The first file starts a new list and later ones add to it; the first failure stops the
    // reading, with NotRead giving CannotRead and any other refusal Rejected. With no files it
    // changes nothing.
    const auto readAll = [&](CacheList& list, const QStringList& files, double* generationStart) -> int {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& file = files[i];
            // Set before the import, so the out-of-memory catch names this file.
            reading = file;
            if (i == 0)
                list.StartNewList();
            const ImportOutcome outcome = importer.Import(file, list);
            if (outcome.Result != ImportResult::Accepted) {
                output.err(FileLine(file, outcome.Message, outcome.ImportCause));
                return outcome.Result == ImportResult::NotRead ? CannotRead : Rejected;
            }
            // Set from every accepted file, so the last file's value remains.
            if (generationStart)
                *generationStart = outcome.GenerationStart;
        }
        return Success;
    };

    CacheList found;
    double generationStart = 0;
    // A nonzero status has already been reported by readAll.
    if (const int status = readAll(found, options.files, &generationStart))
        return status;
    // Caches not yet found, all in one list; the found list tells which to leave out.
    CacheList fill;
    if (const int status = readAll(fill, options.fillFrom, nullptr))
        return status;

    // The page is made of the found caches: a failure names their last file.
    reading = options.files.last();
    QByteArray page;
    if (options.Page()) {
        StatisticPage made = CreateStatisticPage(found, generationStart, PageStyle::FromPreferences());
        if (!made.Generated) {
            // Memory ran out: the run ends as the window ends such an import.
            output.err(FileLine(reading, made.Failure.Message, made.Failure.ImportCause));
            return CannotRead;
        }
        // The buffer is moved out, leaving `made` with none of it.
        page = std::exchange(made.StatisticBuffer, QByteArray());
    }

    GridReport::Facts facts;
    QByteArray summary;
    QByteArray json;
    QByteArray svg;
    QByteArray jasmerSvg;
    QByteArray calendarSvg;
    QByteArray fillGpx;
    QByteArray profilePage;
    if (options.Reports()) {
        // Grid and challenge facts are made whichever report is asked for.
        facts = GridReport::Summarize(found);
        const Challenges::Facts challenges = Challenges::Summarize(found);
        std::vector<GridReport::MonthCandidate> monthCandidates;
        // The home the gap fillers and the farthest find are measured from:
        // --home, or the default home, found once.
        GridReport::Position home = options.home;
        bool homeKnown = options.homeGiven;
        bool homeTried = options.homeGiven;
        // Looks for the default home at most once; --home sets both flags, so DefaultHome never
        // runs then.
        const auto knownHome = [&] {
            if (!homeTried) {
                homeTried = true;
                homeKnown = GridReport::DefaultHome(found, &home);
            }
            return homeKnown;
        };
        // Gap fillers come from the fill files and from the caches of the
        // list that are not yours; without fill files a list that offers
        // none, or no home to measure from, makes the reports as before.
        bool filling = !options.fillFrom.isEmpty();
        // Fill files with no home to measure from end the run with the usage status.
        if (filling && !knownHome()) {
            output.err(Line(Loc(LocNoHome)));
            return Usage;
        }
        // Without fill files, candidates are sought only when facts.open is above 0 and a home is
        // known; otherwise the reports go on without them.
        if (!filling && facts.open > 0)
            filling = knownHome();
        if (filling) {
            // Without fill files the list of fill lists is empty, and AddCandidates and
            // JasmerCandidates have only the found list to draw from.
            const std::vector<const CacheList*> fills = options.fillFrom.isEmpty()
                ? std::vector<const CacheList*> {}
                : std::vector<const CacheList*> { &fill };
            GridReport::AddCandidates(facts, found, fills, home, options.perCell, options.filter);
            // Both take the same home, per-cell count and filter, so the combination list and the
            // month list are cut alike.
            monthCandidates = GridReport::JasmerCandidates(found, fills, home, options.perCell, options.filter);
        }
        Profile::Facts profile;
        // Made for the summary, the JSON and the profile page; it gets a null home when none is
        // known, and asking may look for the default home here for the first time.
        if (options.summary || options.jsonGiven || options.profileGiven)
            profile = Profile::Summarize(found, knownHome() ? &home : nullptr);
        // Month candidates go in only when filling, so a run without gap fillers passes null
        // rather than an empty list.
        if (options.summary)
            summary = GridReport::SummaryText(facts, challenges, filling ? &monthCandidates : nullptr, &profile);
        if (options.jsonGiven)
            json = GridReport::Json(facts, challenges, filling ? &monthCandidates : nullptr, &profile);
        if (options.svgGiven)
            svg = GridReport::Svg(facts, Palette::FromPreferences());
        if (options.jasmerSvgGiven)
            jasmerSvg = Challenges::JasmerSvg(challenges, Palette::FromPreferences());
        if (options.calendarSvgGiven)
            calendarSvg = Challenges::CalendarSvg(challenges, Palette::FromPreferences());
        if (options.fillGpxGiven) {
            // The caches of the combinations, then those of the months, each
            // once, as their files hold them.
            std::vector<QByteArray> codes;
            for (const GridReport::Candidate& c : facts.candidates)
                codes.push_back(c.code);
            for (const GridReport::MonthCandidate& m : monthCandidates)
                codes.push_back(m.cache.code);
            // No candidate in either list: nothing has been written yet, and the run ends with
            // CannotWrite.
            if (codes.empty()) {
                output.err(FileLine(options.fillGpxPath, Loc(LocCannotWrite), Loc(LocNoFillers)));
                return CannotWrite;
            }
            // Whole waypoints are copied, by code, out of both the found files and the fill files.
            WaypointCopy::Outcome copied = WaypointCopy::Copy({ { options.files, options.fillFrom } }, codes);
            if (!copied.ok) {
                output.err(Line(copied.error));
                return CannotRead;
            }
            fillGpx = std::move(copied.text);
        }
        if (options.profileGiven)
            profilePage = ProfilePage::Html(facts, challenges, profile, Palette::FromPreferences());
    }
    // With `reading` empty, the catch in Run prints its message about the run, with no file name.
    reading.clear();

    // Memory that runs out from here on is the save's failure.
    if (options.Page()) {
        if (options.PageToStdout()) {
            // Standard output gets the page framed by the document's header and footer, written as
            // three parts.
            if (const int status = toStdout({ HTMLDocument::FileHeader(), page, HTMLDocument::FileFooter() }))
                return status;
        } else if (QString error; !HTMLDocument::Save(options.outputPath, page, &error)) {
            // Save gives its reason in `error`, printed as the cause after the page-creation
            // message.
            output.err(FileLine(options.outputPath, HTMLDocument::LocErrorCreateHTML(), error));
            return CannotWrite;
        }
    }
    // `bytes` refers to the buffers above, which outlive the loop; the order here is the order of
    // writing after the page, with the summary last and always on standard output.
    const struct {
        bool wanted;
        QString path;
        const QByteArray& bytes;
    } reports[] = {
        { options.jsonGiven, options.jsonPath, json },
        { options.svgGiven, options.svgPath, svg },
        { options.jasmerSvgGiven, options.jasmerSvgPath, jasmerSvg },
        { options.calendarSvgGiven, options.calendarSvgPath, calendarSvg },
        { options.fillGpxGiven, options.fillGpxPath, fillGpx },
        { options.profileGiven, options.profilePath, profilePage },
        { options.summary, QStringLiteral("-"), summary },
    };
    // The first failing write ends the run; files already written stay.
    for (const auto& report : reports) {
        if (!report.wanted)
            continue;
        if (IsStdout(report.path)) {
            if (const int status = toStdout({ report.bytes }))
                return status;
        } else if (QString error; !OutputFile::Save(report.path, { report.bytes }, &error)) {
            output.err(FileLine(report.path, Loc(LocCannotWrite), error));
            return CannotWrite;
        }
    }

    // The closing line goes to the error output, so standard output holds only the requested
    // output.
    output.err(SummaryLine(found));
    return Success;
}

} // namespace

// `reading` lives here, outside the try, so the catch still sees which file was being read.
int Run(const QStringList& arguments, const Output& output)
{
    QString reading;
    try {
        return RunUnguarded(arguments, output, reading);
    } catch (const std::bad_alloc&) {
        // Reached once the run's own memory is freed, so the message fits.
        const ImportOutcome noMemory = GpxImporter::OutOfMemory();
        // With an empty `reading`, the message is about the run and names no file.
        output.err(FileLine(reading, noMemory.Message, noMemory.ImportCause));
        return CannotRead;
    }
}

} // namespace Exporter
