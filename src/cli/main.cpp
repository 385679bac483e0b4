#include "cli/exporter.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lorvanik"));

    auto write = [](std::FILE *stream, QByteArrayView bytes) {
        return std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    };
    Exporter::Output output;
    output.out = [&](QByteArrayView bytes) { return write(stdout, bytes) && std::fflush(stdout) == 0; };
    output.err = [&](QByteArrayView bytes) { write(stderr, bytes); };
    return Exporter::Run(app.arguments().mid(1), output);
}
