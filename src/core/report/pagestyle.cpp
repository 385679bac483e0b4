#include "core/report/pagestyle.h"

#include "core/base/textutil.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"

#include <cctype>

namespace {

QString DefaultText(const char* key)
{
    for (const PrefDefault& d : PreferenceDefaults) {
        if (qstrcmp(d.key, key) == 0)
            return QString::fromLatin1(d.text);
    }
    return QString();
}

bool IsColour(const QString& value)
{
    if (value.size() != 6)
        return false;
    for (const QChar c : value) {
        if (!isxdigit(c.unicode() < 0x80 ? c.unicode() : 0))
            return false;
    }
    return true;
}

bool IsAlignment(const QString& value)
{
    for (const char16_t* allowed : { u"left", u"center", u"right", u"justify" }) {
        if (Text::EqualsCI(QStringView(value), QStringView(allowed)))
            return true;
    }
    return false;
}

// The preference's value when it is one the page can use, else its default:
// the file is plain text anybody may have edited, and its values go into
// the page's attributes and style.
QString Checked(const char* key, bool (*valid)(const QString&))
{
    const QString value = Settings_Get_String(0, QString::fromLatin1(key));
    return valid(value) ? value : DefaultText(key);
}

} // namespace

PageStyle PageStyle::FromPreferences()
{
    return PageStyle { Checked(PrefKey::Align, IsAlignment), Checked(PrefKey::ColorBackground, IsColour),
        Checked(PrefKey::ColorText, IsColour), QLocale() };
}
