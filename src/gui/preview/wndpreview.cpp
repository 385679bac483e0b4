/*
 * Shows the statistics page body in a PreviewView and saves that same body as an HTML file.
 * SetSource stores the body, brings the window forward and calls UpdateView, which replaces the
 * PreviewLoader and the view's document with new ones built from it. When the engine probe says
 * no, or building a page throws, the view is hidden for good and a bold label takes its place,
 * while saving still works. resizeEvent places every control relative to the 824 by 680 design
 * size, below the menu bar once SetMenuBar has given one. Links to an anchor on the page stay in
 * the view, and all others go to the desktop's handler.
 */
#include "gui/preview/wndpreview.h"

#include "core/base/messages.h"
#include "core/base/translations.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"
#include "gui/preview/previewdocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {

// The size the pixel positions in resizeEvent are laid out for; dx and dy are how far the window
// exceeds it, so a window 1024 wide gives dx = 200, a view 1016 wide and Close at x 864.
constexpr int DesignWidth = 824;
constexpr int DesignHeight = 680;

// The window's texts, in the user's language. The message of a page that
// cannot be saved is the document's, shared with the exporter.
constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndPreview", "Matrix preview", "LocTitle");
constexpr Translations::Text LocClose = QT_TRANSLATE_NOOP3("WndPreview", "Close", "LocClose");
constexpr Translations::Text LocSaveAsHTML = QT_TRANSLATE_NOOP3("WndPreview", "Save as HTML", "LocSaveAsHTML");
constexpr Translations::Text LocNoHTMLEngine
    = QT_TRANSLATE_NOOP3("WndPreview", "No HTML engine found", "LocNoHTMLEngine");
constexpr Translations::Text LocSavePromt
    = QT_TRANSLATE_NOOP3("WndPreview", "Where to save the generated matrix?", "LocSavePromt");
constexpr Translations::Text LocSaveTitle = QT_TRANSLATE_NOOP3("WndPreview", "Save matrix file", "LocSaveTitle");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndPreview", text);
}

// Function-local static shared by every window. While it is empty, Event_Open treats the engine as
// present.
std::function<bool()>& EngineProbe()
{
    static std::function<bool()> probe;
    return probe;
}

} // namespace

WndPreview* WndPreview::Instance()
{
    return OneWindow<WndPreview>::Instance();
}

WndPreview* WndPreview::Existing()
{
    return OneWindow<WndPreview>::Existing();
}

PreviewLoader* WndPreview::Loader() const
{
    return loader_;
}

// The probe is read only in Event_Open, so it affects windows created afterwards, not one already
// open.
void WndPreview::SetEngineProbe(std::function<bool()> probe)
{
    EngineProbe() = std::move(probe);
}

// Only stored here; it is read when the save dialog opens.
void WndPreview::SetGPXFile(const QString& path)
{
    gpxFile_ = path;
}

WndPreview::WndPreview(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WndPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Loc(LocTitle));
    resize(DesignWidth, DesignHeight);
    // At the minimum width dx is -24, which leaves the view 792 pixels wide.
    setMinimumSize(800, 320);
    setMaximumSize(32000, 32000);

    HTMLPreview = new PreviewView(this);
    HTMLPreview->setObjectName(QStringLiteral("HTMLPreview"));
    // Links are followed here: cache pages in the user's browser, anchors in the view.
    HTMLPreview->setOpenLinks(false);
    HTMLPreview->setOpenExternalLinks(false);
    // With openLinks off the view never navigates by itself, so every click on a link arrives in
    // OpenLink.
    connect(HTMLPreview, &QTextBrowser::anchorClicked, this, &WndPreview::OpenLink);

    SttNoEngine = new QLabel(Loc(LocNoHTMLEngine), this);
    SttNoEngine->setObjectName(QStringLiteral("SttNoEngine"));
    QFont bold = SttNoEngine->font();
    bold.setBold(true);
    bold.setPointSize(16);
    SttNoEngine->setFont(bold);
    SttNoEngine->setStyleSheet(QStringLiteral("color: black;"));
    SttNoEngine->setAlignment(Qt::AlignCenter);
    SttNoEngine->setGeometry(136, 328, 560, 32);
    SttNoEngine->hide();

    BtnHTMLSave = new QPushButton(Loc(LocSaveAsHTML), this);
    BtnHTMLSave->setObjectName(QStringLiteral("BtnHTMLSave"));
    BtnClose = new QPushButton(Loc(LocClose), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnHTMLSave, &QPushButton::clicked, this, &WndPreview::BtnHTMLSave_Action);
    connect(BtnClose, &QPushButton::clicked, this, &WndPreview::BtnClose_Action);

    setTabOrder(HTMLPreview, BtnClose);
    setTabOrder(BtnClose, BtnHTMLSave);
    // Runs only here, so the engine is probed once per window.
    Event_Open();
}

void WndPreview::Event_Open()
{
    // Return must not close the window: neither button is a default button.
    BtnClose->setAutoDefault(false);
    BtnClose->setDefault(false);
    BtnHTMLSave->setAutoDefault(false);
    FlagEngine = true;
    // An unset probe is not called at all.
    if (EngineProbe() && !EngineProbe()()) {
        FlagEngine = false;
        ShowNoEngine();
    }
}

// There is no way back: FlagEngine stays false, so UpdateView builds nothing for the rest of the
// window's life.
void WndPreview::ShowNoEngine()
{
    HTMLPreview->hide();
    SttNoEngine->show();
}

void WndPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view grows with the window; the buttons keep to the bottom right.
    // Controls keep their places below the menu bar, if there is one.
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    // The menu bar is placed by hand, since a plain QWidget has no layout slot for one.
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), top);
    // Worked example with a 24-pixel menu bar and a 1000 by 800 window: dy = 800 - 24 - 680 = 96,
    // so the view is 722 tall from y 28 and Close sits at y 766.
    const int dx = width() - DesignWidth;
    const int dy = height() - top - DesignHeight;
    HTMLPreview->setGeometry(4, top + 4, 816 + dx, 626 + dy);
    BtnHTMLSave->setGeometry(512 + dx, top + 645 + dy, 140, 24);
    BtnClose->setGeometry(664 + dx, top + 646 + dy, 140, 24);
    // The label keeps its x and moves down only by the menu bar's height.
    SttNoEngine->move(136, top + 328);
}

void WndPreview::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Close button's key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // animateClick shows the press and then emits clicked, which ends in BtnClose_Action.
        BtnClose->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WndPreview::SetMenuBar(QMenuBar* bar)
{
    // Only the first non-null bar is taken; later calls leave it in place.
    if (menuBar_ || !bar)
        return;
    menuBar_ = bar;
    bar->setParent(this);
    bar->show();
    const int top = bar->sizeHint().height();
    // The minimum and current heights both grow by the bar's height, for example 320 becomes 344
    // for a 24-pixel bar, so the view's area keeps its size.
    setMinimumSize(minimumWidth(), minimumHeight() + top);
    resize(width(), height() + top);
}

QMenuBar* WndPreview::MenuBar() const
{
    return menuBar_;
}

void WndPreview::SetSource(const QByteArray& body)
{
    // Stored before UpdateView, so a save writes this body even when no page can be shown.
    myText = body;
    show();
    raise();
    activateWindow();
    UpdateView();
}

void WndPreview::UpdateView()
{
    if (!FlagEngine)
        return;
    try {
        // Deleting through a null QPointer, as before the first page, does nothing.
        delete loader_.data();
        auto* document = new QTextDocument(HTMLPreview);
        loader_ = new PreviewLoader(document, myText, this);
        loader_->Start();
        // An incremental loader gets a fixed page width; otherwise 0 lets the page fill the view.
        HTMLPreview->PlacePage(loader_->IsIncremental() ? PreviewLoader::PageWidth : 0, PreviewLoader::PageMargin,
            loader_->PageAlignment());
        // The view deletes the document it made itself; the pages shown
        // before are ours to delete.
        QTextDocument* previous = HTMLPreview->document();
        const bool ours = previous && previous->parent() == HTMLPreview;
        // The new document is set before the old one is deleted, so the view never holds a deleted
        // document.
        HTMLPreview->setDocument(document);
        if (ours)
            delete previous;
    } catch (...) {
        // Any exception from building the page lands here. The message appears once, because
        // FlagEngine then stops every later build.
        Dialogs::Message(this, QStringLiteral("Warning: No HTML engine found"));
        FlagEngine = false;
        ShowNoEngine();
    }
}

void WndPreview::OpenLink(const QUrl& url)
{
    // "#3-10": the list of that combination further down the page.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        const QString anchor = url.fragment();
        // The loader may be null before the first page, and the QPointer is also null once the
        // loader has been deleted.
        if (loader_)
            loader_->EnsureAnchor(anchor);
        HTMLPreview->scrollToAnchor(anchor);
        return;
    }
    // Relative paths and full addresses alike go to the system's handler.
    QDesktopServices::openUrl(url);
}

void WndPreview::BtnClose_Action()
{
    close();
}

void WndPreview::BtnHTMLSave_Action()
{
    const QString key = QString::fromLatin1(PrefKey::InitialDirHTML);

    Dialogs::FileRequest request;
    // Start folder, first match wins: the remembered folder, then the folder of the file imported
    // last, then the current folder.
    const QString folder = Settings_Get_String(0, key);
    if (!folder.isEmpty())
        request.Directory = folder;
    else if (!gpxFile_.isEmpty())
        request.Directory = QFileInfo(gpxFile_).absolutePath();
    else
        request.Directory = QDir::currentPath();
    request.Prompt = Loc(LocSavePromt);
    request.SuggestedName = QStringLiteral("matrix.html");
    request.Title = Loc(LocSaveTitle);
    request.Filters << myFileType::HTML().DialogFilter();

    HTMLFile = Dialogs::SaveFile(this, request);
    // An empty name means the dialog was cancelled, and then nothing is remembered or written.
    if (HTMLFile.isEmpty())
        return;
    // The folder is remembered before writing, so it is kept even when the save below fails.
    Settings_Set_String(0, key, QFileInfo(HTMLFile).absolutePath());

    // Written beside the target and renamed over it: an existing file is only
    // ever replaced by a complete page.
    QString error;
    if (!HTMLDocument::Save(HTMLFile, myText, &error)) {
        // The system's reason, when there is one, helps more than the bare message.
        Dialogs::Message(this, Messages::WithCause(HTMLDocument::LocErrorCreateHTML(), error));
    }
}
