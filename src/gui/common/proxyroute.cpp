#include "gui/common/proxyroute.h"

#include <QAuthenticator>
#include <QNetworkProxy>

#include <algorithm>

namespace {

// Qt's Basic answer is the Latin-1 of the text given; text whose characters
// are the bytes wanted comes out as exactly those bytes.
QString AsBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

bool IsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace

namespace ProxyRoute {

QNetworkProxy ProxyOf(const ProxySettings& route)
{
    if (!route.enabled)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // A port no proxy can listen on: the request fails like any unreachable proxy.
    const quint16 port = route.port > 0 && route.port < 65536 ? quint16(route.port) : 0;
    return QNetworkProxy(QNetworkProxy::HttpProxy, route.host, port);
}

void AnswerChallenge(const ProxySettings& route, int answer, QAuthenticator* authenticator)
{
    // Given to the proxy alone, on plain requests and on the CONNECT of a
    // tunnel, never to the server at the other end.
    if (!route.authenticate)
        return;
    const QString& user = route.user;
    const QString& password = route.password;
    if (answer == 1) {
        authenticator->setUser(AsBytes(user.toUtf8()));
        authenticator->setPassword(AsBytes(password.toUtf8()));
    } else if (answer == 2 && IsLatin1(user) && IsLatin1(password)
        && (user.toUtf8() != user.toLatin1() || password.toUtf8() != password.toLatin1())) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
    }
}

} // namespace ProxyRoute
