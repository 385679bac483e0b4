#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <functional>

// lorvanik-cli: imports GPX files and writes the statistics page as the
// preview's "Save as HTML" would.
namespace Exporter {

enum ExitCode {
    Success = 0,
    CannotRead = 1,     // a file could not be opened or read
    Rejected = 2,       // a file was read but is no pocket query
    Usage = 64,         // wrong command line
    CannotWrite = 73,   // the output could not be written
};

struct Output
{
    std::function<bool(QByteArrayView)> out; // standard output; false when writing failed
    std::function<void(QByteArrayView)> err; // standard error
};

// Runs the exporter with the arguments after the program name.
int Run(const QStringList &arguments, const Output &output);

QByteArray UsageText();

} // namespace Exporter
