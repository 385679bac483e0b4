/*
 * Holds the statistics page's English phrases in LanguageDict's first table. A query copies one
 * phrase into LanguageBuffer, and its placeholders are then replaced there.
 */
#include "core/report/phrases.h"

#include <stdexcept>

PhraseTable::PhraseTable()
    : LanguageDict(1)
{
}

void PhraseTable::Init_Languages()
{
    QHash<QString, QString> table;
    table.insert(QStringLiteral("HeaderDate"), QStringLiteral("Date of gpx file used: #DATE1#"));
    table.insert(QStringLiteral("Sec35Header"), QStringLiteral("Difficulty / terrain matrix"));
    table.insert(QStringLiteral("Sec35Terrain"), QStringLiteral("Terrain"));
    table.insert(QStringLiteral("Sec35Difficulty"), QStringLiteral("Difficulty"));
    table.insert(QStringLiteral("D/T"), QStringLiteral("D/T"));
    LanguageDict[0] = std::move(table);
}

void PhraseTable::LanguageQuery(const QString& key)
{
    const auto& table = LanguageDict[0];
    const auto it = table.constFind(key);
    // Every caller asks for a key of the table; anything else is a bug.
    if (it == table.constEnd())
        throw std::out_of_range("phrase table has no key " + key.toStdString());
    LanguageBuffer = *it;
}

void PhraseTable::LanguageReplace(const QString& key, const QString& value)
{
    // With key "DATE1", both "#date1#" and "#DATE1#" match, and every occurrence is replaced.
    LanguageBuffer.replace(QLatin1Char('#') + key + QLatin1Char('#'), value, Qt::CaseInsensitive);
}
