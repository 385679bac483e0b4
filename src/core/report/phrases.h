#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The few texts of the statistics page, by key. One table today (English);
// LanguageDict holds one per language.
class PhraseTable {
public:
    PhraseTable();

    std::vector<QHash<QString, QString>> LanguageDict;
    // The text of the last query, with its placeholders replaced.
    QString LanguageBuffer;

    // Fills the table afresh.
    void Init_Languages();
    // Puts the text of `key` into LanguageBuffer; a key the table does not
    // have throws std::out_of_range and keeps the buffer.
    void LanguageQuery(const QString& key);
    // Replaces "#KEY#" in LanguageBuffer (letter case ignored) by `value`.
    void LanguageReplace(const QString& key, const QString& value);
};
