#pragma once

#include <QLocale>
#include <QString>

// How the statistics page looks where the user has a say: the preferences'
// alignment and colours as they stand in the preference file (the writer
// escapes them), and the locale that writes the file's date.
struct PageStyle {
    QString Align;
    QString ColorBackground;
    QString ColorText;
    QLocale Locale;

    // The values of the preferences now, and the user's locale.
    static PageStyle FromPreferences();
};
