#pragma once

#include <array>

// Preference keys of section 0 and their defaults, in the order the defaults
// step sets them.
namespace PrefKey {
inline constexpr char Language[] = "Language";
inline constexpr char Align[] = "Align";
inline constexpr char GPXAutoImport[] = "GPXAutoImport";
inline constexpr char ColorBackground[] = "ColorBackground";
inline constexpr char ColorTitle[] = "ColorTitle";
inline constexpr char ColorEntry[] = "ColorEntry";
inline constexpr char ColorText[] = "ColorText";
inline constexpr char UpdateCheck[] = "UpdateCheck";
inline constexpr char InitialDirGPX[] = "InitialDirGPX";
inline constexpr char InitialFileGPX[] = "InitialFileGPX";
inline constexpr char InitialDirHTML[] = "InitialDirHTML";
inline constexpr char UpdateLastCheck[] = "UpdateLastCheck";
inline constexpr char UpdateInterval[] = "UpdateInterval";
inline constexpr char ProxyEnabled[] = "ProxyEnabled";
inline constexpr char ProxyURL[] = "ProxyURL";
inline constexpr char ProxyPort[] = "ProxyPort";
inline constexpr char ProxyAuthentification[] = "ProxyAuthentification";
inline constexpr char ProxyUsername[] = "ProxyUsername";
inline constexpr char ProxyPassword[] = "ProxyPassword";
} // namespace PrefKey

struct PrefDefault {
    enum class Kind { Text, Flag };
    const char* key;
    Kind kind;
    const char* text; // for Kind::Text
    bool flag; // for Kind::Flag
};

extern const std::array<PrefDefault, 19> PreferenceDefaults;

// Creates the store of section 0 and sets the 19 defaults.
void Section_Init();
