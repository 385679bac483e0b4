/*
 * Plain helpers for the update check. ReadDescriptor turns the server's sectioned key=value answer
 * into a Descriptor, and VersionIsNew compares its serial with this build's. DescriptorURL and
 * ReleaseNotesAddress build the addresses to ask, and the text helpers format failures, sizes and
 * progress for the windows. No function keeps state between calls; ReadDescriptor carries earlier
 * values only through its argument.
 */
#include "core/update/bwupdate.h"

#include "core/base/appinfo.h"
#include "core/base/textutil.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace bwUpdate {

namespace {

struct CodeText {
    qint32 code;
    const char* text;
};

// GetErrorText scans this table in order; a code that is not listed gives an empty text.
constexpr CodeText ErrorTexts[] = {
    { 100, "Continue" },
    { 101, "Switching Protocols" },
    { 102, "Connection Lost" },
    { 103, "Unresolved Host" },
    { 105, "Port Bind Error" },
    { 106, "Invalid Socket State" },
    { 107, "Invalid Port" },
    { 108, "Out Of Memory" },
    { 110, "Not an http or https address" },
    { 201, "Created" },
    { 202, "Accepted" },
    { 203, "Non-Authoritative Information" },
    { 204, "No Content" },
    { 205, "Reset Content" },
    { 206, "Partial Content" },
    { 300, "Multiple Choices" },
    { 301, "Moved Permanently" },
    { 302, "Moved Temporarily" },
    { 303, "See Other" },
    { 304, "Not Modified" },
    { 305, "Use Proxy" },
    { 400, "Bad Request" },
    { 401, "Unauthorized" },
    { 402, "Payment Required" },
    { 403, "Forbidden" },
    { 404, "Not Found" },
    { 405, "Method Not Allowed" },
    { 406, "Not Acceptable" },
    { 407, "Proxy Authentication Required" },
    { 408, "Request Time-Out" },
    { 409, "Conflict" },
    { 410, "Gone" },
    { 411, "Length Required" },
    { 412, "Precondition Failed" },
    { 413, "Request Entity Too Large" },
    { 414, "Request-URL Too Large" },
    { 415, "Unsupported Media Type" },
    { 500, "Server Error" },
    { 501, "Not Implemented" },
    { 502, "Bad Gateway" },
    { 503, "Out of Resources" },
    { 504, "Gateway Time-Out" },
    { 505, "HTTP Version not supported" },
};

// The serial as the descriptor gives it: the number at the start, fraction
// dropped; nothing below 0, and a number too large for 64 bits is the largest.
qint64 SerialValue(const QString& value)
{
    // trunc drops the fraction, so "1203.9beta" gives 1203.
    const double number = std::trunc(Text::NumberAtStart(QStringView(value)));
    // It is written as !(number > 0) so that a NaN, for which every comparison is false, gives 0
    // along with negatives and zero.
    if (!(number > 0))
        return 0;
    // Converting a double at or past 2^63 to qint64 is undefined, so such values are clamped
    // before the cast.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    return qint64(number);
}

} // namespace

QString UserAgent()
{
    return QStringLiteral("bwUpdate/1.3 (Lorvanik ") + QString::fromLatin1(AppInfo::ShortVersion) + QLatin1Char(')');
}

QString GetErrorText(qint32 code)
{
    for (const CodeText& entry : ErrorTexts) {
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    }
    return QString();
}

QString FailureText(const QString& connectionFailed, qint32 code)
{
    return FailureText(connectionFailed, code, GetErrorText(code));
}

QString FailureText(const QString& connectionFailed, qint32 code, const QString& text)
{
    return connectionFailed + QStringLiteral(" (") + QString::number(code) + QStringLiteral(": ") + text
        + QLatin1Char(')');
}

bool VersionIsNew(const Descriptor& descriptor)
{
    return descriptor.BuildSerial > OwnBuildSerial;
}

Descriptor ReadDescriptor(const QByteArray& text, const Descriptor& earlier)
{
    Descriptor read = earlier;
    // Seen is cleared even when earlier had it, so an answer without a [MAC] section announces
    // nothing, although the other fields keep their earlier values.
    read.Seen = false;
    bool reading = false;
    const QString whole = QString::fromUtf8(text);
    for (const QString& raw : whole.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Headers are matched after trimming and without regard to case, so " [mac] " also opens
        // the section. Any other line starting with '[' closes it, and a later [MAC] section
        // overrides the values of an earlier one.
        if (Text::EqualsCI(line, u"[MAC]")) {
            reading = true;
            read.Seen = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            reading = false;
            continue;
        }
        if (!reading)
            continue;
        // A line without '=' yields an empty value, so a known key written without '=' sets its
        // field to empty; lines with unknown keys are ignored.
        const QStringList parts = line.split(QLatin1Char('='));
        const QString key = parts.value(0);
        const QString value = parts.value(1);
        if (Text::EqualsCI(key, u"VersionHuman"))
            read.VersionHuman = value;
        else if (Text::EqualsCI(key, u"BuildSerial"))
            read.BuildSerial = SerialValue(value);
        else if (Text::EqualsCI(key, u"ReleaseNotes"))
            read.ReleaseNotesURL = value;
        else if (Text::EqualsCI(key, u"DownloadURL"))
            read.DownloadURL = value;
        else if (Text::EqualsCI(key, u"DownloadName"))
            read.DownloadName = value;
    }
    return read;
}

QUrl DefaultServer()
{
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(AppInfo::UpdateHost));
}

QUrl DescriptorURL(const QUrl& server)
{
    QUrl url = server;
    // setPath replaces any path the server address has and keeps its scheme, host and port.
    url.setPath(QString::fromLatin1(DescriptorPath));
    return url;
}

QString ReleaseNotesAddress(const Descriptor& descriptor)
{
    return descriptor.ReleaseNotesURL + QStringLiteral("?major=") + QString::number(AppInfo::MajorVersion)
        + QStringLiteral("&minor=") + QString::number(AppInfo::MinorVersion) + QStringLiteral("&stage=")
        + QString::number(AppInfo::StageCode) + QStringLiteral("&bugfx=") + QString::number(AppInfo::BugVersion);
}

bool IsPlainFileName(const QString& name)
{
    // The limit counts UTF-8 bytes, not characters: 128 "é" take 256 bytes and are refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        // Both '/' and '\' are refused whatever the system, so the name cannot reach outside the
        // folder on any of them.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QString ShowBytes(qint64 bytes)
{
    const double n = bytes;
    QLocale locale;
    // Group separators are left out, so 1536 bytes show as "1.50 KB" with the locale's decimal
    // mark.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (bytes >= 1073741824)
        return locale.toString(n / 1024 / 1024 / 1024, 'f', 2) + QStringLiteral(" GB");
    if (bytes >= 1048576)
        return locale.toString(n / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return locale.toString(n / 1024, 'f', 2) + QStringLiteral(" KB");
    // Below 1024 the count is shown whole and without the locale.
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

qint32 GetPercent(qint64 received, qint64 total)
{
    // An unknown total (0 or less) or nothing received gives 0, which also keeps the division
    // below from dividing by zero.
    if (total <= 0 || received <= 0)
        return 0;
    const double percent = double(received) * 100.0 / double(total);
    // The fraction is dropped, so 199 of 200 gives 99; a received count above the total is capped
    // at 100.
    return percent >= 100.0 ? 100 : qint32(percent);
}

} // namespace bwUpdate
