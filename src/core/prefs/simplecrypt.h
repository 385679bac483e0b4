#pragma once

#include <QString>

namespace Tools {

// Reversible scrambling of the proxy password kept in the preference file.
// A text that starts with the lead marker is unscrambled, any other text is
// scrambled; the empty text stays empty.
QString SimpleCrypt(const QString& text);

// True when `text` starts with the lead marker, that is, when SimpleCrypt
// would unscramble it.
bool IsScrambled(const QString& text);

} // namespace Tools
