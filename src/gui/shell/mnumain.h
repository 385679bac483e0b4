#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The menu bar: File (the two imports, Quit), Edit (the editing commands of
// the focused text field) and Help (About). Items carry the names the rest
// of the program looks them up by.
class MnuMain : public QMenuBar {
    Q_OBJECT

public:
    explicit MnuMain(QWidget* parent = nullptr);

    QMenu* FileMenu;
    QAction* AppMnuGenerateStats;
    QAction* AppMnuAddStats;
    QAction* UntitledSeparator;
    QAction* FileQuit;

    QMenu* EditMenu;
    QAction* EditUndo;
    QAction* UntitledMenu1;
    QAction* EditCut;
    QAction* EditCopy;
    QAction* EditPaste;
    QAction* EditClear;
    QAction* UntitledMenu0;
    QAction* EditSelectAll;

    QMenu* HelpMenu;
    QAction* MnuAbout;

    enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

    // Whether `widget` (a text field or text view) can carry out `command`
    // now, and carrying it out.
    static bool CanEdit(QWidget* widget, EditCommand command);
    static void Edit(QWidget* widget, EditCommand command);

private:
    QAction* AddEditItem(const char* name, const QString& text, const QKeySequence& shortcut, EditCommand command);
    void Event_EnableMenuItems();
};
