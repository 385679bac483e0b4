#pragma once

#include <QString>
#include <QtGlobal>

// The HTTP proxy of the preferences as one value: how the update service's
// requests travel. The password is the clear one, held in memory only.
struct ProxySettings {
    QString host; // host name or address, not a URL
    qint32 port = 0;
    bool enabled = false;
    bool authenticate = false;
    QString user;
    QString password;

    bool operator==(const ProxySettings&) const = default;
};
