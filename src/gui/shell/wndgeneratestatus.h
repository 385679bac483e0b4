#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The sheet that hangs from the main window while a file is scanned and the
// page is generated. It shows a fixed text and a busy bar and takes no input.
class WndGenerateStatus : public QDialog {
    Q_OBJECT

public:
    // Shows the one progress window as a sheet of `parent`, creating it when
    // none is open, and lets it paint before the caller goes on working.
    static WndGenerateStatus* ShowWithin(QWidget* parent);
    // Closes it when it is open.
    static void CloseIfOpen();
    // The open progress window, or null.
    static WndGenerateStatus* Current();

    QLabel* SttStatus;
    QProgressBar* ProgressBar1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit WndGenerateStatus(QWidget* parent);
    bool closing_ = false;
};
