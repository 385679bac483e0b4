#pragma once

#include "core/report/challenges.h"
#include "core/report/gridfacts.h"
#include "core/report/profile.h"
#include "core/report/profilepage.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <array>

class QLabel;
class QScrollArea;

// The profile page of the challenges window: the figures a reader looks for
// first (finds, the latest milestone, the longest streak, the best day, the
// grids' shares, the countries) on top, then the milestones and records and
// the counts per year, month, weekday, type, country, state, size and owner.
// The same figures as the profile page for geocaching.com
// (core/report/profilepage.h), laid out for the screen.
class ProfileView : public QWidget {
    Q_OBJECT

public:
    explicit ProfileView(QWidget* parent = nullptr);

    // The big figures at the top (SttProfileFinds, …) and the line under each.
    std::array<QLabel*, ProfilePage::FigureCount> SttFigures;
    std::array<QLabel*, ProfilePage::FigureCount> SttFigureDetails;
    QLabel* SttMilestones;
    QLabel* SttRecords;
    // The counts, one label each (SttProfileYears, …).
    std::array<QLabel*, ProfilePage::ListCount> SttLists;

    void Show(const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile);

    // The page's content at its natural size, whatever part the window shows.
    QImage Picture() const;
    // The same as an SVG picture.
    QByteArray SvgPicture() const;

private:
    QScrollArea* area_ = nullptr;
    QWidget* content_ = nullptr;
    std::array<QLabel*, ProfilePage::ListCount> listTitles_ {};
};
