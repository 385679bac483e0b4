#pragma once

#include "core/prefs/proxysettings.h"
#include "gui/common/onewindow.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;
class UpdateChecker;
struct UpdateOutcome;

// The small window that shows one update check: it starts the check shortly
// after it opens, shows the outcome the checker reports for two seconds and
// closes itself. It has no buttons.
class WndUpdateCheck : public QDialog {
    Q_OBJECT

public:
    static constexpr int StartDelayMs = 100;
    static constexpr int CloseDelayMs = 2000;

    // The open check window, created when there is none; a new one has
    // `checker` ask through `proxy`, an open one keeps the proxy it was made
    // with.
    static WndUpdateCheck* Instance(QWidget* parent, UpdateChecker* checker, const ProxySettings& proxy);
    static WndUpdateCheck* Existing();

    QLabel* SttStatus;
    QProgressBar* PgbStatus;
    QTimer* TmrStartUpdate;
    QTimer* TmrClose;

    // Arms the start timer: the request goes out 100 ms later.
    void InitUpdateCheck();

    void TmrStartUpdate_Action();
    void Updater_Finished(const UpdateOutcome& outcome);
    void TmrClose_Action();

signals:
    // The window closes itself, after an answer or a failure alike.
    void Ended();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class OneWindow<WndUpdateCheck>;
    WndUpdateCheck(QWidget* parent, UpdateChecker* checker, const ProxySettings& proxy);
    // A failure's text takes the progress bar's place as well.
    void ShowFailure(const QString& text);

    QString UpdateAction;
    UpdateChecker* checker_;
    ProxySettings proxy_;
    bool closing_ = false;
};
