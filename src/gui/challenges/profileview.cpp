/*
 * Builds the profile page as one content widget of fixed size inside a scroll area: a grid of
 * figure tiles on top, then two columns of sections for the milestones, the records and the bar
 * lists. The constructor calls ProfilePage::Glance and ProfilePage::Lists on empty facts only to
 * get captions and titles. It makes one label per figure and per list, then calls Show once, so
 * the page opens with the texts for no data. Show refills every label, as plain text or as
 * rich-text tables, and fits the content to them. Picture and SvgPicture fit it again and render
 * all of the content, not only the part the scroll area shows.
 */
#include "gui/challenges/profileview.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/report/palette.h"

#include <QBuffer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr Translations::Text LocProfileOfYourFinds
    = QT_TRANSLATE_NOOP3("WndChallenges", "Profile of your finds", "LocProfileOfYourFinds");
constexpr Translations::Text LocNoMilestone = QT_TRANSLATE_NOOP3("WndChallenges",
    "No milestone yet: they are counted from the found dates of a \"My Finds\" pocket query.", "LocNoMilestone");
constexpr Translations::Text LocNothingToCount
    = QT_TRANSLATE_NOOP3("WndChallenges", "Nothing to count yet.", "LocNothingToCount");

// Looks up the text in the WndChallenges context, the same context the QT_TRANSLATE_NOOP3 marks
// above give it.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndChallenges", text);
}

// The names the tests and screen readers know the labels by.
constexpr const char* FigureNames[ProfilePage::FigureCount] = {
    "SttProfileFinds",
    "SttProfileMilestone",
    "SttProfileStreak",
    "SttProfileBestDay",
    "SttProfileCombinations",
    "SttProfileJasmer",
    "SttProfileCalendar",
    "SttProfileCountries",
};
// Paired by index with the i-th entry of ProfilePage::Lists, as FigureNames is with
// ProfilePage::Glance, so both orders must follow ProfilePage's.
constexpr const char* ListNames[ProfilePage::ListCount] = {
    "SttProfileYears",
    "SttProfileMonths",
    "SttProfileWeekdays",
    "SttProfileTypes",
    "SttProfileCountryList",
    "SttProfileStates",
    "SttProfileSizes",
    "SttProfileOwners",
};

// Names beside a bar are cut sooner than elsewhere: the lists stand side by side.
constexpr qsizetype NameLimit = 40;
// Width in pixels of the bar of the largest count in a list; every other bar is scaled to it.
constexpr int LongestBar = 100;

QString Escaped(const QString& text)
{
    // Shortens before escaping, so the cut falls on the raw text and can never split an entity
    // such as &amp;.
    return Text::Shortened(text, NameLimit).toHtmlEscaped();
}

QLabel* Label(const char* name, const QString& accessible)
{
    // An empty name is allowed: the detail labels of the tiles get their name set afterwards.
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(accessible);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* Heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// A heading with its label under it.
QWidget* Section(QLabel* heading, QLabel* body)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addWidget(body);
    // The stretch keeps heading and body at the top when the grid row is taller than this section.
    layout->addStretch(1);
    return box;
}

// Lines of label, bar and count as a rich-text table.
QString BarsText(const ProfilePage::Counts& counts)
{
    // With no lines there is no largest count to scale by, so the page shows a plain sentence
    // instead of an empty table.
    if (counts.lines.empty())
        return Loc(LocNothingToCount).toHtmlEscaped();
    // When every count is 0, largest stays 0 and each length below is 0, so no bar cell is written
    // and no division by zero happens.
    quint64 largest = 0;
    for (const ProfilePage::Line& l : counts.lines)
        largest = std::max(largest, l.count);
    const QString bar = Palette::Name(Palette::TypeBar);
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const ProfilePage::Line& l : counts.lines) {
        // A count of 50 with the largest at 200 gives 50/200*100+0.5 = 25.5, so 25 pixels; a count
        // of 1 with the largest at 1000 rounds to 0 and is raised to 2, while a count of 0 stays 0
        // and gets no bar.
        const int length = largest == 0
            ? 0
            : std::max(l.count > 0 ? 2 : 0, int(double(l.count) / double(largest) * LongestBar + 0.5));
        html += QStringLiteral("<tr><td style=\"padding-right:8px\">%1</td><td>").arg(Escaped(l.label));
        if (length > 0) {
            // The bar is a nested one-cell table of `length` pixels with the bar colour as
            // background; the non-breaking space gives the cell content so it is drawn.
            html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"%1\" "
                                   "style=\"background-color:%2;font-size:7pt\">&#160;</td></tr></table>")
                        .arg(length)
                        .arg(bar);
        }
        // The count is written even when the bar is left out.
        html += QStringLiteral("</td><td align=\"right\" style=\"padding-left:6px\">%1</td></tr>").arg(l.count);
    }
    return html + QStringLiteral("</table>");
}

QString MilestonesText(const Profile::Facts& profile)
{
    // Milestones come only from found dates, so an empty list gets the sentence that says where
    // they come from.
    if (profile.milestones.empty())
        return Loc(LocNoMilestone).toHtmlEscaped();
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const Profile::Milestone& m : profile.milestones) {
        html += QStringLiteral("<tr><td align=\"right\" style=\"padding-right:8px\"><b>#%1</b></td>"
                               "<td style=\"padding-right:8px\">%2</td><td style=\"padding-right:6px\">%3</td>"
                               "<td>%4</td></tr>")
                    .arg(QString::number(m.number), m.date.toString(Qt::ISODate), Escaped(QString::fromUtf8(m.code)),
                        Escaped(m.name));
    }
    return html + QStringLiteral("</table>");
}

QString RecordsText(const std::vector<ProfilePage::Record>& records)
{
    if (records.empty())
        return Loc(LocNothingToCount).toHtmlEscaped();
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const ProfilePage::Record& r : records) {
        QString value = r.value.toHtmlEscaped();
        // A record tied to a cache reads as code, name and value, the first two shortened; without
        // a code only the value is shown. The label is escaped but never shortened.
        if (!r.code.isEmpty()) {
            value = QStringLiteral("%1 %2, %3")
                        .arg(Escaped(QString::fromUtf8(r.code)), Escaped(r.name), r.value.toHtmlEscaped());
        }
        html += QStringLiteral("<tr><td style=\"padding-right:12px\"><b>%1</b></td><td>%2</td></tr>")
                    .arg(r.label.toHtmlEscaped(), value);
    }
    return html + QStringLiteral("</table>");
}

} // namespace

ProfileView::ProfileView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PgProfile"));
    setAccessibleName(Loc(LocProfileOfYourFinds));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("PgProfileContent"));
    auto* page = new QVBoxLayout(content_);
    // A fixed size makes the content take its size hint, so the scroll area scrolls rather than
    // squeezing it, and Picture gets the natural size.
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->setSpacing(14);

    // The figures, two rows of four tiles.
    const std::array<ProfilePage::Shown, ProfilePage::FigureCount> labels
        = ProfilePage::Glance(GridReport::Facts {}, Challenges::Facts {}, Profile::Facts {});
    auto* tiles = new QGridLayout;
    tiles->setSpacing(6);
    for (int i = 0; i < ProfilePage::FigureCount; ++i) {
        auto* tile = new QFrame;
        tile->setFrameShape(QFrame::StyledPanel);
        tile->setAutoFillBackground(true);
        tile->setBackgroundRole(QPalette::Base);
        auto* box = new QVBoxLayout(tile);
        box->setSpacing(1);
        // Plain text, so figure values are shown as written and never read as HTML.
        QLabel* value = Label(FigureNames[i], labels[size_t(i)].label);
        value->setTextFormat(Qt::PlainText);
        QFont big = value->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.8);
        value->setFont(big);
        auto* caption = new QLabel(labels[size_t(i)].label);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        QLabel* detail = Label("", labels[size_t(i)].label);
        detail->setObjectName(QString::fromLatin1(FigureNames[i]) + QStringLiteral("Detail"));
        detail->setTextFormat(Qt::PlainText);
        // The placeholder colour sets the detail line apart from the value above it.
        detail->setForegroundRole(QPalette::PlaceholderText);
        box->addWidget(value);
        box->addWidget(caption);
        box->addWidget(detail);
        tile->setMinimumWidth(170);
        // Four tiles per row: figure 5 goes to row 1, column 1.
        tiles->addWidget(tile, i / 4, i % 4);
        SttFigures[size_t(i)] = value;
        SttFigureDetails[size_t(i)] = detail;
    }
    auto* tilesLine = new QHBoxLayout;
    tilesLine->addLayout(tiles);
    tilesLine->addStretch(1);
    page->addLayout(tilesLine);

    SttMilestones = Label("SttProfileMilestones", ProfilePage::MilestonesTitle());
    SttRecords = Label("SttProfileRecords", ProfilePage::RecordsTitle());
    const std::array<ProfilePage::Counts, ProfilePage::ListCount> titles
        = ProfilePage::Lists(Challenges::Facts {}, Profile::Facts {});
    for (int i = 0; i < ProfilePage::ListCount; ++i) {
        SttLists[size_t(i)] = Label(ListNames[i], titles[size_t(i)].title);
        listTitles_[size_t(i)] = Heading(titles[size_t(i)].title);
    }
    // Two columns: the wide sections on the left, the short lists beside them.
    auto* sections = new QGridLayout;
    sections->setHorizontalSpacing(28);
    sections->setVerticalSpacing(14);
    // Pairs each list's heading with its label by the List value, so the table below can place
    // lists in any order.
    const auto list = [this](ProfilePage::List l) { return Section(listTitles_[size_t(l)], SttLists[size_t(l)]); };
    // Each pair is one grid row: the first widget in the left column, the second in the right.
    const std::pair<QWidget*, QWidget*> rows[] = {
        { Section(Heading(ProfilePage::MilestonesTitle()), SttMilestones), list(ProfilePage::ListYears) },
        { Section(Heading(ProfilePage::RecordsTitle()), SttRecords), list(ProfilePage::ListWeekdays) },
        { list(ProfilePage::ListMonths), list(ProfilePage::ListTypes) },
        { list(ProfilePage::ListStates), list(ProfilePage::ListCountries) },
        { list(ProfilePage::ListOwners), list(ProfilePage::ListSizes) },
    };
    for (int r = 0; r < int(std::size(rows)); ++r) {
        sections->addWidget(rows[r].first, r, 0, Qt::AlignTop | Qt::AlignLeft);
        sections->addWidget(rows[r].second, r, 1, Qt::AlignTop | Qt::AlignLeft);
    }
    auto* sectionsLine = new QHBoxLayout;
    sectionsLine->addLayout(sections);
    sectionsLine->addStretch(1);
    page->addLayout(sectionsLine);

    area_ = new QScrollArea;
    area_->setObjectName(QStringLiteral("ScrProfile"));
    area_->setWidget(content_);
    // Not resizable, so the scroll area never stretches or shrinks the fixed-size content.
    area_->setWidgetResizable(false);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);

    // Gives every label the texts for no data, so nothing stays blank before the first real facts
    // arrive.
    Show(GridReport::Facts {}, Challenges::Facts {}, Profile::Facts {});
}

void ProfileView::Show(
    const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile)
{
    const std::array<ProfilePage::Shown, ProfilePage::FigureCount> shown
        = ProfilePage::Glance(grid, challenges, profile);
    // Glance returns FigureCount entries, the size of both label arrays, so the index stays in
    // range.
    for (size_t i = 0; i < shown.size(); ++i) {
        SttFigures[i]->setText(shown[i].value);
        SttFigureDetails[i]->setText(shown[i].detail);
    }
    SttMilestones->setText(MilestonesText(profile));
    SttRecords->setText(RecordsText(ProfilePage::Records(profile)));
    const std::array<ProfilePage::Counts, ProfilePage::ListCount> lists = ProfilePage::Lists(challenges, profile);
    for (size_t i = 0; i < lists.size(); ++i)
        SttLists[i]->setText(BarsText(lists[i]));
    // Refits the content to the new texts; the fixed size constraint does not follow text changes
    // by itself.
    content_->adjustSize();
}

QImage ProfileView::Picture() const
{
    // Refits first, so the grab has the size of the texts now shown.
    content_->adjustSize();
    return content_->grab().toImage();
}

QByteArray ProfileView::SvgPicture() const
{
    content_->adjustSize();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // Size and view box both equal the content size, so one SVG unit is one pixel of the widget.
    svg.setSize(content_->size());
    svg.setViewBox(QRect(QPoint(0, 0), content_->size()));
    svg.setTitle(Loc(LocProfileOfYourFinds));
    {
        QPainter painter(&svg);
        content_->render(&painter);
    }
    return bytes;
}
