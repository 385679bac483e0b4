/*
 * Wraps one HttpFetch for update checks. Check fetches the descriptor through the given proxy, and
 * PageReceived or Failed turns the fetch's outcome into an UpdateOutcome that Finish stamps with
 * the route and emits. checking_ is set by Check and cleared only in Finish.
 */
#include "gui/update/updatechecker.h"

#include "gui/update/httpfetch.h"

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent)
    , fetch_(new HttpFetch(this))
    , server_(bwUpdate::DefaultServer())
{
    fetch_->setObjectName(QStringLiteral("UpdateSocket"));
    fetch_->SetBodyLimit(DescriptorLimit);
    fetch_->SetTotalLimited(true);
    connect(fetch_, &HttpFetch::PageReceived, this, &UpdateChecker::PageReceived);
    connect(fetch_, &HttpFetch::Error, this, &UpdateChecker::Failed);
}

void UpdateChecker::SetServer(const QUrl& server)
{
    server_ = server;
}

bool UpdateChecker::Check(const ProxySettings& proxy)
{
    // Skip the check if we are already performing one.
    if (checking_)
        return false;
    checking_ = true;
    route_ = bwUpdate::Route { server_, proxy };
    fetch_->SetRoute(proxy);
    fetch_->SetUserAgent(bwUpdate::UserAgent());
    fetch_->Get(bwUpdate::DescriptorURL(server_));
    return true;
}

void UpdateChecker::PageReceived(int status, const QByteArray& body)
{
    UpdateOutcome outcome;
    outcome.Code = status;
    if (status == 200) {
        last_ = bwUpdate::ReadDescriptor(body, last_);
        outcome.Descriptor = last_;
        // The fetch has already finished here, so Abort only bumps its request number and emits
        // nothing.
        fetch_->Abort();
    }
    Finish(outcome);
}

void UpdateChecker::Failed(int code)
{
    UpdateOutcome outcome;
    outcome.Code = code;
    Finish(outcome);
}

void UpdateChecker::Finish(UpdateOutcome outcome)
{
    // Cleared before emitting, so a listener may start the next check from Finished.
    checking_ = false;
    outcome.Route = route_;
    emit Finished(outcome);
}
