#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every file dialog and message box of the windows goes through here, so that
// tests can stand in for the user: choose a file, cancel, and read the texts.
namespace Dialogs {

struct FileRequest {
    QString Title;
    QString Prompt; // save dialogs: what the user is asked
    QString Directory; // folder the dialog opens in
    QString SuggestedName; // save dialogs: file name filled in
    QStringList Filters; // name filters, e.g. "text/html (*.html)"
    QString DefaultSuffix; // save dialogs: added to a name typed without one
};

enum class Icon { Plain, Caution };

// What a test installs to answer in the user's place.
class Responder {
public:
    virtual ~Responder() = default;
    // The chosen file's path, or an empty text for "cancelled".
    virtual QString OpenFile(QWidget* parent, const FileRequest& request) = 0;
    // The chosen files' paths; empty for "cancelled".
    virtual QStringList OpenFiles(QWidget* parent, const FileRequest& request) = 0;
    virtual QString SaveFile(QWidget* parent, const FileRequest& request) = 0;
    // `informative`: the second line under the text, empty when there is none.
    virtual void Message(QWidget* parent, const QString& text, const QString& informative, Icon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Ask(QWidget* parent, const QString& text, const QString& informative) = 0;
};

QString OpenFile(QWidget* parent, const FileRequest& request);
// An open dialog where one or more files can be chosen.
QStringList OpenFiles(QWidget* parent, const FileRequest& request);
QString SaveFile(QWidget* parent, const FileRequest& request);
// A modal message box with one OK button.
void Message(QWidget* parent, const QString& text, Icon icon = Icon::Plain);
// The same with an informative text under it: why, and what to do.
void Message(QWidget* parent, const QString& text, const QString& informative, Icon icon = Icon::Plain);

// A modal question with Yes and No (the default); true for Yes.
bool Ask(QWidget* parent, const QString& text, const QString& informative);

// Installs `responder` (nullptr: the real dialogs again); returns the one it replaces.
Responder* SetResponder(Responder* responder);

} // namespace Dialogs
