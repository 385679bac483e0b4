#include "cli/exporter.h"

#include "appinfo.h"
#include "base/messages.h"
#include "gpx/matrixcore.h"
#include "prefs/defaults.h"
#include "prefs/settings.h"
#include "report/document.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <new>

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

// A message followed by the cause known for it, in parentheses.
QString WithCause(const QString &text, const QString &cause)
{
    return cause.isEmpty() ? text : text + QStringLiteral(" (") + cause + QLatin1Char(')');
}

// The import's own words for memory that ran out.
QString NoMemory()
{
    return QStringLiteral("not enough memory");
}

QString CannotWriteStdout(int error)
{
    return WithCause(QStringLiteral("cannot write to standard output"), qt_error_string(error));
}

// Length of the valid UTF-8 sequence that `bytes` starts with (no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when it is invalid.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    const uchar first = uchar(bytes[0]);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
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
    if (bytes.size() < length || uchar(bytes[1]) < low || uchar(bytes[1]) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// `bytes` for a message: invalid bytes and control characters as \xHH, and
// so is a leading byte order mark when `markShown` (Qt drops it silently).
QByteArray Escaped(QByteArrayView bytes, bool markShown, bool *valid)
{
    *valid = true;
    QByteArray shown;
    qsizetype i = 0;
    const qsizetype escapedUpTo = markShown && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()) {
        const uchar c = uchar(bytes[i]);
        const qsizetype length = i < escapedUpTo ? 1 : Utf8SequenceLength(bytes.sliced(i));
        if (length == 0)
            *valid = false;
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

QByteArray CheckArgumentBytes(const QList<QByteArray> &arguments)
{
    for (const QByteArray &argument : arguments) {
        // The names go on as text and back to bytes; they must come back the same.
        if (QFile::encodeName(QFile::decodeName(argument)) == argument)
            continue;
        bool valid = true;
        const QByteArray shown = Escaped(argument, true, &valid);
        return shown
            + (valid ? ": the argument cannot be kept exactly as text" : ": the argument is not valid UTF-8 text");
    }
    return QByteArray();
}

int Run(const QList<QByteArray> &arguments, const Output &output)
{
    const QByteArray problem = CheckArgumentBytes(arguments);
    if (!problem.isEmpty()) {
        output.err("lorvanik-cli: " + problem + '\n');
        return Usage;
    }
    QStringList text;
    text.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        text += QFile::decodeName(argument);
    return Run(text, output);
}

namespace {

// Run without the guard against memory that runs out; `reading` names the
// file being read, or the last one read while the page is made.
int RunUnguarded(const QStringList &arguments, const Output &output, QString &reading)
{
    Options options;
    const QString problem = Parse(arguments, options);
    if (!problem.isEmpty()) {
        output.err(Line(problem));
        output.err(UsageText());
        return Usage;
    }
    if (options.help) {
        if (const int e = output.out(UsageText())) {
            output.err(Line(CannotWriteStdout(e)));
            return CannotWrite;
        }
        return Success;
    }
    if (options.version) {
        if (const int e = output.out(QByteArray(AppInfo::ShortVersion) + '\n')) {
            output.err(Line(CannotWriteStdout(e)));
            return CannotWrite;
        }
        return Success;
    }

    // Preferences: defaults, then the file over them; an invalid file is
    // reported and the run goes on with the defaults. Nothing is written back.
    {
        const Messages::Handler previous
            = Messages::SetHandler([&](const QString &text) { output.err(Line(text)); });
        struct Restore
        {
            const Messages::Handler &handler;
            ~Restore() { Messages::SetHandler(handler); }
        } restore { previous };
        Settings_Reset();
        Section_Init();
        Settings_SetFile(options.prefsGiven ? options.prefsPath : Settings_DefaultFilePath());
        Settings_File_Import();
    }

    MatrixCore core;
    core.Init_Languages();
    for (qsizetype i = 0; i < options.files.size(); ++i) {
        const QString &file = options.files[i];
        reading = file;
        if (i == 0)
            core.StartNewList();
        switch (core.GPX_ImportFile(file)) {
        case MatrixCore::ImportResult::NotRead:
            output.err(Line(file + QStringLiteral(": ") + WithCause(LocErrorOpenGPX(), core.ImportCause)));
            return CannotRead;
        case MatrixCore::ImportResult::Rejected:
            output.err(Line(file + QStringLiteral(": ")
                            + WithCause(QString::fromUtf8(RejectedText()), core.ImportCause)));
            return Rejected;
        case MatrixCore::ImportResult::Accepted:
            break;
        }
    }
    if (!core.GeneratePage()) {
        // Memory ran out: the run ends as the window ends such an import.
        output.err(Line(reading + QStringLiteral(": ") + WithCause(LocErrorOpenGPX(), NoMemory())));
        return CannotRead;
    }
    reading.clear();

    // Memory that runs out from here on is the save's failure.
    if (options.outputPath.isEmpty()) {
        int e = 0;
        try {
            e = output.out(HTMLDocument::FileHeader());
            if (!e)
                e = output.out(core.StatisticBuffer);
            if (!e)
                e = output.out(HTMLDocument::FileFooter());
        } catch (const std::bad_alloc &) {
            e = ENOMEM;
        }
        if (e) {
            output.err(Line(CannotWriteStdout(e)));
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

} // namespace

int Run(const QStringList &arguments, const Output &output)
{
    QString reading;
    try {
        return RunUnguarded(arguments, output, reading);
    } catch (const std::bad_alloc &) {
        // Reached once the run's own memory is freed, so the message fits.
        const QString text = WithCause(LocErrorOpenGPX(), NoMemory());
        output.err(Line(reading.isEmpty() ? text : reading + QStringLiteral(": ") + text));
        return CannotRead;
    }
}

} // namespace Exporter
