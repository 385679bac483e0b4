#include "core/gpx/matrixcore.h"

#include "core/base/appinfo.h"
#include "core/base/textutil.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/htmltext.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <new>

namespace {

// A preference value for an attribute of the page. The preference file is
// plain text anybody may have edited: no value may leave its attribute.
QByteArray Pref(const char* key)
{
    return Html::EscapeAttribute(Settings_Get_String(0, QString::fromLatin1(key)).toUtf8());
}

// The file's date as the user's long date, umlauts as entities. A date that is
// not a calendar date is shown as it stands, marked "(?)".
QString HeaderDateText(const QString& gpxDate)
{
    if (gpxDate.isEmpty())
        return QStringLiteral("unknown date");
    const QDate date = QDate::fromString(gpxDate, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QString::fromUtf8(Html::EscapeAngles(gpxDate.toUtf8())) + QStringLiteral(" (?)");
    return Tools::Conv_StringToHTML(QLocale().toString(date, QLocale::LongFormat));
}

} // namespace

void MatrixCore::Statistic_AddHeader()
{
    Statistic_AddLine("<table width='100%' border='0'><tr><td align='" + Pref(PrefKey::Align) + "'>");
    Statistic_AddLine("<div align='center' style='width:750px;  background: #" + Pref(PrefKey::ColorBackground)
        + "; font-family: Tahoma, Arial, sans-serif; font-size: 13px; color: #" + Pref(PrefKey::ColorText)
        + "; margin: 1px;'>");
    LanguageQuery(QStringLiteral("HeaderDate"));
    LanguageReplace(QStringLiteral("DATE1"), HeaderDateText(GPXDate));
    Statistic_AddLine("<span style='font-size: 11px; font-weight: bold;'>" + LanguageBuffer.toUtf8() + "</span>");
    Statistic_AddLine("<br /><br />");
}

void MatrixCore::Statistic_AddFooter()
{
    GenerationFinish = Clock();
    const qint64 tenths = std::llround((GenerationFinish - GenerationStart) / 100000.0);
    Statistic_AddLine("<span style='font-size: 11px;'>Matrix generated in " + Text::Tenths(tenths)
        + " seconds with <b>Lorvanik V" + QByteArray(AppInfo::ShortVersion) + "</b> by <a href='"
        + QByteArray(AppInfo::MakerHomePage) + "'>Brellwick</a></span>");
    Statistic_AddLine("</div></td></tr></table>");
}

bool MatrixCore::GeneratePage()
{
    StatisticBuffer.clear();
    try {
        Statistic_AddHeader();
        DiffTerrMatrix();
        Statistic_AddFooter();
    } catch (const std::bad_alloc&) {
        StatisticBuffer = QByteArray();
        return false;
    }
    return true;
}
