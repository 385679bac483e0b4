/*
 * Fills the section-0 store with the table's 19 defaults, in table order. Flags are written as
 * booleans, while texts and numbers are written as strings, so a number keeps its typed text.
 */
#include "core/prefs/defaults.h"

#include "core/prefs/settings.h"

#include <QString>

void Section_Init()
{
    Settings_NewStore();
    for (const PrefDefault& entry : PreferenceDefaults) {
        const QString key = QString::fromLatin1(entry.key);
        if (entry.kind == PrefDefault::Kind::Flag)
            Settings_Set_Boolean(0, key, entry.flag);
        else
            Settings_Set_String(0, key, QString::fromUtf8(entry.text));
    }
}
