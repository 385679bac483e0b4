#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The menu bar: File (the two imports, Quit, Open Recent), Edit (the editing commands of
// the focused text field), Statistics (the challenges window, the statistics
// page again) and Help (About). Items carry the names the rest
// of the program looks them up by. The program has one set of commands:
// the menu bar of another window is made with the main window's items.
class MnuMain : public QMenuBar {
    Q_OBJECT

public:
    // `actionsOf`: the menu bar whose items this one shows too.
    explicit MnuMain(QWidget* parent = nullptr, const MnuMain* actionsOf = nullptr);

    QMenu* FileMenu;
    QAction* AppMnuGenerateStats;
    QAction* AppMnuAddStats;
    QAction* UntitledSeparator;
    QAction* FileQuit;
    // After the items of old: the pocket queries imported last.
    QMenu* MnuOpenRecent;
    QAction* FileOpenRecent;

    QMenu* EditMenu;
    QAction* EditUndo;
    QAction* UntitledMenu1;
    QAction* EditCut;
    QAction* EditCopy;
    QAction* EditPaste;
    QAction* EditClear;
    QAction* UntitledMenu0;
    QAction* EditSelectAll;

    QMenu* StatisticsMenu;
    QAction* MnuChallenges;
    QAction* MnuShowStatistics;

    QMenu* HelpMenu;
    QAction* MnuAbout;

    enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

    // Whether `widget` (a text field or text view) can carry out `command`
    // now, and carrying it out.
    static bool CanEdit(QWidget* widget, EditCommand command);
    static void Edit(QWidget* widget, EditCommand command);

private:
    void CreateActions();
    void ShareActions(const MnuMain& other);
    QAction* AddEditItem(const char* name, const QString& text, const QKeySequence& shortcut, EditCommand command);
    void Event_EnableMenuItems();
};
