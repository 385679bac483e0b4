#pragma once

#include "core/prefs/proxysettings.h"

#include <QByteArray>
#include <QObject>

class QWidget;

// The update check as the program starts it: each check is handed the way
// its requests travel, and what comes of it is reported, not recorded here.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    explicit UpdateChecker(QObject* parent = nullptr);

    // Starts a check along `route`: the check window (reused when open, with
    // the route it has), as a sheet of `parent` or on its own, sends its
    // request shortly after.
    void UpdateCheck(QWidget* parent, const ProxySettings& route);

signals:
    // The server answered with status 200: a successful check.
    void Answered();
    // The check window closed itself, after an answer or a failure alike.
    void Ended();
};

namespace bwUpdate {

// A check was answered with status 200: reads the descriptor and, when it
// announces a newer build, shows the update window, whose release notes and
// download travel along `route`.
void UpdateVerify(const QByteArray& descriptor, const ProxySettings& route);

} // namespace bwUpdate
