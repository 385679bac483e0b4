#pragma once

#include <QString>

namespace Tools {

// Reversible scrambling of the proxy password kept in the preference file.
// A text that starts with a lead marker is unscrambled, any other text is
// scrambled; the empty text stays empty. Texts the classic form cannot carry
// (a character too low for its position, e.g. a blank from position 64 on)
// get a wide form with a lead marker of its own, which carries any text.
QString SimpleCrypt(const QString& text);

// True when `text` starts with a lead marker, that is, when SimpleCrypt
// would unscramble it.
bool IsScrambled(const QString& text);

// The stored form of a clear password, whatever its first character.
QString ScramblePassword(const QString& clear);
// The clear password of a stored value; a value typed into the file by hand
// (no lead marker) is the clear password itself.
QString UnscramblePassword(const QString& stored);

} // namespace Tools
