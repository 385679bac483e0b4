#pragma once

#include "core/prefs/proxysettings.h"
#include "gui/common/onewindow.h"

#include <QDialog>
#include <QString>

class HttpFetch;
class QLabel;
class QProgressBar;
class QTimer;

// The small window that runs one update check: it asks the update server
// for the descriptor, hands a good answer to the update module, shows the
// outcome for two seconds and closes itself. It has no buttons.
class WndUpdateCheck : public QDialog {
    Q_OBJECT

public:
    static constexpr int StartDelayMs = 100;
    static constexpr int CloseDelayMs = 2000;
    // Largest descriptor read; a larger answer ends the check as a failure.
    static constexpr qint64 DescriptorLimit = 1 << 20;

    // The open check window, created when there is none; a new one asks the
    // server along `route`, an open one keeps the route it was made with.
    static WndUpdateCheck* Instance(QWidget* parent, const ProxySettings& route);
    static WndUpdateCheck* Existing();

    QLabel* SttStatus;
    QProgressBar* PgbStatus;
    QTimer* TmrStartUpdate;
    QTimer* TmrClose;
    HttpFetch* UpdateSocket;

    // Arms the start timer: the request goes out 100 ms later.
    void InitUpdateCheck();

    void TmrStartUpdate_Action();
    void UpdateSocket_PageReceived(int status, const QByteArray& body);
    void UpdateSocket_Error(int code);
    void TmrClose_Action();

signals:
    // The server answered with status 200: a successful check, whatever the
    // answer holds.
    void Answered();
    // The window closes itself, after an answer or a failure alike.
    void Ended();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class OneWindow<WndUpdateCheck>;
    WndUpdateCheck(QWidget* parent, const ProxySettings& route);
    void Event_Open();
    // A failure's text takes the progress bar's place as well.
    void ShowFailure(const QString& text);

    QString UpdateAction;
    ProxySettings route_;
    bool closing_ = false;
};
