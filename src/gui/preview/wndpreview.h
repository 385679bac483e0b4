#pragma once

#include "gui/common/onewindow.h"
#include "gui/preview/previewview.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PreviewLoader;
class QLabel;
class QMenuBar;
class QPushButton;
class QUrl;

// The preview of the statistics page, with "Save as HTML". One window for the
// whole program: created by the first page, brought to the front by every
// later one, destroyed when closed.
class WndPreview : public QWidget {
    Q_OBJECT

public:
    // The open preview window, created when there is none.
    static WndPreview* Instance();
    // The open preview window, or null.
    static WndPreview* Existing();

    // Whether an HTML view can show pages here; tests replace it to see the
    // window without one. Qt's rich text engine is always there.
    static void SetEngineProbe(std::function<bool()> probe);

    // The GPX or zip file imported last (the application object's GPXFile):
    // the save dialog opens in its folder while no folder is remembered.
    void SetGPXFile(const QString& path);

    // True while the view can show pages.
    bool FlagEngine = true;
    // The page body handed over last; it is what a save writes.
    QByteArray myText;
    // The file chosen in the last save dialog; empty when it was cancelled.
    QString HTMLFile;

    PreviewView* HTMLPreview;
    QLabel* SttNoEngine;
    QPushButton* BtnHTMLSave;
    QPushButton* BtnClose;

    // Shows `body` (brings the window to the front).
    void SetSource(const QByteArray& body);
    void UpdateView();

    void BtnHTMLSave_Action();
    void BtnClose_Action();

    // Puts the program's menu bar at the top of the window, which grows by its
    // height; the window takes it over. Null before one is given.
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const;

    // Builds the view of the current page; null before the first page.
    PreviewLoader* Loader() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class OneWindow<WndPreview>;
    explicit WndPreview(QWidget* parent = nullptr);
    void Event_Open();
    void ShowNoEngine();
    void OpenLink(const QUrl& url);

    QPointer<PreviewLoader> loader_;
    QString gpxFile_;
    QMenuBar* menuBar_ = nullptr;
};
