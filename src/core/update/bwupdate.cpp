#include "core/update/bwupdate.h"

#include "core/base/appinfo.h"
#include "core/base/textutil.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace bwUpdate {

QString ProxyURL;
qint32 ProxyPort = 0;
bool ProxyFlag = false;

QString VersionHuman;
qint64 BuildSerial = 0;
QString ReleaseNotesURL;
QString DownloadURL;
QString DownloadName;

namespace {

// Our own update host, which a build chooses.
QUrl DefaultBase()
{
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(AppInfo::UpdateHost));
}

QUrl& Base()
{
    static QUrl base = DefaultBase();
    return base;
}

struct CodeText {
    qint32 code;
    const char* text;
};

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
    const double number = std::trunc(Text::NumberAtStart(QStringView(value)));
    if (!(number > 0))
        return 0;
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    return qint64(number);
}

} // namespace

void SetProxy(const QString& host, qint32 port, bool useProxy)
{
    ProxyURL = host;
    ProxyPort = port;
    ProxyFlag = useProxy;
}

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

bool VersionIsNew()
{
    return BuildSerial > OwnBuildSerial;
}

bool ReadDescriptor(const QByteArray& text)
{
    bool reading = false;
    bool seen = false;
    const QString whole = QString::fromUtf8(text);
    for (const QString& raw : whole.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (Text::EqualsCI(line, u"[MAC]")) {
            reading = true;
            seen = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            reading = false;
            continue;
        }
        if (!reading)
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        const QString key = parts.value(0);
        const QString value = parts.value(1);
        if (Text::EqualsCI(key, u"VersionHuman"))
            VersionHuman = value;
        else if (Text::EqualsCI(key, u"BuildSerial"))
            BuildSerial = SerialValue(value);
        else if (Text::EqualsCI(key, u"ReleaseNotes"))
            ReleaseNotesURL = value;
        else if (Text::EqualsCI(key, u"DownloadURL"))
            DownloadURL = value;
        else if (Text::EqualsCI(key, u"DownloadName"))
            DownloadName = value;
    }
    return seen;
}

void SetServerBase(const QUrl& base)
{
    Base() = base;
}

QUrl DescriptorURL()
{
    QUrl url = Base();
    url.setPath(QString::fromLatin1(DescriptorPath));
    return url;
}

QString ReleaseNotesAddress()
{
    return ReleaseNotesURL + QStringLiteral("?major=") + QString::number(AppInfo::MajorVersion)
        + QStringLiteral("&minor=") + QString::number(AppInfo::MinorVersion) + QStringLiteral("&stage=")
        + QString::number(AppInfo::StageCode) + QStringLiteral("&bugfx=") + QString::number(AppInfo::BugVersion);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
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
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (bytes >= 1073741824)
        return locale.toString(n / 1024 / 1024 / 1024, 'f', 2) + QStringLiteral(" GB");
    if (bytes >= 1048576)
        return locale.toString(n / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return locale.toString(n / 1024, 'f', 2) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

qint32 GetPercent(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    const double percent = double(received) * 100.0 / double(total);
    return percent >= 100.0 ? 100 : qint32(percent);
}

void Reset()
{
    SetProxy(QString(), 0, false);
    VersionHuman.clear();
    BuildSerial = 0;
    ReleaseNotesURL.clear();
    DownloadURL.clear();
    DownloadName.clear();
    Base() = DefaultBase();
}

} // namespace bwUpdate
