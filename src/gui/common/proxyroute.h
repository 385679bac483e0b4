#pragma once

#include "core/prefs/proxysettings.h"

class QAuthenticator;
class QNetworkProxy;

// How a request travels the user's proxy: the proxy object a network access
// manager is given, and the answer to the proxy's challenge. The credentials
// are not given to the proxy object: Qt would send them in Latin-1, every
// other character as "?". They answer the challenge instead.
namespace ProxyRoute {

// The route's HTTP proxy without credentials, or no proxy when it is off.
QNetworkProxy ProxyOf(const ProxySettings& route);

// Answers the `answer`th challenge (1 for the first) of the proxy of `route`
// for one request: UTF-8 first, as browsers send it and as a challenge with
// charset="UTF-8" asks; refused, a name and password that Latin-1 can write
// are tried once in Latin-1, as they were always sent. Any later challenge,
// or one of a route without authentication, is left unanswered, which ends
// the request with the proxy's refusal.
void AnswerChallenge(const ProxySettings& route, int answer, QAuthenticator* authenticator);

} // namespace ProxyRoute
