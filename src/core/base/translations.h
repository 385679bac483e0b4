#pragma once

#include <QString>

class QCoreApplication;

// The program speaks the user's language where it has a translation, English
// otherwise. Translations are built into the program; Qt's own (the texts of
// its dialogs and buttons) come from the system's Qt translations when they
// are installed.
namespace Translations {

// A text the user sees, named as the program names it: `source` is the
// English text, `key` the name it is looked up under within its context
// ("LocErrorOpenGPX" of "WndMatrix"). Written with QT_TRANSLATE_NOOP3, so
// that lupdate finds it:
//   constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndUpdateCheck", "Updater", "LocTitle");
struct Text {
    const char* source;
    const char* key;
};

// `text` in the user's language.
QString Tr(const char* context, const Text& text);

// The language the environment asks for: the first entry of LANGUAGE, else
// LC_ALL, LC_MESSAGES or LANG, the first of them that is set; its language
// part ("de" of "de_AT.UTF-8"). Empty for the C and POSIX locales and when
// none is set.
QString RequestedLanguage();

// Installs the program's translation for the requested language and, with
// `qtToo`, Qt's own; gives the language installed, or an empty text when the
// program speaks English.
QString Install(QCoreApplication* application, bool qtToo);

} // namespace Translations
