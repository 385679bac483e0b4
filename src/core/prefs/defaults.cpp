#include "core/prefs/defaults.h"

#include "core/prefs/settings.h"

#include <QString>

namespace {

constexpr PrefDefault TextDefault(const char* key, const char* value)
{
    return PrefDefault { key, PrefDefault::Kind::Text, value, false };
}

constexpr PrefDefault FlagDefault(const char* key, bool value)
{
    return PrefDefault { key, PrefDefault::Kind::Flag, nullptr, value };
}

} // namespace

const std::array<PrefDefault, 19> PreferenceDefaults = {
    TextDefault(PrefKey::Language, "English"),
    TextDefault(PrefKey::Align, "center"),
    FlagDefault(PrefKey::GPXAutoImport, false),
    TextDefault(PrefKey::ColorBackground, "e0ffe0"),
    TextDefault(PrefKey::ColorTitle, "606090"),
    TextDefault(PrefKey::ColorEntry, "d0d0e0"),
    TextDefault(PrefKey::ColorText, "000000"),
    FlagDefault(PrefKey::UpdateCheck, false),
    TextDefault(PrefKey::InitialDirGPX, ""),
    TextDefault(PrefKey::InitialFileGPX, ""),
    TextDefault(PrefKey::InitialDirHTML, ""),
    TextDefault(PrefKey::UpdateLastCheck, "2000-01-01"),
    TextDefault(PrefKey::UpdateInterval, "Weekly"),
    FlagDefault(PrefKey::ProxyEnabled, false),
    TextDefault(PrefKey::ProxyURL, "127.0.0.1"),
    TextDefault(PrefKey::ProxyPort, "8080"),
    FlagDefault(PrefKey::ProxyAuthentification, false),
    TextDefault(PrefKey::ProxyUsername, ""),
    TextDefault(PrefKey::ProxyPassword, ""),
};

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
