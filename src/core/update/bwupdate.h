#pragma once

#include "core/prefs/proxysettings.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

// The update service's plain operations: reading the update descriptor, the
// version comparison, the addresses and the texts of network failures. The
// service that fetches (UpdateChecker) and the windows that show build on it;
// nothing here holds state.
namespace bwUpdate {

// Serial of this build; a descriptor announces a newer build with a larger one.
inline constexpr qint64 OwnBuildSerial = 49264;
inline constexpr char DescriptorPath[] = "/autoupdate/Lorvanik.upd";

// What an update descriptor announces.
struct Descriptor {
    QString VersionHuman;
    qint64 BuildSerial = 0;
    QString ReleaseNotesURL;
    QString DownloadURL;
    QString DownloadName;
    // The answer had a "[MAC]" section; without one it announces nothing.
    bool Seen = false;

    bool operator==(const Descriptor&) const = default;
};

// The way the update traffic goes: the server asked for the descriptor, and
// the proxy (with its credentials) every request goes through.
struct Route {
    QUrl Server;
    ProxySettings Proxy;

    bool operator==(const Route&) const = default;
};

// "bwUpdate/1.3 (Lorvanik " + short version + ")"
QString UserAgent();
// Text of a socket error code (102..108) or an HTTP status; empty for others.
QString GetErrorText(qint32 code);
// "Connection failed (code: text)" as both windows show a failure; the text
// is GetErrorText's unless one is given.
QString FailureText(const QString& connectionFailed, qint32 code);
QString FailureText(const QString& connectionFailed, qint32 code, const QString& text);
// True when the descriptor announces a build newer than this one.
bool VersionIsNew(const Descriptor& descriptor);

// Reads an update descriptor: the entries of its "[MAC]" sections with known
// keys, over the values of `earlier`, so that a key the answer leaves out
// keeps the value an earlier answer of this run gave it.
Descriptor ReadDescriptor(const QByteArray& text, const Descriptor& earlier = Descriptor());

// Our own update server: "http://" + the update host the build chose.
QUrl DefaultServer();
// Address of the descriptor on `server`: its path is DescriptorPath.
QUrl DescriptorURL(const QUrl& server = DefaultServer());

// Release notes address: the descriptor's ReleaseNotesURL with this build's
// version numbers as its query.
QString ReleaseNotesAddress(const Descriptor& descriptor);

// A name that can only name a visible file inside a folder: not empty, no
// leading dot (so neither "." nor ".." nor a hidden file), no folder separator
// of any system, no control or formatting character, at most 255 bytes.
bool IsPlainFileName(const QString& name);

// Byte count in a readable unit: "1023 Bytes", "1.50 KB", "1.00 MB", "2.00 GB".
// Counts are 64-bit, so downloads past 2 GiB do not wrap.
QString ShowBytes(qint64 bytes);
// received × 100 ÷ total as a whole number (0 without a known total, at most 100).
qint32 GetPercent(qint64 received, qint64 total);

} // namespace bwUpdate
