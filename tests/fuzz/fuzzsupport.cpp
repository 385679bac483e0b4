/*
 * Helpers every fuzz target calls. Setup runs its lambda once per process through a function-local
 * static: it points the home, XDG and temp variables at one QTemporaryDir, fixes the locale and
 * creates a QCoreApplication that is never deleted. WriteFile puts bytes into that same folder,
 * and Check aborts with a message, which the fuzzer reports as a finding.
 */
#include "fuzzsupport.h"

#include "core/base/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Fuzz {

namespace {

QTemporaryDir& Folder()
{
    // Created on first use and shared by Setup, TempDir and WriteFile.
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void Setup()
{
    // The lambda runs on the first call only; later calls just read the flag.
    static const bool done = [] {
        // Without the folder the variables below would have nowhere to point, so the process stops
        // at once.
        if (!Folder().isValid())
            std::abort();
        const QByteArray root = Folder().path().toUtf8();
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                 "XDG_RUNTIME_DIR", "TMPDIR" })
            qputenv(name, root);
        // Translations stay English: the same input takes the same path everywhere.
        qputenv("LANGUAGE", "C");
        qputenv("LC_ALL", "C.UTF-8");
        // The empty handler drops every message.
        Messages::SetHandler([](const QString&) {});
        // Static because QCoreApplication keeps referring to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = { name, nullptr };
        // Lives as long as the process: the readers may ask for it at any input.
        static const auto* application = new QCoreApplication(argc, argv);
        return application != nullptr;
    }();
    (void)done;
}

QString TempDir()
{
    return Folder().path();
}

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TempDir() + QLatin1Char('/') + name;
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    return path;
}

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace Fuzz
