#pragma once

#include "core/update/bwupdate.h"

#include <QObject>
#include <QUrl>

class HttpFetch;

// What one update check came to: the descriptor of an answer with status 200
// (a successful check, whatever it holds), or the cause of a failure.
struct UpdateOutcome {
    // 200 for an answer; otherwise the answer's HTTP status or the socket's
    // error code.
    int Code = 0;
    // The descriptor read from a 200 answer, over the values of earlier ones.
    bwUpdate::Descriptor Descriptor;
    // The way the check went; release notes and download go the same way.
    bwUpdate::Route Route;

    bool Answered() const { return Code == 200; }
    // A 200 answer that announces a build newer than this one.
    bool IsNew() const { return Answered() && Descriptor.Seen && bwUpdate::VersionIsNew(Descriptor); }
};

// The update check as a service: asks the update server for the descriptor
// along the route it is given and reports one outcome per check. It shows
// nothing and records nothing; whoever started it decides what follows.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    // Largest descriptor read; a larger answer ends the check as a failure.
    static constexpr qint64 DescriptorLimit = 1 << 20;

    explicit UpdateChecker(QObject* parent = nullptr);

    // The server asked for the descriptor; our own unless a test points
    // elsewhere.
    void SetServer(const QUrl& server);
    QUrl Server() const { return server_; }

    // Asks the server through `proxy`. While a check runs, a second one is
    // not started (false): the running one's outcome answers both.
    bool Check(const ProxySettings& proxy);
    bool IsChecking() const { return checking_; }

signals:
    void Finished(const UpdateOutcome& outcome);

private:
    void PageReceived(int status, const QByteArray& body);
    void Failed(int code);
    void Finish(UpdateOutcome outcome);

    HttpFetch* fetch_;
    QUrl server_;
    bwUpdate::Route route_;
    // The descriptor read last: a key a later answer leaves out keeps its value.
    bwUpdate::Descriptor last_;
    bool checking_ = false;
};
