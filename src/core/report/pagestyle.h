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

    // The style of these values. A colour that is not six hexadecimal digits,
    // or an alignment other than left, center, right or justify, gives way to
    // its preference's default: the values come from a file anybody may have
    // edited, and go into the page's attributes and style.
    static PageStyle FromValues(
        const QString& align, const QString& background, const QString& text, const QLocale& locale = QLocale());

    // FromValues of the values the preferences hold now (Prefs::StoredPageValues),
    // in the user's locale.
    static PageStyle FromPreferences();
};
