/*
 * Turns the ColorBlindPalette preference into a palette Choice.
 */
#include "core/report/palette.h"

#include "core/prefs/prefs.h"

namespace Palette {

Choice FromPreferences()
{
    return Prefs::Get(Prefs::ColorBlindPalette) ? Choice::ColourBlind : Choice::Normal;
}

} // namespace Palette
