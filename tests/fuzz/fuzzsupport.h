#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application and a folder of its own.
namespace Fuzz {

// Once per process: HOME and the XDG folders point into a temporary folder
// (no reader may reach the machine's own files), messages are silenced and a
// QCoreApplication exists. Cheap on every later call.
void Setup();

// The temporary folder of this process, removed when it ends.
QString TempDir();

// The fuzzer's bytes, copied (the readers may keep them).
QByteArray Bytes(const uint8_t* data, size_t size);

// Writes `bytes` to `name` in TempDir() and gives its path; aborts when that
// fails, as a finding would be about the disk rather than the reader.
QString WriteFile(const QString& name, const QByteArray& bytes);

// Aborts with `what` when `condition` is false: a reader broke its promise.
void Check(bool condition, const char* what);

} // namespace Fuzz
