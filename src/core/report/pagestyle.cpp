/*
 * Builds a PageStyle from raw alignment and colour texts. Each value that fails its check is
 * replaced by its preference's fallback, and FromPreferences sends the stored values through the
 * same path.
 */
#include "core/report/pagestyle.h"

#include "core/base/textutil.h"
#include "core/prefs/prefs.h"

#include <cctype>

namespace {

bool IsColour(const QString& value)
{
    // A value must be exactly six characters, so "#FFFFFF" with its hash, or a three-digit short
    // form, is refused.
    if (value.size() != 6)
        return false;
    for (const QChar c : value) {
        // A character outside ASCII is passed as 0, which isxdigit rejects, so the call only sees
        // values in the unsigned char range.
        if (!isxdigit(c.unicode() < 0x80 ? c.unicode() : 0))
            return false;
    }
    return true;
}

bool IsAlignment(const QString& value)
{
    for (const char16_t* allowed : { u"left", u"center", u"right", u"justify" }) {
        // Letter case is ignored and the value is kept as written, so "Center" passes unchanged.
        if (Text::EqualsCI(QStringView(value), QStringView(allowed)))
            return true;
    }
    return false;
}

QString Checked(const QString& value, bool (*valid)(const QString&), Prefs::TextKey key)
{
    return valid(value) ? value : QString::fromLatin1(key.fallback);
}

} // namespace

PageStyle PageStyle::FromValues(
    const QString& align, const QString& background, const QString& text, const QLocale& locale)
{
    return PageStyle { Checked(align, IsAlignment, Prefs::Align), Checked(background, IsColour, Prefs::ColorBackground),
        Checked(text, IsColour, Prefs::ColorText), locale };
}

PageStyle PageStyle::FromPreferences()
{
    const Prefs::PageValues values = Prefs::StoredPageValues();
    return FromValues(values.Align, values.ColorBackground, values.ColorText);
}
