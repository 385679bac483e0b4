/*
 * Installs the built project with cmake into a temporary prefix and checks what lands there: both
 * programs, the desktop entry and its icons, the metainfo file, the manual pages, and a Debian
 * package made with cpack. RunProgram runs every external tool with merged output and without
 * DESTDIR. The Install fixture supplies cmake, a fresh prefix and path helpers; each test installs
 * first and then reads files under Path or DataPath. Small parsers (ReadDesktopEntry, PngSize,
 * HelpOptions, ManualOptions) turn installed files and program output into values the tests
 * compare. One fixture-free test runs the packaging script with small shell scripts placed first
 * on PATH in place of cmake and cpack.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef LORVANIK_BUILD_DIR
// An empty build folder makes every Install test skip in SetUp.
#define LORVANIK_BUILD_DIR ""
#endif
#ifndef LORVANIK_CMAKE
// When empty or not executable, CMakeProgram falls back to the cmake found on PATH.
#define LORVANIK_CMAKE ""
#endif
#ifndef LORVANIK_SOURCE_DIR
// With an empty value the script is copied from /scripts/package.sh, an absolute path from the
// root.
#define LORVANIK_SOURCE_DIR ""
#endif
#ifndef LORVANIK_INSTALL_DATADIR
// Relative to the prefix; DataPath puts it between the prefix and the requested file.
#define LORVANIK_INSTALL_DATADIR "share"
#endif

namespace {

// exitCode stays -1 both when the program never started and when it did not exit normally (crash
// or kill), so a check for 0 treats both as failure.
struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Closes the child's stdin so it cannot block waiting for input, then waits up to 30 s for it to
// start and 5 min for it to finish. Stdout and stderr arrive as one stream, decoded with the local
// 8-bit codec.
ProgramRun RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A DESTDIR from the caller would send the files elsewhere.
    env.remove(QStringLiteral("DESTDIR"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.closeWriteChannel();
    ProgramRun r;
    r.started = p.waitForStarted(30000);
    if (!r.started)
        return r;
    // On timeout the process is killed and waited for again so its exit status is settled; a
    // killed process is a crash exit, so exitCode becomes -1.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// Returns empty when neither the configured path nor PATH gives a cmake, which SetUp turns into a
// skip.
QString CMakeProgram()
{
    const QString configured = QStringLiteral(LORVANIK_CMAKE);
    if (!configured.isEmpty() && QFileInfo(configured).isExecutable())
        return configured;
    return QStandardPaths::findExecutable(QStringLiteral("cmake"));
}

// Each test installs into a folder of its own, so that tests may run side by side.
class Install : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and gtest then skips the test body; a prefix that could not be
    // created is a fatal failure instead.
    void SetUp() override
    {
        cmake_ = CMakeProgram();
        if (cmake_.isEmpty())
            GTEST_SKIP() << "cmake not found";
        if (QStringLiteral(LORVANIK_BUILD_DIR).isEmpty())
            GTEST_SKIP() << "build folder not known";
        ASSERT_TRUE(prefix_.isValid());
    }

    // Installs the whole project, or one component of it, under the temporary prefix.
    void InstallInto(const QString& component = QString())
    {
        // Amounts to cmake --install BUILD --prefix TMP, plus --component NAME when given. The
        // ASSERTs only return from this void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test too.
        QStringList arguments { QStringLiteral("--install"), QStringLiteral(LORVANIK_BUILD_DIR),
            QStringLiteral("--prefix"), prefix_.path() };
        if (!component.isEmpty())
            arguments << QStringLiteral("--component") << component;
        const ProgramRun r = RunProgram(cmake_, arguments);
        ASSERT_TRUE(r.started) << "cannot run " << cmake_.toStdString();
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    }

    // Joins with '/' and does no normalising, so relative should not begin with '/'. Example:
    // prefix /tmp/x and "bin/lorvanik" give /tmp/x/bin/lorvanik.
    QString Path(const QString& relative) const { return prefix_.path() + QLatin1Char('/') + relative; }
    // With the default data folder, "applications" gives PREFIX/share/applications.
    QString DataPath(const QString& relative) const
    {
        return Path(QStringLiteral(LORVANIK_INSTALL_DATADIR "/") + relative);
    }

    // The one desktop entry installed; empty (and a failure) when there is not exactly one.
    QString DesktopEntryPath() const
    {
        const QDir dir(DataPath(QStringLiteral("applications")));
        // Not recursive: only .desktop files directly in the applications folder count.
        const QStringList entries = dir.entryList({ QStringLiteral("*.desktop") }, QDir::Files);
        EXPECT_EQ(entries.size(), 1) << "desktop entries: " << entries.join(QLatin1Char(' ')).toStdString();
        // A non-empty result therefore means exactly one entry; callers assert on emptiness to
        // stop early.
        return entries.size() == 1 ? dir.filePath(entries.first()) : QString();
    }

    QString cmake_;
    // QTemporaryDir deletes the prefix and everything installed into it when the fixture is
    // destroyed, so every test starts from an empty prefix.
    QTemporaryDir prefix_;
};

// Keys of the [Desktop Entry] group, without the localised ones.
QMap<QString, QString> ReadDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    // Collection is on only between a [Desktop Entry] header and the next header of any other
    // group.
    bool inGroup = false;
    // Splitting on '\n' leaves a '\r' at the end of CRLF lines, which trimmed() removes.
    const QStringList lines = QString::fromUtf8(TestSupport::ReadAll(path)).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq is -1 for a line without '=' and 0 for one that begins with '=', so both are skipped.
        if (!inGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // A key such as Name[de] is dropped; QMap::insert replaces, so a repeated key keeps its
        // last value.
        if (!key.contains(QLatin1Char('[')))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// Width and height from a PNG file's header; false when it is no PNG.
bool PngSize(const QString& path, quint32* width, quint32* height)
{
    const QByteArray bytes = TestSupport::ReadAll(path);
    // Needs 24 bytes: the 8-byte PNG signature, the 4-byte chunk length, the chunk type IHDR at
    // offset 12, then width at 16 and height at 20.
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return false;
    // Reads four bytes as a big-endian number; the cast to quint8 keeps a negative char from
    // sign-extending. Example: 00 00 01 00 gives 256.
    auto be32 = [&bytes](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<quint8>(bytes[at + i]);
        return v;
    };
    *width = be32(16);
    *height = be32(20);
    return true;
}

TEST_F(Install, InstallsBothProgramsExecutable)
{
    ASSERT_NO_FATAL_FAILURE(InstallInto());
    for (const char* name : { "lorvanik", "lorvanik-cli" }) {
        const QFileInfo program(Path(QStringLiteral("bin/") + QLatin1String(name)));
        EXPECT_TRUE(program.isFile()) << name;
        EXPECT_TRUE(program.isExecutable()) << name;
    }
    // The menu entry starts a program that was installed.
    const QString entry = DesktopEntryPath();
    // Stops here when DesktopEntryPath has already reported that there is not exactly one entry.
    ASSERT_FALSE(entry.isEmpty());
    const QString exec = ReadDesktopEntry(entry).value(QStringLiteral("Exec"));
    // Takes the first word of Exec, e.g. "lorvanik %F" gives "lorvanik"; fileName() then drops any
    // folder, so an absolute Exec path is checked against the prefix's bin.
    const QString program = exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("bin/") + QFileInfo(program).fileName())).isExecutable())
        << exec.toStdString();
}

TEST_F(Install, DesktopEntryOpensGpxFiles)
{
    // Only the desktop component is installed, so Exec is checked by its program's name and not by
    // an installed file.
    ASSERT_NO_FATAL_FAILURE(InstallInto(QStringLiteral("desktop")));
    const QString entry = DesktopEntryPath();
    ASSERT_FALSE(entry.isEmpty());
    const QMap<QString, QString> keys = ReadDesktopEntry(entry);

    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Lorvanik"));
    EXPECT_EQ(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));

    const QStringList exec = keys.value(QStringLiteral("Exec")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(exec.isEmpty());
    EXPECT_EQ(QFileInfo(exec.first()).fileName(), QStringLiteral("lorvanik"));
    // A %F or %f field code is how a desktop entry receives the files it is asked to open.
    EXPECT_TRUE(exec.contains(QStringLiteral("%F")) || exec.contains(QStringLiteral("%f")))
        << keys.value(QStringLiteral("Exec")).toStdString();

    // MimeType is ';'-separated; SkipEmptyParts drops the empty piece after a trailing ';'.
    const QStringList types = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains(QStringLiteral("application/gpx+xml"))) << types.join(QLatin1Char(';')).toStdString();
}

TEST_F(Install, DesktopEntryNamesAnInstalledIcon)
{
    ASSERT_NO_FATAL_FAILURE(InstallInto(QStringLiteral("desktop")));
    const QString entry = DesktopEntryPath();
    ASSERT_FALSE(entry.isEmpty());
    const QString icon = ReadDesktopEntry(entry).value(QStringLiteral("Icon"));
    ASSERT_FALSE(icon.isEmpty());
    // A theme name, looked up in the hicolor fallback theme.
    ASSERT_FALSE(icon.contains(QLatin1Char('/'))) << icon.toStdString();

    // For icon "lorvanik" this is PREFIX/share/icons/hicolor/scalable/apps/lorvanik.svg.
    const QString scalable = DataPath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(icon));
    ASSERT_TRUE(QFileInfo(scalable).isFile()) << scalable.toStdString();
    EXPECT_TRUE(TestSupport::ReadAll(scalable).contains("<svg"));

    // Each size's folder is named NxN and its PNG must be exactly that size, e.g. 48 gives
    // 48x48/apps/ICON.png with width and height 48. The ASSERT ends the loop at the first file
    // that is missing or is no PNG.
    for (quint32 size : { 48u, 128u, 256u }) {
        const QString png = DataPath(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon));
        quint32 width = 0;
        quint32 height = 0;
        ASSERT_TRUE(PngSize(png, &width, &height)) << png.toStdString();
        EXPECT_EQ(width, size) << png.toStdString();
        EXPECT_EQ(height, size) << png.toStdString();
    }
}

TEST_F(Install, DesktopEntryPassesDesktopFileValidate)
{
    // Looked up before installing, so a missing validator skips without an install.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate not found";
    ASSERT_NO_FATAL_FAILURE(InstallInto(QStringLiteral("desktop")));
    const QString entry = DesktopEntryPath();
    ASSERT_FALSE(entry.isEmpty());
    const ProgramRun r = RunProgram(validator, { entry });
    ASSERT_TRUE(r.started);
    // The exit code alone is not enough; the output is also searched for the warning and error
    // markers.
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // Hints are advice; warnings and errors are not.
    EXPECT_FALSE(r.output.contains(QLatin1String("error:"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QLatin1String("warning:"))) << r.output.toStdString();
}

TEST_F(Install, MetainfoLaunchesTheDesktopEntry)
{
    ASSERT_NO_FATAL_FAILURE(InstallInto(QStringLiteral("desktop")));
    const QString entry = DesktopEntryPath();
    ASSERT_FALSE(entry.isEmpty());
    const QDir dir(DataPath(QStringLiteral("metainfo")));
    // Exactly one metainfo file may be installed; the assert stops the test otherwise.
    const QStringList files = dir.entryList({ QStringLiteral("*.metainfo.xml") }, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString metainfo = dir.filePath(files.first());
    const QString text = QString::fromUtf8(TestSupport::ReadAll(metainfo));
    // The file is named after the component it describes.
    const QString id = files.first().chopped(int(qstrlen(".metainfo.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<id>%1</id>").arg(id))) << id.toStdString();
    // The launchable must name the installed desktop file by its full file name, extension
    // included.
    const QString launchable
        = QStringLiteral("<launchable type=\"desktop-id\">%1</launchable>").arg(QFileInfo(entry).fileName());
    EXPECT_TRUE(text.contains(launchable)) << launchable.toStdString();

    // The content checks above have already run when this skip happens, so their failures still
    // count.
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli not found";
    // --no-net keeps validation from reaching the network.
    const ProgramRun r = RunProgram(appstream, { QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo });
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// The options a program's --help lists: the names that begin its option lines.
QSet<QString> HelpOptions(const QString& help)
{
    QSet<QString> options;
    // Matches an indented line that begins with a dash-word, optionally followed by ", --long".
    // Example: "  -o, --output FILE" yields -o and --output, "      --help" yields --help;
    // unindented lines and the rest of a line are ignored.
    static const QRegularExpression line(QStringLiteral("^\\s+(-[^\\s,]+)(?:,\\s+(--[^\\s,]+))?"));
    for (const QString& text : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        for (int group : { 1, 2 }) {
            // Group 2 is empty when a line has no long form, and empty captures are skipped.
            if (!m.captured(group).isEmpty())
                options << m.captured(group);
        }
    }
    return options;
}

// The options a manual page describes: those in the tags of its OPTIONS section.
QSet<QString> ManualOptions(const QString& roff)
{
    QSet<QString> options;
    // An option begins at line start, after whitespace or after a quote, has one or two dashes and
    // a lowercase letter, then lowercase letters and dashes; a following comma or argument ends
    // it.
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\"])(--?[a-z][a-z-]*)"));
    bool inOptions = false;
    bool tag = false;
    for (const QString& raw : roff.split(QLatin1Char('\n'))) {
        QString text = raw;
        // Removes the escaped dash and the bold, roman and italic font changes so option names
        // read as plain text before matching.
        text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        text.replace(QStringLiteral("\\fB"), QString()).replace(QStringLiteral("\\fR"), QString());
        text.replace(QStringLiteral("\\fI"), QString());
        // Every section header toggles collection, on for any whose title contains OPTIONS and off
        // for all others.
        if (text.startsWith(QStringLiteral(".SH"))) {
            inOptions = text.contains(QStringLiteral("OPTIONS"));
            continue;
        }
        if (!inOptions)
            continue;
        // After .TP only the next line, the tag, is read; tag then resets so description text that
        // mentions other options is not collected.
        if (text.startsWith(QStringLiteral(".TP"))) {
            tag = true;
            continue;
        }
        if (!tag)
            continue;
        tag = false;
        // The macro name itself (".BR") is no option.
        const QString words = text.startsWith(QLatin1Char('.')) ? text.section(QLatin1Char(' '), 1) : text;
        for (auto it = option.globalMatch(words); it.hasNext();)
            options << it.next().captured(1);
    }
    return options;
}

// A sorted, space-joined form lets two sets compare as strings and shows a mismatch readably in
// the failure message.
std::string Listed(QSet<QString> set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Install, ManualPagesDescribeEveryOptionOfTheHelp)
{
    ASSERT_NO_FATAL_FAILURE(InstallInto());
    // A missing gzip is a fatal failure here, not a skip.
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    ASSERT_FALSE(gzip.isEmpty());
    for (const char* name : { "lorvanik-cli", "lorvanik" }) {
        // The manual pages are looked for under a fixed share/man, not under the configured data
        // folder.
        const QString page = Path(QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(name)));
        ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        // gzip -dc writes the decompressed page to stdout; with merged channels any gzip message
        // would land in the same text.
        const ProgramRun roff = RunProgram(gzip, { QStringLiteral("-dc"), page });
        ASSERT_EQ(roff.exitCode, 0) << roff.output.toStdString();
        // The page must open with ".TH " and the upper-cased name, e.g. ".TH LORVANIK-CLI ".
        EXPECT_TRUE(
            roff.output.startsWith(QStringLiteral(".TH ") + QString::fromLatin1(name).toUpper() + QLatin1Char(' ')))
            << name;
        for (const char* section : { ".SH SYNOPSIS", ".SH OPTIONS", ".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES" })
            EXPECT_TRUE(roff.output.contains(QLatin1String(section))) << name << " " << section;

        const ProgramRun help
            = RunProgram(Path(QStringLiteral("bin/") + QLatin1String(name)), { QStringLiteral("--help") });
        ASSERT_EQ(help.exitCode, 0) << help.output.toStdString();
        const QSet<QString> listed = HelpOptions(help.output);
        // At least three options guards against a help format the parser no longer recognises,
        // which would give two empty sets that compare equal.
        EXPECT_GE(listed.size(), 3) << name;
        // Equality checks both ways: the manual may neither miss an option of the help nor
        // describe one the help lacks.
        EXPECT_EQ(Listed(ManualOptions(roff.output)), Listed(listed)) << name;
    }
}

// scripts/package.sh puts the package into the folder named, also one whose
// name begins with "-". The script runs from a copy of the tree's scripts,
// with stand-ins for the build tools that make an empty package.
TEST(PackageScript, PutsThePackageIntoTheFolderNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // tree holds the copied script, tools the scripts put on PATH, and here is the working folder
    // the package must land in.
    const QString root = dir.filePath(QStringLiteral("tree"));
    const QString tools = dir.filePath(QStringLiteral("tools"));
    const QString cwd = dir.filePath(QStringLiteral("here"));
    for (const QString& folder : { root + QStringLiteral("/scripts"), tools, cwd })
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString script = root + QStringLiteral("/scripts/package.sh");
    // The copy sits in tree/scripts next to an install-deps.sh that only exits 0.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LORVANIK_SOURCE_DIR "/scripts/package.sh"), script));
    const auto writeTool = [](const QString& path, const QByteArray& text) {
        TestSupport::WriteAll(path, "#!/bin/sh\n" + text);
        // The owner-execute bit is added so these scripts can be run by path and found through
        // PATH.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    };
    writeTool(root + QStringLiteral("/scripts/install-deps.sh"), "exit 0\n");
    // cmake -S TREE -B FOLDER ..., then cmake --build FOLDER ...
    writeTool(tools + QStringLiteral("/cmake"), "if [ \"$3\" = -B ]; then mkdir -p \"$4\"; fi\n");
    // cpack --config FILE -B FOLDER
    writeTool(tools + QStringLiteral("/cpack"), ": > \"$4/lorvanik_1.0.0_amd64.deb\"\n");

    // Names that look like options, a lone dash, the end-of-options marker and one with a space;
    // each must be taken as a folder relative to the working folder.
    const QString names[] = { QStringLiteral("--version"), QStringLiteral("-o"), QStringLiteral("-"),
        QStringLiteral("--"), QStringLiteral("out dir") };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Prepending tools makes the scripted cmake and cpack win over any real ones on PATH.
        env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), { script, name });
        // A run still going after 60 s fails here and stops the loop.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
        const QString deb = cwd + QLatin1Char('/') + name + QStringLiteral("/lorvanik_1.0.0_amd64.deb");
        // The only output may be the package path and a newline, e.g. CWD/out
        // dir/lorvanik_1.0.0_amd64.deb.
        EXPECT_EQ(output, deb + QLatin1Char('\n'));
        EXPECT_TRUE(QFileInfo::exists(deb));
        // Nothing went anywhere else.
        EXPECT_EQ(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList { name });
        // Removing the folder keeps the next name's check of the working folder to that name's
        // folder alone.
        ASSERT_TRUE(QDir(cwd + QLatin1Char('/') + name).removeRecursively());
    }
}

// The Debian package holds what the install puts in place, under /usr, with
// dependencies read off the programs; its exporter runs unpacked.
TEST_F(Install, DebianPackageHoldsTheProgramsAndTheirFiles)
{
    // cpack is taken from beside the cmake in use, not from PATH; this test makes its own package
    // and does not call InstallInto.
    const QString cpack = QFileInfo(cmake_).dir().filePath(QStringLiteral("cpack"));
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (!QFileInfo(cpack).isExecutable() || dpkgDeb.isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps not found";
    // Kept inside the prefix so the temporary folder removes the package build with it.
    const QString work = Path(QStringLiteral("package"));
    const ProgramRun made = RunProgram(cpack,
        { QStringLiteral("--config"), QStringLiteral(LORVANIK_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
            work });
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QStringList debs = QDir(work).entryList({ QStringLiteral("lorvanik_*.deb") }, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << made.output.toStdString();
    const QString deb = QDir(work).filePath(debs.first());
    // Example of a matching name: lorvanik_1.0.0_amd64.deb.
    static const QRegularExpression name(QStringLiteral("^lorvanik_\\d+\\.\\d+\\.\\d+_[a-z0-9]+\\.deb$"));
    EXPECT_TRUE(name.match(debs.first()).hasMatch()) << debs.first().toStdString();

    const ProgramRun contents = RunProgram(dpkgDeb, { QStringLiteral("--contents"), deb });
    ASSERT_EQ(contents.exitCode, 0);
    // Appending a newline makes each path match only at the end of a listing line, so
    // ./usr/bin/lorvanik is not satisfied by ./usr/bin/lorvanik-cli.
    for (const char* file : { "./usr/bin/lorvanik", "./usr/bin/lorvanik-cli",
             "./usr/share/applications/lorvanik.desktop", "./usr/share/metainfo/com.brellwick.Lorvanik.metainfo.xml",
             "./usr/share/icons/hicolor/scalable/apps/lorvanik.svg",
             "./usr/share/icons/hicolor/48x48/apps/lorvanik.png", "./usr/share/man/man1/lorvanik.1.gz",
             "./usr/share/man/man1/lorvanik-cli.1.gz", "./usr/share/doc/lorvanik/copyright",
             "./usr/share/doc/lorvanik/sample-pq.gpx", "./usr/share/doc/lorvanik/sample-fill.gpx" })
        EXPECT_TRUE(contents.output.contains(QLatin1String(file) + QLatin1Char('\n'))) << file;

    // Each library is checked as a substring of the Depends field, so version constraints beside
    // it do not matter.
    const ProgramRun depends = RunProgram(dpkgDeb, { QStringLiteral("--field"), deb, QStringLiteral("Depends") });
    ASSERT_EQ(depends.exitCode, 0);
    for (const char* library : { "libqt6core6", "libqt6widgets6", "libqt6network6", "libminizip1", "libc6" })
        EXPECT_TRUE(depends.output.contains(QLatin1String(library))) << library << ": " << depends.output.toStdString();

    const QString unpacked = Path(QStringLiteral("unpacked"));
    // Extracting only unpacks the files; nothing is installed on the system.
    ASSERT_EQ(RunProgram(dpkgDeb, { QStringLiteral("--extract"), deb, unpacked }).exitCode, 0);
    const ProgramRun version
        = RunProgram(unpacked + QStringLiteral("/usr/bin/lorvanik-cli"), { QStringLiteral("--version") });
    ASSERT_EQ(version.exitCode, 0) << version.output.toStdString();
    const ProgramRun built
        = RunProgram(QStringLiteral(LORVANIK_BUILD_DIR "/src/lorvanik-cli"), { QStringLiteral("--version") });
    // The unpacked program and the one in the build folder must print the same --version text, and
    // it must not be blank.
    EXPECT_EQ(version.output, built.output);
    EXPECT_FALSE(version.output.trimmed().isEmpty());

    // The sample the package carries is a pocket query the programs read.
    const ProgramRun sample = RunProgram(unpacked + QStringLiteral("/usr/bin/lorvanik-cli"),
        { QStringLiteral("--summary"), unpacked + QStringLiteral("/usr/share/doc/lorvanik/sample-pq.gpx") });
    EXPECT_EQ(sample.exitCode, 0) << sample.output.toStdString();
    // The summary of the packaged sample must contain this exact phrase.
    EXPECT_TRUE(sample.output.contains(QLatin1String("of 81 combinations"))) << sample.output.toStdString();
    const QByteArray copyright = TestSupport::ReadAll(unpacked + QStringLiteral("/usr/share/doc/lorvanik/copyright"));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
}

} // namespace
