#pragma once

#include <array>

// Preference keys of section 0, as the preference file names them.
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
// Keys added later, written after the 19 above.
inline constexpr char ChallengesHome[] = "ChallengesHome";
inline constexpr char ChallengesFillFiles[] = "ChallengesFillFiles";
inline constexpr char ChallengesPerCell[] = "ChallengesPerCell";
inline constexpr char ChallengesFill[] = "ChallengesFill";
inline constexpr char InitialDirFill[] = "InitialDirFill";
inline constexpr char RecentGPX[] = "RecentGPX";
inline constexpr char ColorBlindPalette[] = "ColorBlindPalette";
inline constexpr char MapTileServer[] = "MapTileServer";
inline constexpr char MapTileCacheMB[] = "MapTileCacheMB";
} // namespace PrefKey

// Each key with the kind of its value and its default. The kind says how the
// value is read back: Prefs::Get gives a text, a flag or a number accordingly
// (see core/prefs/prefs.h).
namespace Prefs {

// Text as typed.
struct TextKey {
    const char* key;
    const char* fallback;
};
// "YES" or "NO".
struct FlagKey {
    const char* key;
    bool fallback;
};
// Kept as the text typed, read as the whole number at its start.
struct NumberKey {
    const char* key;
    const char* fallback;
};

inline constexpr TextKey Language { PrefKey::Language, "English" };
inline constexpr TextKey Align { PrefKey::Align, "center" };
inline constexpr FlagKey GPXAutoImport { PrefKey::GPXAutoImport, false };
inline constexpr TextKey ColorBackground { PrefKey::ColorBackground, "e0ffe0" };
inline constexpr TextKey ColorTitle { PrefKey::ColorTitle, "606090" };
inline constexpr TextKey ColorEntry { PrefKey::ColorEntry, "d0d0e0" };
inline constexpr TextKey ColorText { PrefKey::ColorText, "000000" };
inline constexpr FlagKey UpdateCheck { PrefKey::UpdateCheck, false };
inline constexpr TextKey InitialDirGPX { PrefKey::InitialDirGPX, "" };
inline constexpr TextKey InitialFileGPX { PrefKey::InitialFileGPX, "" };
inline constexpr TextKey InitialDirHTML { PrefKey::InitialDirHTML, "" };
inline constexpr TextKey UpdateLastCheck { PrefKey::UpdateLastCheck, "2000-01-01" };
inline constexpr TextKey UpdateInterval { PrefKey::UpdateInterval, "Weekly" };
inline constexpr FlagKey ProxyEnabled { PrefKey::ProxyEnabled, false };
inline constexpr TextKey ProxyURL { PrefKey::ProxyURL, "127.0.0.1" };
inline constexpr NumberKey ProxyPort { PrefKey::ProxyPort, "8080" };
inline constexpr FlagKey ProxyAuthentification { PrefKey::ProxyAuthentification, false };
inline constexpr TextKey ProxyUsername { PrefKey::ProxyUsername, "" };
// Scrambled (Tools::ScramblePassword); the clear password is never stored.
inline constexpr TextKey ProxyPassword { PrefKey::ProxyPassword, "" };

// Keys added later. The defaults step does not set them, so a file without
// them reads as before and lists the 19 keys alone; each is written once the
// user has something to keep, and a missing one reads as the empty text or 0.
//
// The home of the gap fillers as the user typed it; empty: the default home.
inline constexpr TextKey ChallengesHome { PrefKey::ChallengesHome, "" };
// The pocket queries of the gap fillers, absolute paths, one per line.
inline constexpr TextKey ChallengesFillFiles { PrefKey::ChallengesFillFiles, "" };
// Gap fillers per cell, 1 to 50; anything else reads as 3.
inline constexpr NumberKey ChallengesPerCell { PrefKey::ChallengesPerCell, "3" };
// What the gap fillers fill: "Combinations" or "Months".
inline constexpr TextKey ChallengesFill { PrefKey::ChallengesFill, "Combinations" };
// Absolute path of the folder of the gap fillers' file chosen last; where
// their dialog opens (the home folder when empty).
inline constexpr TextKey InitialDirFill { PrefKey::InitialDirFill, "" };
// The pocket queries imported last, newest first, at most 5: absolute paths,
// one per line (File > Open Recent).
inline constexpr TextKey RecentGPX { PrefKey::RecentGPX, "" };
// The grids of the challenges window and the SVG pictures (the window's and
// the exporter's) in colours told apart without red/green vision.
inline constexpr FlagKey ColorBlindPalette { PrefKey::ColorBlindPalette, false };
// Address of the map's raster tiles, {z}, {x} and {y} standing for the zoom
// and the tile's column and row; empty: this default.
inline constexpr TextKey MapTileServer { PrefKey::MapTileServer, "https://tile.openstreetmap.org/{z}/{x}/{y}.png" };
// Megabytes the map's tiles may take on disk, 1 to 100000; anything else reads as 200.
inline constexpr NumberKey MapTileCacheMB { PrefKey::MapTileCacheMB, "200" };

} // namespace Prefs

// One row of the table of keys.
struct PrefDefault {
    enum class Kind { Text, Flag, Number };
    const char* key;
    Kind kind;
    const char* text; // for Kind::Text and Kind::Number
    bool flag; // for Kind::Flag

    constexpr PrefDefault(Prefs::TextKey k)
        : key(k.key)
        , kind(Kind::Text)
        , text(k.fallback)
        , flag(false)
    {
    }
    constexpr PrefDefault(Prefs::FlagKey k)
        : key(k.key)
        , kind(Kind::Flag)
        , text(nullptr)
        , flag(k.fallback)
    {
    }
    constexpr PrefDefault(Prefs::NumberKey k)
        : key(k.key)
        , kind(Kind::Number)
        , text(k.fallback)
        , flag(false)
    {
    }
};

// Every key, in the order the defaults step sets them (the file lists them so).
inline constexpr std::array<PrefDefault, 19> PreferenceDefaults = {
    Prefs::Language,
    Prefs::Align,
    Prefs::GPXAutoImport,
    Prefs::ColorBackground,
    Prefs::ColorTitle,
    Prefs::ColorEntry,
    Prefs::ColorText,
    Prefs::UpdateCheck,
    Prefs::InitialDirGPX,
    Prefs::InitialFileGPX,
    Prefs::InitialDirHTML,
    Prefs::UpdateLastCheck,
    Prefs::UpdateInterval,
    Prefs::ProxyEnabled,
    Prefs::ProxyURL,
    Prefs::ProxyPort,
    Prefs::ProxyAuthentification,
    Prefs::ProxyUsername,
    Prefs::ProxyPassword,
};

// Creates the store of section 0 and sets the 19 defaults.
void Section_Init();
