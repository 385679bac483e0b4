/*
 * Sends every file dialog and message box to the installed Responder when there is one, and
 * otherwise builds and runs the real Qt dialog modally. Current keeps that responder in a
 * function-local static. SetResponder swaps it and returns the one it replaced, so a test can put
 * it back afterwards. The open and save functions share RunFileDialog, which gives the chosen
 * paths, or an empty list on cancel. The single-file callers take its first entry, which is empty
 * when nothing was chosen.
 */
#include "gui/common/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Dialogs {

namespace {

// Returns a reference to a function-local static, so the slot exists from first use and
// SetResponder can assign through it.
Responder*& Current()
{
    static Responder* responder = nullptr;
    return responder;
}

QStringList RunFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode, bool several)
{
    QFileDialog dialog(parent, request.Title, request.Directory);
    dialog.setAcceptMode(mode);
    dialog.setNameFilters(request.Filters);
    // Save dialogs accept a name that does not exist yet. The prompt, default suffix and suggested
    // name are applied only in this mode.
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.Prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, request.Prompt);
        // Qt adds this suffix to a name the user types without one.
        dialog.setDefaultSuffix(request.DefaultSuffix);
        dialog.selectFile(request.SuggestedName);
    } else {
        dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // Cancelling or closing the dialog gives an empty list, which callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

} // namespace

QString OpenFile(QWidget* parent, const FileRequest& request)
{
    if (Current())
        return Current()->OpenFile(parent, request);
    // value(0) gives an empty text when the list is empty, which is the cancelled answer.
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen, false).value(0);
}

QStringList OpenFiles(QWidget* parent, const FileRequest& request)
{
    if (Current())
        return Current()->OpenFiles(parent, request);
    return RunFileDialog(parent, request, QFileDialog::AcceptOpen, true);
}

QString SaveFile(QWidget* parent, const FileRequest& request)
{
    if (Current())
        return Current()->SaveFile(parent, request);
    return RunFileDialog(parent, request, QFileDialog::AcceptSave, false).value(0);
}

void Message(QWidget* parent, const QString& text, Icon icon)
{
    Message(parent, text, QString(), icon);
}

void Message(QWidget* parent, const QString& text, const QString& informative, Icon icon)
{
    if (Current()) {
        Current()->Message(parent, text, informative, icon);
        return;
    }
    // Caution boxes get a warning icon and no title. Plain boxes carry the application's display
    // name as their title.
    QMessageBox box(icon == Icon::Caution ? QMessageBox::Warning : QMessageBox::Information,
        icon == Icon::Caution ? QString() : QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    if (!informative.isEmpty()) {
        // Plain text is forced only when there is an informative text. A lone text keeps
        // QMessageBox's automatic format detection.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(informative);
    }
    box.exec();
}

bool Ask(QWidget* parent, const QString& text, const QString& informative)
{
    if (Current())
        return Current()->Ask(parent, text, informative);
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
        QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so Enter declines. Only an explicit Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    return box.exec() == QMessageBox::Yes;
}

Responder* SetResponder(Responder* responder)
{
    // The previous responder is handed back so the caller can restore it. Passing null brings back
    // the real dialogs.
    Responder* previous = Current();
    Current() = responder;
    return previous;
}

} // namespace Dialogs
