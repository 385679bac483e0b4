#include "core/report/pagestyle.h"

#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"

PageStyle PageStyle::FromPreferences()
{
    const auto pref = [](const char* key) { return Settings_Get_String(0, QString::fromLatin1(key)); };
    return PageStyle { pref(PrefKey::Align), pref(PrefKey::ColorBackground), pref(PrefKey::ColorText), QLocale() };
}
