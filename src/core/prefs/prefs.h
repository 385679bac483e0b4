#pragma once

#include "core/prefs/defaults.h"
#include "core/prefs/proxysettings.h"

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

} // namespace Prefs
