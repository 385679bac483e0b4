/*
 * Builds the file-name patterns and dialog filters for the program's file types, and picks the
 * local files out of dropped data. Patterns drops the extension's dot and spells the stem in lower
 * case, upper case and capitalised. DialogFilter and CombinedFilter wrap those patterns in the
 * "Name (patterns)" form that file dialogs take.
 */
#include "gui/common/filetypes.h"

#include <QMimeData>
#include <QUrl>

QString FileType::Patterns() const
{
    // For ".gpx" the stem is "gpx", which gives "*.gpx *.GPX *.Gpx".
    const QString stem = Extension.mid(1);
    QStringList spellings { stem.toLower(), stem.toUpper() };
    if (!stem.isEmpty())
        spellings << stem.left(1).toUpper() + stem.mid(1).toLower();
    // Spellings that coincide are kept once. For example, "7z" comes out twice as "7z" and is
    // listed once.
    spellings.removeDuplicates();
    QStringList patterns;
    for (const QString& s : spellings)
        patterns << QStringLiteral("*.") + s;
    return patterns.join(QLatin1Char(' '));
}

QString FileType::DialogFilter() const
{
    return Name + QStringLiteral(" (") + Patterns() + QLatin1Char(')');
}

namespace myFileType {

const FileType& GPX()
{
    static const FileType type { QStringLiteral("gpx/xml"), QStringLiteral(".gpx") };
    return type;
}

const FileType& HTML()
{
    static const FileType type { QStringLiteral("text/html"), QStringLiteral(".html") };
    return type;
}

const FileType& ZIP()
{
    static const FileType type { QStringLiteral("application/zip"), QStringLiteral(".zip") };
    return type;
}

QString CombinedFilter(const QList<const FileType*>& types)
{
    QStringList names;
    QStringList patterns;
    for (const FileType* type : types) {
        names << type->Name;
        patterns << type->Patterns();
    }
    return names.join(QLatin1Char(';')) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace myFileType

QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // A single non-local URL rejects the whole drop, not just that entry.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}
