#include "gui/shell/mnumain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

QString Text(const char* source)
{
    return QCoreApplication::translate("App", source);
}

QAction* Separator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

MnuMain::MnuMain(QWidget* parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MnuMain"));

    FileMenu = addMenu(Text("File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    // The import items are fixed texts, not translated.
    AppMnuGenerateStats = FileMenu->addAction(QStringLiteral("Import new gpx file..."));
    AppMnuGenerateStats->setObjectName(QStringLiteral("AppMnuGenerateStats"));
    AppMnuAddStats = FileMenu->addAction(QStringLiteral("Add other gpx file..."));
    AppMnuAddStats->setObjectName(QStringLiteral("AppMnuAddStats"));
    UntitledSeparator = Separator(FileMenu, "UntitledSeparator");
    FileQuit = FileMenu->addAction(Text("Quit"));
    FileQuit->setObjectName(QStringLiteral("FileQuit"));
    FileQuit->setMenuRole(QAction::QuitRole);
    // The platform's own quit command, with its usual shortcut (Ctrl+Q).
    FileQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    EditMenu = addMenu(Text("Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    EditUndo = AddEditItem("EditUndo", Text("Undo"), QKeySequence::Undo, EditCommand::Undo);
    UntitledMenu1 = Separator(EditMenu, "UntitledMenu1");
    EditCut = AddEditItem("EditCut", Text("Cut"), QKeySequence::Cut, EditCommand::Cut);
    EditCopy = AddEditItem("EditCopy", Text("Copy"), QKeySequence::Copy, EditCommand::Copy);
    EditPaste = AddEditItem("EditPaste", Text("Paste"), QKeySequence::Paste, EditCommand::Paste);
    EditClear = AddEditItem("EditClear", Text("Delete"), QKeySequence(), EditCommand::Clear);
    UntitledMenu0 = Separator(EditMenu, "UntitledMenu0");
    EditSelectAll = AddEditItem("EditSelectAll", Text("Select All"), QKeySequence::SelectAll, EditCommand::SelectAll);
    connect(EditMenu, &QMenu::aboutToShow, this, &MnuMain::Event_EnableMenuItems);

    HelpMenu = addMenu(Text("Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    MnuAbout = HelpMenu->addAction(Text("About Lorvanik..."));
    MnuAbout->setObjectName(QStringLiteral("MnuAbout"));
    MnuAbout->setMenuRole(QAction::AboutRole);
}

QAction* MnuMain::AddEditItem(const char* name, const QString& text, const QKeySequence& shortcut, EditCommand command)
{
    QAction* action = EditMenu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // Text fields handle their own shortcuts first; these reach the others.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [command] { Edit(QApplication::focusWidget(), command); });
    return action;
}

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
        case EditCommand::Clear:
            return writable && selection;
        case EditCommand::Copy:
            return selection;
        case EditCommand::Paste:
            return writable && text->canPaste();
        case EditCommand::SelectAll:
            return !text->document()->isEmpty();
        }
    }
    return false;
}

void MnuMain::Edit(QWidget* widget, EditCommand command)
{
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
            text->textCursor().removeSelectedText();
            break;
        case EditCommand::SelectAll:
            text->selectAll();
            break;
        }
    }
}
