#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

// Writing what the programs produce (pages, reports, pictures) to a named
// target without ever leaving it half-written.
namespace OutputFile {

// The output, in pieces written one after the other without joining them.
using Parts = std::initializer_list<QByteArrayView>;

// Writes `parts` to `path`. A regular file (or a new one) is written
// atomically: a temporary file beside it, then renamed over it, so a failure
// leaves an existing file as it was; an existing file keeps its permission
// bits, a new one gets those the umask allows. Symbolic links are followed
// and stay links; what they lead to is replaced. An existing file in a
// folder where no new file may be made is written in place. A device or named pipe is
// opened and written directly, as a shell redirection would. On failure
// returns false with the system's reason in `error` (e.g. "No space left on
// device"), and no temporary file is left behind.
// Who may read a regular file written: as the umask and an existing file
// allow, or its owner alone (for files that hold secrets).
enum class Access { AsUmask, OwnerOnly };

bool Save(const QString& path, Parts parts, QString* error = nullptr, Access access = Access::AsUmask);

// Writes all of `bytes` to the open descriptor `fd`, resuming after signals
// and partial writes. Returns 0, or the system's error number.
int WriteAll(int fd, QByteArrayView bytes);

// A write past the file size limit (ulimit -f) would end the process with
// SIGXFSZ, leaving a temporary file behind; ignored, it fails with EFBIG like
// any other write error and is reported. Called once at the start of a program.
void IgnoreFileSizeSignal();

} // namespace OutputFile
