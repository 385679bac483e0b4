#pragma once

#include "core/prefs/defaults.h"
#include "core/prefs/proxysettings.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

// Typed access to the preferences of section 0: each key of the table reads
// back as its kind. They go through the Settings_* accessors, so a missing
// key reads as the empty text, false or 0.
namespace Prefs {

QString Get(TextKey key);
bool Get(FlagKey key);
qint32 Get(NumberKey key);
// A number's value as it was typed (the port field shows it so).
QString Typed(NumberKey key);

void Set(TextKey key, const QString& value);
void Set(FlagKey key, bool value);
void Set(NumberKey key, const QString& typed);

// The proxy as the preferences hold it: host, port and both switches. The
// credentials are not in it: the user name and clear password belong to
// whoever holds them while the program runs.
ProxySettings StoredProxy();

// The statistics page's alignment and colours as the preferences hold them,
// unchecked (PageStyle checks them).
struct PageValues {
    QString Align;
    QString ColorBackground;
    QString ColorText;
};
PageValues StoredPageValues();

// Tells of every change made through Set, so that an open window follows a
// preference set in another one (the challenges window's grids follow the
// colour-blind check box of the main window).
class Notifier : public QObject {
    Q_OBJECT

signals:
    // `key` as the preference file names it.
    void Changed(const QString& key);

private:
    friend Notifier& Changes();
    Notifier() = default;
};

// The one notifier of the preferences of section 0.
Notifier& Changes();

} // namespace Prefs
