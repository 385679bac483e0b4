#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <functional>

class CacheList;

// lorvanik-cli: imports GPX files and writes the statistics page as the
// preview's "Save as HTML" would.
namespace Exporter {

enum ExitCode {
    Success = 0,
    CannotRead = 1, // a file could not be opened or read
    Rejected = 2, // a file was read but is no pocket query
    Usage = 64, // wrong command line
    CannotWrite = 73, // the output could not be written
};

struct Output {
    std::function<int(QByteArrayView)> out; // standard output; 0, or the system's error number
    std::function<void(QByteArrayView)> err; // standard error
};

// Runs the exporter with the arguments after the program name, as the
// system passed them: each must be text that Qt keeps exactly (valid UTF-8),
// else the run ends with Usage before anything is read or written.
int Run(const QList<QByteArray>& arguments, const Output& output);

// Runs the exporter with arguments already made text.
int Run(const QStringList& arguments, const Output& output);

// What is wrong with the first argument that cannot be used as text, for a
// message (the argument shown with its odd bytes as \xHH); empty when all can.
QByteArray CheckArgumentBytes(const QList<QByteArray>& arguments);

QByteArray UsageText();

// The line written to standard error at the end of a run: the caches, the
// combinations present and, when there were any, the waypoints that met a
// cache already held.
QByteArray SummaryLine(const CacheList& found);

} // namespace Exporter
