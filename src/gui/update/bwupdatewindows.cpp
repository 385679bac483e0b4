/*
 * Starts an update check by showing the shared check window and passing its Answered and Ended
 * signals on. Reads an answered descriptor and opens the update window only when the descriptor
 * was read and announces a newer build.
 */
#include "gui/update/bwupdatewindows.h"

#include "core/update/bwupdate.h"
#include "gui/update/wndupdatecheck.h"
#include "gui/update/wndupdateshow.h"

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent)
{
}

void UpdateChecker::UpdateCheck(QWidget* parent, const ProxySettings& route)
{
    WndUpdateCheck* window = WndUpdateCheck::Instance(parent, route);
    // UniqueConnection keeps a reused window from being connected twice, which would emit each
    // signal twice per check.
    connect(window, &WndUpdateCheck::Answered, this, &UpdateChecker::Answered, Qt::UniqueConnection);
    connect(window, &WndUpdateCheck::Ended, this, &UpdateChecker::Ended, Qt::UniqueConnection);
    window->show();
    window->raise();
    window->InitUpdateCheck();
}

namespace bwUpdate {

void UpdateVerify(const QByteArray& descriptor, const ProxySettings& route)
{
    const bool seen = ReadDescriptor(descriptor);
    if (!seen || !VersionIsNew())
        return;
    WndUpdateShow* window = WndUpdateShow::Instance(route);
    window->show();
    window->raise();
}

} // namespace bwUpdate
