#include "cli/exporter.h"
#include "core/base/outputfile.h"
#include "core/base/translations.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    OutputFile::IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lorvanik"));
    Translations::Install(&app, false);

    Exporter::Output output;
    // Straight to the descriptor: the system's reason for a failure is kept.
    output.out = [](QByteArrayView bytes) { return OutputFile::WriteAll(STDOUT_FILENO, bytes); };
    output.err = [](QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stderr); };

    // The bytes as given: Qt's own text of them loses what is not UTF-8.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QByteArray(argv[i]);
    return Exporter::Run(arguments, output);
}
