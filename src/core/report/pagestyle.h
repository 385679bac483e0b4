#pragma once

#include <QLocale>
#include <QString>

// How the statistics page looks where the user has a say: the preferences'
// alignment and colours, and the locale that writes the file's date.
struct PageStyle {
    QString Align;
    QString ColorBackground;
    QString ColorText;
    QLocale Locale;

    // The values of the preferences now, and the user's locale. A colour that
    // is not six hexadecimal digits, or an alignment other than left, center,
    // right or justify, gives way to its default.
    static PageStyle FromPreferences();
};
