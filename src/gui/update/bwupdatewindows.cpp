#include "gui/update/bwupdatewindows.h"

#include "core/update/bwupdate.h"
#include "gui/shell/app.h"
#include "gui/update/wndupdatecheck.h"
#include "gui/update/wndupdateshow.h"

namespace bwUpdate {

void UpdateCheck(QWidget* parent)
{
    WndUpdateCheck* window = WndUpdateCheck::Instance(parent);
    window->show();
    window->raise();
    window->InitUpdateCheck();
}

void UpdateVerify(const QByteArray& descriptor)
{
    // Any answer with status 200 is a successful check, whatever it holds.
    if (App* app = App::Instance())
        app->bwUpdateSuccess(true);
    const bool seen = ReadDescriptor(descriptor);
    if (!seen || !VersionIsNew())
        return;
    WndUpdateShow* window = WndUpdateShow::Instance();
    window->show();
    window->raise();
}

} // namespace bwUpdate
