#pragma once

#include "gui/common/dialogs.h"
#include "gui/shell/app.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QLabel;
class WndMatrix;

namespace ShellTest {

using Cache = TestSupport::PqCache;

// Stands in for the user at every dialog: answers file dialogs from a queue
// (an empty answer cancels) and notes every request and message.
class FakeDialogs : public Dialogs::Responder {
public:
    FakeDialogs();
    ~FakeDialogs() override;

    QStringList openAnswers;
    QStringList saveAnswers;
    // Answers of the dialogs where several files can be chosen.
    QList<QStringList> openManyAnswers;
    QList<Dialogs::FileRequest> openRequests;
    QList<Dialogs::FileRequest> saveRequests;

    struct Shown {
        QString text;
        QString informative;
        Dialogs::Icon icon;
        bool sheetShown; // the progress sheet was on screen at that moment
        bool mainWindowExists;
    };
    QList<Shown> messages;
    QStringList MessageTexts() const;
    // Answers of the questions (none left: No), and the questions asked.
    QList<bool> askAnswers;
    QStringList questions;

    // Runs while a message is shown.
    std::function<void(const QString&)> onMessage;

    QString OpenFile(QWidget* parent, const Dialogs::FileRequest& request) override;
    QStringList OpenFiles(QWidget* parent, const Dialogs::FileRequest& request) override;
    QString SaveFile(QWidget* parent, const Dialogs::FileRequest& request) override;
    void Message(QWidget* parent, const QString& text, const QString& informative, Dialogs::Icon icon) override;
    bool Ask(QWidget* parent, const QString& text, const QString& informative) override;

private:
    Dialogs::Responder* previous_;
};

// Receives the addresses the program hands to the system's browser or mail program.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url);
};

// A fresh home for every test: its own home, configuration folder (so its
// own preference file), temporary folder and working folder.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the application object and runs the start-up.
    void Start();
    // Destroys the application object and its windows.
    void Stop();

    QString PrefPath() const;
    QString Write(const QString& name, const QByteArray& bytes);
    // Lines of the preference file as written.
    QByteArray PrefFile() const;
    QString PrefValue(const char* key) const;

    WndMatrix* Main() const;

    QTemporaryDir dir;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<App> app;
    QString previousCwd;
};

// Success when the label's whole text is readable: drawn in its font inside
// the label, the label inside its window and clear of every other visible
// control there.
::testing::AssertionResult TextFits(const QLabel* label);

} // namespace ShellTest
