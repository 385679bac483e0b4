#include "core/base/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

QString Tr(const char* context, const Text& text)
{
    return QCoreApplication::translate(context, text.source, text.key);
}

QString RequestedLanguage()
{
    QString locale;
    const QString language = qEnvironmentVariable("LANGUAGE").section(QLatin1Char(':'), 0, 0);
    if (!language.isEmpty()) {
        locale = language;
    } else {
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
            locale = qEnvironmentVariable(name);
            if (!locale.isEmpty())
                break;
        }
    }
    // "de_AT.UTF-8@euro" -> "de"
    const QString part = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString lang = part.section(QLatin1Char('_'), 0, 0).toLower();
    if (lang == QLatin1String("c") || lang == QLatin1String("posix"))
        return QString();
    return lang;
}

QString Install(QCoreApplication* application, bool qtToo)
{
    const QString lang = RequestedLanguage();
    if (lang.isEmpty() || lang == QLatin1String("en"))
        return QString();
    auto* own = new QTranslator(application);
    if (!own->load(QStringLiteral(":/i18n/lorvanik_") + lang)) {
        delete own;
        return QString();
    }
    QCoreApplication::installTranslator(own);
    if (qtToo) {
        auto* qt = new QTranslator(application);
        if (qt->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
    }
    return lang;
}

} // namespace Translations
