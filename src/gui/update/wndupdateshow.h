#pragma once

#include "core/update/bwupdate.h"
#include "gui/common/onewindow.h"

#include <QFile>
#include <QWidget>

#include <memory>

class HttpFetch;
class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTextBrowser;

// The window that announces a newer build: its version beside this one, the
// release notes, and a download of the new build to the desktop (through the
// temporary folder) with progress and cancel.
class WndUpdateShow : public QWidget {
    Q_OBJECT

public:
    // The open update window, created when there is none: a new one shows
    // `descriptor` and fetches its notes and download along `route`; an open
    // one keeps what it was made with.
    static WndUpdateShow* Instance(const bwUpdate::Descriptor& descriptor, const bwUpdate::Route& route);
    static WndUpdateShow* Existing();
    ~WndUpdateShow() override;

    // Longest part of the version name shown; the rest is cut.
    static constexpr int VersionShown = 100;

    QWidget* Canvas1;
    QLabel* SttNewVersion;
    QLabel* SttVersionInfo;
    QTextBrowser* HTMLReleaseNotes;
    QLabel* SttDownload;
    QProgressBar* PgbDownload;
    QPushButton* BtnDownload;
    QPushButton* BtnClose;
    HttpFetch* dlSocket;
    HttpFetch* NotesSocket;

    void BtnDownload_Action();
    void BtnClose_Action();
    void CancelDownload();

    bool IsDownloading() const { return CancelButton; }
    // Removes a running download's partial file and folder without touching
    // the network or the window, for an end without the event loop.
    void DiscardPartialDownload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class OneWindow<WndUpdateShow>;
    WndUpdateShow(const bwUpdate::Descriptor& descriptor, const bwUpdate::Route& route);
    void Event_Open();
    bool OpenDownloadFile();
    // Removes the download and the private folder it was written in.
    void DiscardDownload();
    void ShowReleaseNotes(int status, const QByteArray& body);
    void ResetButton();
    // The download could not be written: the system's reason in the status
    // line, and the partial file removed.
    void WriteFailed(const QString& reason);
    // Shows why a download failed, in the status line and the bar's place.
    void ShowFailure(const QString& text);

    void dlSocket_Connected();
    void dlSocket_HeadersReceived(int status);
    void dlSocket_ReceiveProgress(qint64 received, qint64 total);
    void dlSocket_DownloadComplete(int status);
    void dlSocket_Error(int code);

    bool CancelButton = false;
    bool FlagCancel = false;
    // A failure's text takes the progress bar's place as well.
    bool failureShown_ = false;
    QFile dlFile;
    // The folder made for one download inside the temporary folder, so that
    // neither the user's files there nor another running copy's download are
    // touched.
    std::unique_ptr<QTemporaryDir> dlFolder_;
    bwUpdate::Descriptor descriptor_;
    bwUpdate::Route route_;
};
