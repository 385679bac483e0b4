#include "cli/exporter.h"

#include "appinfo.h"
#include "base/messages.h"
#include "gpx/matrixcore.h"
#include "prefs/defaults.h"
#include "prefs/settings.h"
#include "report/document.h"

#include <QCoreApplication>

namespace Exporter {

namespace {

QString LocErrorOpenGPX()
{
    return QCoreApplication::translate("WndMatrix", "Error: can't open the gpx file.");
}

QByteArray RejectedText()
{
    return "Incorrect file: Please select a correct query gpx file (may be zipped).";
}

struct Options
{
    QString outputPath;
    QString prefsPath;
    bool prefsGiven = false;
    QStringList files;
    bool help = false;
    bool version = false;
};

// Returns an empty string on success, else what is wrong with the command line.
QString Parse(const QStringList &arguments, Options &options)
{
    bool outputGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        auto value = [&](const QString &name, QString &target, bool &given) -> QString {
            if (given)
                return name + QStringLiteral(" given twice");
            if (i + 1 >= arguments.size())
                return name + QStringLiteral(" needs a file name");
            target = arguments[++i];
            given = true;
            return QString();
        };
        if (a == QLatin1String("--")) {
            options.files += arguments.mid(i + 1);
            break;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            options.help = true;
        } else if (a == QLatin1String("--version")) {
            options.version = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (QString e = value(a, options.outputPath, outputGiven); !e.isEmpty())
                return e;
        } else if (a.startsWith(QLatin1String("--output="))) {
            if (outputGiven)
                return QStringLiteral("--output given twice");
            options.outputPath = a.mid(9);
            outputGiven = true;
        } else if (a == QLatin1String("--prefs")) {
            if (QString e = value(a, options.prefsPath, options.prefsGiven); !e.isEmpty())
                return e;
        } else if (a.startsWith(QLatin1String("--prefs="))) {
            if (options.prefsGiven)
                return QStringLiteral("--prefs given twice");
            options.prefsPath = a.mid(8);
            options.prefsGiven = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return QStringLiteral("unknown option ") + a;
        } else {
            options.files += a;
        }
    }
    if (outputGiven && options.outputPath.isEmpty())
        return QStringLiteral("the output file name is empty");
    if (options.prefsGiven && options.prefsPath.isEmpty())
        return QStringLiteral("the preference file name is empty");
    if (!options.help && !options.version && options.files.isEmpty())
        return QStringLiteral("no GPX file given");
    return QString();
}

QByteArray Line(const QString &text)
{
    return "lorvanik-cli: " + text.toUtf8() + '\n';
}

} // namespace

QByteArray UsageText()
{
    return "Usage: lorvanik-cli [-o OUT.html] [--prefs FILE] FILE...\n"
           "\n"
           "Reads pocket-query GPX files (plain .gpx, or a .zip holding the .gpx named like\n"
           "the archive), counts the caches on the difficulty/terrain grid and writes the\n"
           "statistics page as an HTML document.\n"
           "\n"
           "  -o, --output OUT.html  write the page to OUT.html (replaced only when the run\n"
           "                         succeeds); without it the page goes to standard output\n"
           "  --prefs FILE           preference file for alignment and colours (default:\n"
           "                         the application's own Lorvanik.pref; never written)\n"
           "  -h, --help             show this help\n"
           "  --version              show the version\n"
           "\n"
           "The first file starts a new cache list, every further file adds its caches.\n"
           "Exit status: 0 success, 1 a file cannot be read, 2 a file is no pocket query,\n"
           "64 wrong usage, 73 the output cannot be written.\n";
}

int Run(const QStringList &arguments, const Output &output)
{
    Options options;
    const QString problem = Parse(arguments, options);
    if (!problem.isEmpty()) {
        output.err(Line(problem));
        output.err(UsageText());
        return Usage;
    }
    if (options.help) {
        return output.out(UsageText()) ? Success : CannotWrite;
    }
    if (options.version) {
        return output.out(QByteArray(AppInfo::ShortVersion) + '\n') ? Success : CannotWrite;
    }

    // Preferences: defaults, then the file over them; an invalid file is
    // reported and the run goes on with the defaults. Nothing is written back.
    const Messages::Handler previous = Messages::SetHandler([&](const QString &text) { output.err(Line(text)); });
    Settings_Reset();
    Section_Init();
    Settings_SetFile(options.prefsGiven ? options.prefsPath : Settings_DefaultFilePath());
    Settings_File_Import();
    Messages::SetHandler(previous);

    MatrixCore core;
    core.Init_Languages();
    for (qsizetype i = 0; i < options.files.size(); ++i) {
        const QString &file = options.files[i];
        if (i == 0)
            core.StartNewList();
        switch (core.GPX_ImportFile(file)) {
        case MatrixCore::ImportResult::NotRead:
            output.err(Line(file + QStringLiteral(": ") + LocErrorOpenGPX()));
            return CannotRead;
        case MatrixCore::ImportResult::Rejected:
            output.err(Line(file + QStringLiteral(": ") + QString::fromUtf8(RejectedText())));
            return Rejected;
        case MatrixCore::ImportResult::Accepted:
            break;
        }
    }
    core.GeneratePage();

    if (options.outputPath.isEmpty()) {
        if (!output.out(HTMLDocument::ForFile(core.StatisticBuffer))) {
            output.err(Line(QStringLiteral("cannot write to standard output")));
            return CannotWrite;
        }
    } else {
        QString error;
        if (!HTMLDocument::Save(options.outputPath, core.StatisticBuffer, &error)) {
            output.err(Line(options.outputPath + QStringLiteral(": ")
                            + QCoreApplication::translate("WndPreview", "Error: Can't create the html file for output.")
                            + QStringLiteral(" (") + error + QStringLiteral(")")));
            return CannotWrite;
        }
    }

    output.err(QByteArray::number(core.CountCaches) + " caches, " + QByteArray::number(core.CombinationsPresent())
               + " of 81 difficulty/terrain combinations\n");
    return Success;
}

} // namespace Exporter
