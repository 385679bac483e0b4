#pragma once

#include "gui/common/onewindow.h"

#include <QWidget>

class QLabel;
class bwURIText;

// The about window: the picture of the program with the maker's links. The
// "bw" of its name, of bwURIText and of bwUpdate marks the maker's reusable
// parts (Brellwick), which other programs of the maker share.
// One window at most; the About command shows the open one again.
class bwWndAbout : public QWidget {
    Q_OBJECT

public:
    static bwWndAbout* Instance();
    static bwWndAbout* Existing();
    static void CloseInstance();

    QLabel* SttRegisteredTo;
    bwURIText* SttLinkMailSupport;
    QLabel* SttThanksTo;
    bwURIText* SttLinkWebpage;

    QString SttLinkWebpage_InitURI() const;
    QString SttLinkMailSupport_InitURI() const;

    // The backdrop, loaded once for the whole run (null when it could not be loaded).
    static const QPixmap* Backdrop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class OneWindow<bwWndAbout>;
    explicit bwWndAbout(QWidget* parent = nullptr);
};
