#pragma once

#include "core/report/cellcaches.h"
#include "core/report/challenges.h"
#include "core/report/gridfacts.h"
#include "core/report/profile.h"
#include "gui/common/dialogs.h"
#include "gui/common/onewindow.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CacheList;
class CountGrid;
class GapFillersPage;
class QLabel;
class WndCellCaches;
class QMenuBar;
class ProfileView;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TypeBars;

// The challenges geocachers chase, from the list the main window holds: the
// difficulty/terrain grid with its rounds, the caches that would fill its
// gaps (or the Jasmer grid's), the Jasmer grid, the find calendar, the
// caches per type and the profile of the finds, which it also saves as a
// page for a geocaching.com profile. One window at most; it shows the list
// it is handed and every list handed to it later.
class WndChallenges : public QWidget {
    Q_OBJECT

public:
    static WndChallenges* Instance();
    static WndChallenges* Existing();
    ~WndChallenges() override;

    // The pages, in the order of the tabs.
    enum Page { PageDiffTerr, PageGapFillers, PageJasmer, PageCalendar, PageTypes, PageProfile };

    // What the pages count over: the finds, or every cache.
    QLabel* SttFinds;
    QTabWidget* PnlChallenges;

    CountGrid* GrdDiffTerr;
    QLabel* SttDiffTerr;
    QLabel* SttNeeded;

    GapFillersPage* PgGapFillers;

    CountGrid* GrdJasmer;
    QLabel* SttJasmer;
    CountGrid* GrdCalendar;
    QLabel* SttCalendar;
    TypeBars* GrdTypes;
    QLabel* SttTypes;

    ProfileView* PgProfile;

    QPushButton* BtnSavePicture;
    QPushButton* BtnSaveProfile;
    QPushButton* BtnCopy;
    QPushButton* BtnClose;

    // Shows the list `found` (the caches the user has); the gap fillers page
    // reads it again when the gap fillers change, until the next list is
    // handed over. The list must outlive the window or be replaced first.
    void ShowList(const CacheList& found);

    void BtnSavePicture_Action();
    // Writes the profile page for geocaching.com (core/report/profilepage.h).
    void BtnSaveProfile_Action();
    void BtnCopy_Action();
    void BtnClose_Action();
    // Lists the finds and gap fillers of a cell of the grids (double click or
    // Enter) in WndCell.
    void GrdDiffTerr_Activated(int row, int column);
    void GrdJasmer_Activated(int row, int column);
    // The list of a cell's caches; null until a cell is first opened.
    WndCellCaches* WndCell = nullptr;

    // The facts shown.
    const GridReport::Facts& GridFacts() const { return grid_; }
    const Challenges::Facts& ChallengeFacts() const { return challenges_; }
    // The profile, its farthest find measured from the gap fillers page's home.
    const Profile::Facts& ProfileFacts() const { return profile_; }
    // The text "Copy" puts on the clipboard.
    QString SummaryText() const;

    // Puts the program's menu bar at the top of the window; the window takes
    // it over. Null before one is given.
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class OneWindow<WndChallenges>;
    explicit WndChallenges(QWidget* parent = nullptr);

    QWidget* CreateDiffTerrPage();
    QWidget* CreateJasmerPage();
    QWidget* CreateCalendarPage();
    QWidget* CreateTypesPage();
    void ShowFacts();
    void PageChanged(int page);
    // The profile of the list, its farthest find measured from the gap
    // fillers page's home.
    void SummarizeProfile();
    // Summarizes and shows the profile again when that home has changed
    // since: it is typed on another page.
    void FollowHome();
    // The path the user chose to save to, with `suffix` added to a name typed
    // without one (asking before such a file is replaced); empty: cancelled.
    QString AskSavePath(const Dialogs::FileRequest& request, const QString& suffix);
    void ShowCell(const QString& cell, const std::vector<GridReport::ListedFind>& finds,
        const std::vector<GridReport::Candidate>& fillers, bool fillersKnown);

    QVBoxLayout* layout_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    const CacheList* found_ = nullptr;
    GridReport::Facts grid_;
    Challenges::Facts challenges_;
    Profile::Facts profile_;
    // The home the profile's farthest find was measured from.
    bool profileHasHome_ = false;
    GridReport::Position profileHome_;
};
