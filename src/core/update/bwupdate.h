#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

// The update service's state and its plain operations: the proxy for the
// next check, the values of the last update descriptor read, the version
// comparison and the texts of network failures. The windows that fetch and
// show (check window, update window) build on it.
namespace bwUpdate {

// Serial of this build; a descriptor announces a newer build with a larger one.
inline constexpr qint64 OwnBuildSerial = 49264;
inline constexpr char DescriptorPath[] = "/autoupdate/Lorvanik.upd";

// ---- Proxy for the next check ---------------------------------------------------
extern QString ProxyURL; // host name or address
extern qint32 ProxyPort;
extern bool ProxyFlag;

// ---- The last descriptor read -----------------------------------------------------
extern QString VersionHuman;
extern qint64 BuildSerial;
extern QString ReleaseNotesURL;
extern QString DownloadURL;
extern QString DownloadName;

void SetProxy(const QString& host, qint32 port, bool useProxy);

// "bwUpdate/1.3 (Lorvanik " + short version + ")"
QString UserAgent();
// Text of a socket error code (102..108) or an HTTP status; empty for others.
QString GetErrorText(qint32 code);
// "Connection failed (code: text)" as both windows show a failure; the text
// is GetErrorText's unless one is given.
QString FailureText(const QString& connectionFailed, qint32 code);
QString FailureText(const QString& connectionFailed, qint32 code, const QString& text);
bool VersionIsNew();

// Reads an update descriptor into the values above: the entries of its
// "[MAC]" sections with known keys. True when it had such a section.
bool ReadDescriptor(const QByteArray& text);

// Address of the descriptor: the server base ("http://" + the update host)
// followed by DescriptorPath. Tests point the base at a server of their own.
void SetServerBase(const QUrl& base);
QUrl DescriptorURL();

// Release notes address: ReleaseNotesURL with this build's version numbers
// as its query.
QString ReleaseNotesAddress();

// A name that can only name a visible file inside a folder: not empty, no
// leading dot (so neither "." nor ".." nor a hidden file), no folder separator
// of any system, no control or formatting character, at most 255 bytes.
bool IsPlainFileName(const QString& name);

// Byte count in a readable unit: "1023 Bytes", "1.50 KB", "1.00 MB", "2.00 GB".
// Counts are 64-bit, so downloads past 2 GiB do not wrap.
QString ShowBytes(qint64 bytes);
// received × 100 ÷ total as a whole number (0 without a known total, at most 100).
qint32 GetPercent(qint64 received, qint64 total);

// Back to the state at program start (tests).
void Reset();

} // namespace bwUpdate
