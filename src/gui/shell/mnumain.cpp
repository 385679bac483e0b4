/*
 * Builds the program's menu bar from one set of QActions. The first bar creates them, owned by
 * itself; a bar made with `actionsOf` borrows the same pointers, so an item switched on or off
 * changes in every bar that shows it. The Edit items act on whichever widget has focus, through
 * CanEdit and Edit, which only know QLineEdit and QTextEdit (and their subclasses, such as
 * QTextBrowser). Each Edit menu works out which of its items are on just before it opens.
 */
#include "gui/shell/mnumain.h"

#include "core/base/translations.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// Texts shared by the program's windows.
constexpr Translations::Text MnuFile = QT_TRANSLATE_NOOP3("App", "File", "MnuFile");
constexpr Translations::Text MnuEdit = QT_TRANSLATE_NOOP3("App", "Edit", "MnuEdit");
constexpr Translations::Text MnuStatistics = QT_TRANSLATE_NOOP3("App", "Statistics", "MnuStatistics");
constexpr Translations::Text MnuHelp = QT_TRANSLATE_NOOP3("App", "Help", "MnuHelp");
constexpr Translations::Text FileQuit = QT_TRANSLATE_NOOP3("App", "Quit", "FileQuit");
constexpr Translations::Text EditUndo = QT_TRANSLATE_NOOP3("App", "Undo", "EditUndo");
constexpr Translations::Text EditCut = QT_TRANSLATE_NOOP3("App", "Cut", "EditCut");
constexpr Translations::Text EditCopy = QT_TRANSLATE_NOOP3("App", "Copy", "EditCopy");
constexpr Translations::Text EditPaste = QT_TRANSLATE_NOOP3("App", "Paste", "EditPaste");
constexpr Translations::Text EditClear = QT_TRANSLATE_NOOP3("App", "Delete", "EditClear");
constexpr Translations::Text EditSelectAll = QT_TRANSLATE_NOOP3("App", "Select All", "EditSelectAll");
constexpr Translations::Text LocMnuChallenges = QT_TRANSLATE_NOOP3("App", "Challenges...", "LocMnuChallenges");
constexpr Translations::Text LocMnuShowStatistics
    = QT_TRANSLATE_NOOP3("App", "Show statistics page", "LocMnuShowStatistics");
constexpr Translations::Text LocMnuOpenRecent = QT_TRANSLATE_NOOP3("App", "Open Recent", "LocMnuOpenRecent");
constexpr Translations::Text LocMnuAbout = QT_TRANSLATE_NOOP3("App", "About Lorvanik...", "LocMnuAbout");

// The constants above are only marked for extraction by QT_TRANSLATE_NOOP3; they are looked up in
// the "App" context here, when the menus are built.
QString Text(const Translations::Text& text)
{
    return Translations::Tr("App", text);
}

// Separators get object names too, so a lookup by name finds them just as it finds the items.
QAction* Separator(QObject* owner, const char* name)
{
    auto* action = new QAction(owner);
    action->setSeparator(true);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The action is a child of `owner` and is deleted with it; the default empty key sequence means no
// shortcut.
QAction* Item(QObject* owner, const char* name, const QString& text, const QKeySequence& shortcut = QKeySequence())
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

// Every action pointer must be filled before the menus below use it. A borrowed action stays a
// child of the bar that created it and is deleted with that bar, not with this one.
MnuMain::MnuMain(QWidget* parent, const MnuMain* actionsOf)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MnuMain"));
    if (actionsOf)
        ShareActions(*actionsOf);
    else
        CreateActions();

    FileMenu = addMenu(Text(MnuFile));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    // FileOpenRecent is the submenu's own menuAction, so adding it here puts the Open Recent
    // submenu into File. A QAction may sit in several menus at once, which is how a second bar
    // shows the same items.
    FileMenu->addActions({ AppMnuGenerateStats, AppMnuAddStats, UntitledSeparator, FileQuit, FileOpenRecent });

    EditMenu = addMenu(Text(MnuEdit));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    EditMenu->addActions(
        { EditUndo, UntitledMenu1, EditCut, EditCopy, EditPaste, EditClear, UntitledMenu0, EditSelectAll });
    // Each bar connects its own Edit menu, but the slot changes the shared actions. Shortcuts do
    // not pass through this check, so an item can be on for a widget that has lost focus since;
    // Edit checks again before it acts.
    connect(EditMenu, &QMenu::aboutToShow, this, &MnuMain::Event_EnableMenuItems);

    StatisticsMenu = addMenu(Text(MnuStatistics));
    StatisticsMenu->setObjectName(QStringLiteral("StatisticsMenu"));
    StatisticsMenu->addActions({ MnuChallenges, MnuShowStatistics });

    HelpMenu = addMenu(Text(MnuHelp));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addAction(MnuAbout);
}

void MnuMain::CreateActions()
{
    // The import items are fixed texts, not translated.
    AppMnuGenerateStats = Item(this, "AppMnuGenerateStats", QStringLiteral("Import new gpx file..."));
    AppMnuAddStats = Item(this, "AppMnuAddStats", QStringLiteral("Add other gpx file..."));
    UntitledSeparator = Separator(this, "UntitledSeparator");
    // The platform's own quit command, with its usual shortcut (Ctrl+Q), in
    // whichever window of the program is in front.
    FileQuit = Item(this, "FileQuit", Text(::FileQuit), QKeySequence(Qt::CTRL | Qt::Key_Q));
    FileQuit->setMenuRole(QAction::QuitRole);
    FileQuit->setShortcutContext(Qt::ApplicationShortcut);
    // Only the submenu is made here; WndMatrix::ShowRecent fills it from the recent list.
    MnuOpenRecent = new QMenu(Text(LocMnuOpenRecent), this);
    MnuOpenRecent->setObjectName(QStringLiteral("MnuOpenRecent"));
    FileOpenRecent = MnuOpenRecent->menuAction();
    FileOpenRecent->setObjectName(QStringLiteral("FileOpenRecent"));
    // Off while nothing was imported.
    FileOpenRecent->setEnabled(false);

    // The standard key sequences follow the platform, so the shortcut for Undo or Cut is whatever
    // that platform uses.
    EditUndo = AddEditItem("EditUndo", Text(::EditUndo), QKeySequence::Undo, EditCommand::Undo);
    UntitledMenu1 = Separator(this, "UntitledMenu1");
    EditCut = AddEditItem("EditCut", Text(::EditCut), QKeySequence::Cut, EditCommand::Cut);
    EditCopy = AddEditItem("EditCopy", Text(::EditCopy), QKeySequence::Copy, EditCommand::Copy);
    EditPaste = AddEditItem("EditPaste", Text(::EditPaste), QKeySequence::Paste, EditCommand::Paste);
    // Delete has no shortcut, so it is reached only through the menu.
    EditClear = AddEditItem("EditClear", Text(::EditClear), QKeySequence(), EditCommand::Clear);
    UntitledMenu0 = Separator(this, "UntitledMenu0");
    EditSelectAll
        = AddEditItem("EditSelectAll", Text(::EditSelectAll), QKeySequence::SelectAll, EditCommand::SelectAll);

    // Ctrl+K opens the challenges from any window of the program, not only from the window whose
    // bar holds the item.
    MnuChallenges = Item(this, "MnuChallenges", Text(LocMnuChallenges), QKeySequence(Qt::CTRL | Qt::Key_K));
    MnuChallenges->setShortcutContext(Qt::ApplicationShortcut);
    // Off until there is a page to show.
    MnuShowStatistics = Item(this, "MnuShowStatistics", Text(LocMnuShowStatistics));
    MnuShowStatistics->setEnabled(false);

    MnuAbout = Item(this, "MnuAbout", Text(LocMnuAbout));
    // AboutRole lets Qt move the item to where the platform keeps About, such as the application
    // menu on macOS.
    MnuAbout->setMenuRole(QAction::AboutRole);
}

// Copies pointers only: nothing is created and ownership does not change. An action added to
// CreateActions must also be copied here, or that member of a second bar is never set.
void MnuMain::ShareActions(const MnuMain& other)
{
    AppMnuGenerateStats = other.AppMnuGenerateStats;
    AppMnuAddStats = other.AppMnuAddStats;
    UntitledSeparator = other.UntitledSeparator;
    FileQuit = other.FileQuit;
    MnuOpenRecent = other.MnuOpenRecent;
    FileOpenRecent = other.FileOpenRecent;
    EditUndo = other.EditUndo;
    UntitledMenu1 = other.UntitledMenu1;
    EditCut = other.EditCut;
    EditCopy = other.EditCopy;
    EditPaste = other.EditPaste;
    EditClear = other.EditClear;
    UntitledMenu0 = other.UntitledMenu0;
    EditSelectAll = other.EditSelectAll;
    MnuChallenges = other.MnuChallenges;
    MnuShowStatistics = other.MnuShowStatistics;
    MnuAbout = other.MnuAbout;
}

QAction* MnuMain::AddEditItem(const char* name, const QString& text, const QKeySequence& shortcut, EditCommand command)
{
    // Each call makes one action owned by this bar and wires it to the command it stands for.
    QAction* action = Item(this, name, text, shortcut);
    // Text fields handle their own shortcuts first; these reach the others.
    action->setShortcutContext(Qt::WindowShortcut);
    // `command` is captured by value; the focus widget is looked up only when the item fires, so
    // the command reaches the field that has focus at that moment.
    connect(action, &QAction::triggered, this, [command] { Edit(QApplication::focusWidget(), command); });
    return action;
}

// Runs just before the Edit menu opens, so its items match the focused widget at that moment.
void MnuMain::Event_EnableMenuItems()
{
    QWidget* focus = QApplication::focusWidget();
    EditUndo->setEnabled(CanEdit(focus, EditCommand::Undo));
    EditCut->setEnabled(CanEdit(focus, EditCommand::Cut));
    EditCopy->setEnabled(CanEdit(focus, EditCommand::Copy));
    EditPaste->setEnabled(CanEdit(focus, EditCommand::Paste));
    EditClear->setEnabled(CanEdit(focus, EditCommand::Clear));
    EditSelectAll->setEnabled(CanEdit(focus, EditCommand::SelectAll));
}

// A null widget or any widget that is neither kind gives false for every command. For example, a
// read-only field with selected text allows Copy and Select All but not Cut, Paste or Clear.
bool MnuMain::CanEdit(QWidget* widget, EditCommand command)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        const bool writable = !line->isReadOnly();
        // A masked field gives nothing away.
        const bool readable = line->echoMode() == QLineEdit::Normal;
        switch (command) {
        case EditCommand::Undo:
            return writable && line->isUndoAvailable();
        case EditCommand::Cut:
            return writable && readable && line->hasSelectedText();
        case EditCommand::Copy:
            return readable && line->hasSelectedText();
        case EditCommand::Paste:
            return writable;
        case EditCommand::Clear:
            return writable && line->hasSelectedText();
        case EditCommand::SelectAll:
            // Select All needs some text, whether or not anything is already selected.
            return !line->text().isEmpty();
        }
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        const bool writable = !text->isReadOnly();
        const bool selection = text->textCursor().hasSelection();
        switch (command) {
        case EditCommand::Undo:
            return writable && text->document()->isUndoAvailable();
        case EditCommand::Cut:
        // Cut and Delete need the same two things: an editable view and a selection.
        case EditCommand::Clear:
            return writable && selection;
        case EditCommand::Copy:
            return selection;
        case EditCommand::Paste:
            // canPaste asks the view whether the clipboard holds something it takes; the QLineEdit
            // branch does not ask this.
            return writable && text->canPaste();
        case EditCommand::SelectAll:
            return !text->document()->isEmpty();
        }
    }
    return false;
}

void MnuMain::Edit(QWidget* widget, EditCommand command)
{
    // Checked again here because the shortcuts can fire while an item's enabled state is left over
    // from the last time the menu opened.
    if (!CanEdit(widget, command))
        return;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        switch (command) {
        case EditCommand::Undo:
            line->undo();
            break;
        case EditCommand::Cut:
            line->cut();
            break;
        case EditCommand::Copy:
            line->copy();
            break;
        case EditCommand::Paste:
            line->paste();
            break;
        case EditCommand::Clear:
            // CanEdit has made sure there is a selection, so del() removes just the selected text.
            line->del();
            break;
        case EditCommand::SelectAll:
            line->selectAll();
            break;
        }
        return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        switch (command) {
        case EditCommand::Undo:
            text->undo();
            break;
        case EditCommand::Cut:
            text->cut();
            break;
        case EditCommand::Copy:
            text->copy();
            break;
        case EditCommand::Paste:
            text->paste();
            break;
        case EditCommand::Clear:
            // QTextEdit has no delete slot. textCursor() returns a copy of the cursor, but that
            // copy works on the same document, so removing through it changes the text.
            text->textCursor().removeSelectedText();
            break;
        case EditCommand::SelectAll:
            text->selectAll();
            break;
        }
    }
}
