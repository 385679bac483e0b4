#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef LORVANIK_BUILD_DIR
#define LORVANIK_BUILD_DIR ""
#endif
#ifndef LORVANIK_CMAKE
#define LORVANIK_CMAKE ""
#endif
#ifndef LORVANIK_INSTALL_DATADIR
#define LORVANIK_INSTALL_DATADIR "share"
#endif

namespace {

struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QString output;
};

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
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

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
        QStringList arguments { QStringLiteral("--install"), QStringLiteral(LORVANIK_BUILD_DIR),
            QStringLiteral("--prefix"), prefix_.path() };
        if (!component.isEmpty())
            arguments << QStringLiteral("--component") << component;
        const ProgramRun r = RunProgram(cmake_, arguments);
        ASSERT_TRUE(r.started) << "cannot run " << cmake_.toStdString();
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    }

    QString Path(const QString& relative) const { return prefix_.path() + QLatin1Char('/') + relative; }
    QString DataPath(const QString& relative) const
    {
        return Path(QStringLiteral(LORVANIK_INSTALL_DATADIR "/") + relative);
    }

    // The one desktop entry installed; empty (and a failure) when there is not exactly one.
    QString DesktopEntryPath() const
    {
        const QDir dir(DataPath(QStringLiteral("applications")));
        const QStringList entries = dir.entryList({ QStringLiteral("*.desktop") }, QDir::Files);
        EXPECT_EQ(entries.size(), 1) << "desktop entries: " << entries.join(QLatin1Char(' ')).toStdString();
        return entries.size() == 1 ? dir.filePath(entries.first()) : QString();
    }

    QString cmake_;
    QTemporaryDir prefix_;
};

// Keys of the [Desktop Entry] group, without the localised ones.
QMap<QString, QString> ReadDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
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
        if (!inGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.contains(QLatin1Char('[')))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// Width and height from a PNG file's header; false when it is no PNG.
bool PngSize(const QString& path, quint32* width, quint32* height)
{
    const QByteArray bytes = TestSupport::ReadAll(path);
    if (bytes.size() < 24 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return false;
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
    ASSERT_FALSE(entry.isEmpty());
    const QString exec = ReadDesktopEntry(entry).value(QStringLiteral("Exec"));
    const QString program = exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("bin/") + QFileInfo(program).fileName())).isExecutable())
        << exec.toStdString();
}

TEST_F(Install, DesktopEntryOpensGpxFiles)
{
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
    EXPECT_TRUE(exec.contains(QStringLiteral("%F")) || exec.contains(QStringLiteral("%f")))
        << keys.value(QStringLiteral("Exec")).toStdString();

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

    const QString scalable = DataPath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(icon));
    ASSERT_TRUE(QFileInfo(scalable).isFile()) << scalable.toStdString();
    EXPECT_TRUE(TestSupport::ReadAll(scalable).contains("<svg"));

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
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate not found";
    ASSERT_NO_FATAL_FAILURE(InstallInto(QStringLiteral("desktop")));
    const QString entry = DesktopEntryPath();
    ASSERT_FALSE(entry.isEmpty());
    const ProgramRun r = RunProgram(validator, { entry });
    ASSERT_TRUE(r.started);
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
    const QStringList files = dir.entryList({ QStringLiteral("*.metainfo.xml") }, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString metainfo = dir.filePath(files.first());
    const QString text = QString::fromUtf8(TestSupport::ReadAll(metainfo));
    // The file is named after the component it describes.
    const QString id = files.first().chopped(int(qstrlen(".metainfo.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<id>%1</id>").arg(id))) << id.toStdString();
    const QString launchable
        = QStringLiteral("<launchable type=\"desktop-id\">%1</launchable>").arg(QFileInfo(entry).fileName());
    EXPECT_TRUE(text.contains(launchable)) << launchable.toStdString();

    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli not found";
    const ProgramRun r = RunProgram(appstream, { QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo });
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

} // namespace
