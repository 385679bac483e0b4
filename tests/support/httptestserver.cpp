/*
 * Serves canned HTTP/1.x answers over local TCP connections, driven by the event loop. Each
 * accepted socket gets a Connection record under a rising id in Private::connections. On readyRead
 * its bytes are appended to the record, and Process repeatedly takes whole requests with
 * TakeRequest, records each one, emits RequestReceived, then lets Answer build the reply from the
 * route table. Callbacks look connections up by id rather than holding pointers, since Drop erases
 * a record whenever its socket disconnects. A busy or closing connection takes no further
 * requests; Close only marks it and asks the socket to disconnect, and the disconnected signal
 * then erases it.
 */
#include "support/httptestserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>

namespace {

// Gives the status-line phrase used when a Response has no reason of its own; a code not listed
// gives "Unknown", e.g. 299 becomes "HTTP/1.1 299 Unknown".
QByteArray ReasonFor(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 410:
        return "Gone";
    case 416:
        return "Range Not Satisfiable";
    case 418:
        return "I'm a teapot";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Unknown";
    }
}

// The path and query of an absolute-form target, or an empty array when the
// target is not "scheme://authority[/...]".
QByteArray PathOfAbsolute(const QByteArray& target)
{
    // A result of -1 (no "://") or 0 (target starting with it) both fail, so "/path" and "://x"
    // give an empty array.
    const qsizetype scheme = target.indexOf("://");
    if (scheme <= 0)
        return QByteArray();
    for (qsizetype i = 0; i < scheme; ++i) {
        const char c = target.at(i);
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return QByteArray();
    }
    const qsizetype authority = scheme + 3;
    qsizetype end = authority;
    while (end < target.size() && target.at(end) != '/' && target.at(end) != '?' && target.at(end) != '#')
        ++end;
    if (end == authority)
        return QByteArray();
    QByteArray path = target.mid(end);
    const qsizetype fragment = path.indexOf('#');
    if (fragment >= 0)
        path.truncate(fragment);
    if (!path.startsWith('/'))
        path.prepend('/');
    return path;
}

// Each comma-separated part is trimmed and compared without case, so "Keep-Alive, Upgrade" holds
// "keep-alive".
bool HasToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}

struct HttpTestServer::Private {
    // One open connection. `input` holds received bytes not yet taken as a request; `body` and
    // `chunkSize` carry a paced answer between timer ticks.
    struct Connection {
        quint64 id = 0;
        QTcpSocket* socket = nullptr;
        QTimer* timer = nullptr; // child of the socket: gone with it
        QByteArray input;
        bool busy = false; // an answer is still being sent (or never will be)
        bool closing = false; // the connection ends once the output is written
        QByteArray body; // what is left to send of the current body
        int chunkSize = 0;
        // Set by Answer from the keep-alive decision and read by FinishAnswer once the whole body
        // is written.
        bool closeAfterBody = false;
    };

    // Incomplete waits for more bytes, Done has removed one request from the input, and Bad is
    // answered 400 before the connection is closed.
    enum class Parse { Incomplete, Done, Bad };

    HttpTestServer* q = nullptr;
    Mode mode = Mode::Origin;
    QTcpServer* server = nullptr;
    QHash<QByteArray, Response> routes;
    bool requireAuth = false;
    QByteArray expectedAuth; // the credentials part after "Basic "
    // Counts every connection ever accepted and never goes down, unlike the size of `connections`.
    int accepted = 0;
    // Ids only grow, so the id of a dropped connection is never reused and late callbacks for it
    // find nothing.
    quint64 nextId = 1;
    // A std::map keeps references to its other elements valid while entries are inserted or
    // erased.
    std::map<quint64, Connection> connections;

    // The pointer stays valid only until Drop erases the entry.
    Connection* Find(quint64 id)
    {
        const auto it = connections.find(id);
        return it == connections.end() ? nullptr : &it->second;
    }

    void Accept();
    void Read(quint64 id);
    void Drop(quint64 id);
    void Process(quint64 id);
    Parse TakeRequest(Connection& c, Request* request);
    void Answer(Connection& c, const Request& request);
    void SendChunk(quint64 id);
    void FinishAnswer(Connection& c);
    void Close(Connection& c);
};

void HttpTestServer::Private::Accept()
{
    // Drains every pending socket, since one newConnection signal may stand for several.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        const quint64 id = nextId++;
        Connection& c = connections[id];
        c.id = id;
        c.socket = socket;
        // The timer is parented to the socket so it dies with it; it is single-shot because
        // SendChunk restarts it for each remaining piece.
        c.timer = new QTimer(socket);
        c.timer->setSingleShot(true);
        ++accepted;
        // `q` as the context: the connections go away with the server object.
        QObject::connect(socket, &QTcpSocket::readyRead, q, [this, id] { Read(id); });
        QObject::connect(socket, &QTcpSocket::disconnected, q, [this, id] { Drop(id); });
        QObject::connect(c.timer, &QTimer::timeout, q, [this, id] { SendChunk(id); });
        // Nothing is read from a new socket before the event loop runs again,
        // so no data or closing can have been missed here.
    }
}

// A missing record means the connection was already dropped and its bytes are ignored.
void HttpTestServer::Private::Read(quint64 id)
{
    Connection* c = Find(id);
    if (!c)
        return;
    c->input += c->socket->readAll();
    Process(id);
}

// The record is erased and the socket's signals to the server are cut before deletion, so no
// queued readyRead or timeout reaches this id. deleteLater is used because Drop runs inside the
// socket's own disconnected signal.
void HttpTestServer::Private::Drop(quint64 id)
{
    const auto it = connections.find(id);
    if (it == connections.end())
        return;
    QTcpSocket* socket = it->second.socket;
    connections.erase(it);
    QObject::disconnect(socket, nullptr, q, nullptr);
    socket->deleteLater();
}

// Loops so that several requests arriving in one read are answered in order; it stops while the
// connection is busy or closing, and SendChunk calls it again to resume.
void HttpTestServer::Private::Process(quint64 id)
{
    for (;;) {
        Connection* c = Find(id);
        if (!c || c->busy || c->closing)
            return;
        Request request;
        const Parse result = TakeRequest(*c, &request);
        if (result == Parse::Incomplete)
            return;
        if (result == Parse::Bad) {
            // The length 11 is the size of "Bad request".
            c->socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 11\r\nConnection: close\r\n\r\nBad request");
            Close(*c);
            return;
        }
        // Recorded before the signal so that slots already see it in `requests`.
        q->requests.append(request);
        // A slot may run the event loop or even delete the server.
        const QPointer<HttpTestServer> alive(q);
        emit q->RequestReceived();
        if (!alive)
            return;
        // Looked up again: a slot may have closed or dropped the connection, which would leave the
        // old pointer dangling.
        c = Find(id);
        if (!c || c->closing)
            return;
        Answer(*c, request);
    }
}

// Only leading empty lines are removed while the request is incomplete; the head and body leave
// the input only once both have fully arrived.
HttpTestServer::Private::Parse HttpTestServer::Private::TakeRequest(Connection& c, Request* request)
{
    // Empty lines before a request line are allowed and skipped.
    qsizetype start = 0;
    while (start < c.input.size() && (c.input.at(start) == '\r' || c.input.at(start) == '\n'))
        ++start;
    if (start > 0)
        c.input.remove(0, start);
    if (c.input.isEmpty())
        return Parse::Incomplete;

    // The head ends at the earlier of a CRLF blank line or a bare LF one, so "GET / HTTP/1.1\n\n"
    // parses with the blank line at 14 and the body from 16.
    const qsizetype crlf = c.input.indexOf("\r\n\r\n");
    const qsizetype lf = c.input.indexOf("\n\n");
    qsizetype headEnd;
    qsizetype bodyStart;
    if (crlf >= 0 && (lf < 0 || crlf < lf)) {
        headEnd = crlf;
        bodyStart = crlf + 4;
    } else if (lf >= 0) {
        headEnd = lf;
        bodyStart = lf + 2;
    } else {
        return Parse::Incomplete;
    }

    QList<QByteArray> lines = c.input.left(headEnd).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);

    // simplified collapses runs of spaces, so "GET  /x  HTTP/1.1" still gives three parts.
    const QList<QByteArray> parts = lines.takeFirst().simplified().split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1."))
        return Parse::Bad;
    request->method = parts.at(0);
    request->target = parts.at(1);
    request->version = parts.at(2);

    QByteArray lastName;
    for (const QByteArray& line : std::as_const(lines)) {
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lastName.isEmpty()) {
            // An obsolete folded line continues the header before it.
            request->headers[lastName] += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parse::Bad;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Repeated headers are joined under one lower-case name, e.g. "Accept: a" and "accept: b"
        // give "a, b".
        if (request->headers.contains(name))
            request->headers[name] += ", " + value;
        else
            request->headers.insert(name, value);
        lastName = name;
    }

    // Request bodies are delimited only by Content-Length; any Transfer-Encoding is answered 400.
    if (request->headers.contains("transfer-encoding"))
        return Parse::Bad;
    qsizetype bodyLength = 0;
    if (request->headers.contains("content-length")) {
        bool ok = false;
        // Two Content-Length headers join as e.g. "5, 5", which fails to convert and is Bad.
        bodyLength = request->headers.value("content-length").toLongLong(&ok);
        if (!ok || bodyLength < 0)
            return Parse::Bad;
    }
    if (c.input.size() - bodyStart < bodyLength)
        return Parse::Incomplete;
    // The body is consumed but not stored in the Request.
    c.input.remove(0, bodyStart + bodyLength);

    const QByteArray absolutePath = PathOfAbsolute(request->target);
    // Routes thus match the same path for origin-form and absolute-form targets.
    request->path = absolutePath.isEmpty() ? request->target : absolutePath;
    return Parse::Done;
}

// The response starts as 200. The proxy checks may turn it into 400 or 407, and only a response
// still at 200 reaches the tunnel or the route table, so these errors never use a route.
void HttpTestServer::Private::Answer(Connection& c, const Request& request)
{
    Response response;
    const QByteArray absolutePath = PathOfAbsolute(request.target);
    // CONNECT is a tunnel only in proxy mode; an origin looks it up by path like any other method.
    const bool tunnel = mode == Mode::Proxy && request.method == "CONNECT";
    if (mode == Mode::Proxy && !tunnel && absolutePath.isEmpty()) {
        response.status = 400;
        response.body = "A proxy needs an absolute URL";
    } else if (mode == Mode::Proxy && requireAuth) {
        const QByteArray given = request.Header("proxy-authorization").trimmed();
        // "Basic " matches without case; the credentials must equal the stored Base64 exactly
        // after trimming.
        const bool ok
            = given.left(6).compare("Basic ", Qt::CaseInsensitive) == 0 && given.mid(6).trimmed() == expectedAuth;
        if (!ok) {
            response.status = 407;
            response.headers.emplaceBack("Proxy-Authenticate", "Basic realm=\"test\", charset=\"UTF-8\"");
            response.body = "Proxy authentication required";
        }
    }
    if (tunnel && response.status == 200) {
        // The tunnel is granted, then closed: nothing is served inside it.
        c.socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        Close(c);
        return;
    }
    if (response.status == 200) {
        const auto it = routes.constFind(request.path);
        if (it != routes.constEnd()) {
            response = it.value();
        } else {
            response.status = 404;
            response.body = "Not found";
        }
    }

    // These flags act only for routed responses; the error answers built above leave them false.
    if (response.closeWithoutAnswer) {
        Close(c);
        return;
    }
    if (response.neverAnswer) {
        // Busy with no timer running: Process ignores the connection for good, and any later
        // requests stay in its input.
        c.busy = true;
        return;
    }

    // HTTP/1.1 keeps the connection unless "close" is given; HTTP/1.0 closes it unless
    // "keep-alive" is asked for.
    bool keepAlive = request.version == "HTTP/1.1" ? !HasToken(request.Header("connection"), "close")
                                                   : HasToken(request.Header("connection"), "keep-alive");
    // Proxy-Connection can only turn keep-alive off, never on.
    if (mode == Mode::Proxy && request.headers.contains("proxy-connection"))
        keepAlive = keepAlive && !HasToken(request.Header("proxy-connection"), "close");

    bool customLength = false;
    bool customConnection = false;
    // A route's own Content-Length or Connection header replaces the generated one, and a
    // Connection header naming close also ends the connection after the body.
    for (const auto& header : std::as_const(response.headers)) {
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            customLength = true;
        if (header.first.compare("Connection", Qt::CaseInsensitive) == 0) {
            customConnection = true;
            if (HasToken(header.second, "close"))
                keepAlive = false;
        }
    }
    const bool noBodyStatus
        = response.status == 204 || response.status == 304 || (response.status >= 100 && response.status < 200);
    const bool sendBody = !noBodyStatus && request.method != "HEAD";
    const bool withLength = response.sendContentLength && !noBodyStatus;
    // Without a length the body ends only with the connection, e.g. a 200 with sendContentLength
    // false gets "Connection: close" and is closed after the body.
    if (!withLength && !noBodyStatus)
        keepAlive = false;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + (response.reason.isEmpty() ? ReasonFor(response.status) : response.reason) + "\r\n";
    for (const auto& header : std::as_const(response.headers))
        head += header.first + ": " + header.second + "\r\n";
    if (withLength && !customLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!customConnection)
        head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";

    // A HEAD answer keeps the Content-Length of the body it does not receive.
    const QByteArray body = sendBody ? response.body : QByteArray();
    // Stays busy with no timer, so the client gets a partial body and then silence;
    // stallAfterBytes 0 sends headers only.
    if (response.stallAfterBytes >= 0) {
        c.socket->write(head + body.left(response.stallAfterBytes));
        c.busy = true;
        return;
    }
    c.closeAfterBody = !keepAlive;
    // Pacing applies only to a body longer than one piece: 10 bytes with chunkSize 4 and a delay
    // of 50 go out as 4 now, 4 after 50 ms and 2 after another 50 ms.
    if (response.chunkSize > 0 && body.size() > response.chunkSize) {
        c.socket->write(head);
        c.body = body;
        c.chunkSize = response.chunkSize;
        c.busy = true;
        // A negative delay is clamped to 0, so the next piece goes on a later event loop pass.
        c.timer->setInterval(qMax(0, response.chunkDelayMs));
        SendChunk(c.id);
        return;
    }
    c.socket->write(head + body);
    FinishAnswer(c);
}

// Called directly for the first piece and by the timer for each later one; returns when the
// connection is gone or nothing is pending.
void HttpTestServer::Private::SendChunk(quint64 id)
{
    Connection* c = Find(id);
    if (!c || !c->busy)
        return;
    c->socket->write(c->body.left(c->chunkSize));
    // qMin keeps the removal inside the body for a short last piece.
    c->body.remove(0, qMin<qsizetype>(c->chunkSize, c->body.size()));
    if (!c->body.isEmpty()) {
        c->timer->start();
        return;
    }
    c->busy = false;
    FinishAnswer(*c);
    // Requests that came in meanwhile on this connection.
    Process(id);
}

// Ends one answer: the connection is either free for its next request or closed.
void HttpTestServer::Private::FinishAnswer(Connection& c)
{
    c.busy = false;
    if (c.closeAfterBody)
        Close(c);
}

// `closing` makes Process ignore further input; stopping the timer halts any paced body.
void HttpTestServer::Private::Close(Connection& c)
{
    // disconnectFromHost writes what is buffered first; "disconnected" then
    // removes the connection.
    c.closing = true;
    c.timer->stop();
    c.socket->disconnectFromHost();
}

HttpTestServer::HttpTestServer(Mode mode, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // `q` must be set before any newConnection can reach Accept, which uses it as the context of
    // its connections.
    d->q = this;
    d->mode = mode;
    d->server = new QTcpServer(this);
    connect(d->server, &QTcpServer::newConnection, this, [this] { d->Accept(); });
}

HttpTestServer::~HttpTestServer()
{
    // Nothing may call back into `d` from here on: cut the signals first,
    // then close the sockets (which still belong to the QTcpServer).
    d->server->disconnect(this);
    // Swapping the map out empties `d->connections` first, so anything reaching Find during
    // teardown gets null.
    std::map<quint64, Private::Connection> connections;
    connections.swap(d->connections);
    for (auto& entry : connections) {
        QTcpSocket* socket = entry.second.socket;
        QObject::disconnect(socket, nullptr, this, nullptr);
        QObject::disconnect(entry.second.timer, nullptr, this, nullptr);
        entry.second.timer->stop();
        // abort discards unsent output and closes at once; the socket is deleted here along with
        // its child timer.
        socket->abort();
        delete socket;
    }
    d->server->close();
    delete d->server;
    d->server = nullptr;
}

bool HttpTestServer::Listen()
{
    // A second call keeps the current port; port 0 lets the system pick a free one.
    return d->server->isListening() || d->server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestServer::Port() const
{
    return d->server->serverPort();
}

QUrl HttpTestServer::BaseUrl() const
{
    // Port is 0 until Listen has succeeded.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Port()));
}

void HttpTestServer::Route(const QByteArray& path, const Response& response)
{
    d->routes.insert(path, response);
}

void HttpTestServer::RequireProxyAuth(const QByteArray& user, const QByteArray& password)
{
    d->requireAuth = true;
    // Stored as the Base64 of "user:password", e.g. "u" and "p" give "dTpw".
    d->expectedAuth = (user + ':' + password).toBase64();
}

int HttpTestServer::ConnectionsAccepted() const
{
    return d->accepted;
}

int HttpTestServer::ConnectionsOpen() const
{
    // A closing socket still counts until its disconnected signal has dropped it.
    return int(d->connections.size());
}
