#include "gui/shell/bwwndabout.h"

#include "core/base/appinfo.h"
#include "core/base/translations.h"
#include "gui/shell/bwuritext.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// The window's texts, in the user's language; the addresses are no words.
constexpr Translations::Text LocDonationware = QT_TRANSLATE_NOOP3("bwWndAbout", "-Donationware-", "LocDonationware");
constexpr Translations::Text LocThanksTo = QT_TRANSLATE_NOOP3("bwWndAbout", "You (for using this app)", "LocThanksTo");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("bwWndAbout", text);
}

// Returns the same label, so it can be created, named and placed in one expression.
QLabel* MakeLabel(QLabel* label, const char* name, const QString& text, int left, int top, int width, int height)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setText(text);
    label->setGeometry(left, top, width, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Size 11 as the picture was laid out for: 11 pixels, the texts' size
    // where one point is one pixel.
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

void White(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
}

} // namespace

bwWndAbout* bwWndAbout::Instance()
{
    return OneWindow<bwWndAbout>::Instance();
}

bwWndAbout* bwWndAbout::Existing()
{
    return OneWindow<bwWndAbout>::Existing();
}

void bwWndAbout::CloseInstance()
{
    delete Existing();
}

const QPixmap* bwWndAbout::Backdrop()
{
    // Static, so a picture that loaded once is kept for every later opening.
    static QPixmap picture;
    // A failed load is tried again at the next opening.
    if (picture.isNull())
        picture.load(QStringLiteral(":/bwWindowAbout.png"));
    // A null result makes paintEvent draw the plain fill instead.
    return picture.isNull() ? nullptr : &picture;
}

bwWndAbout::bwWndAbout(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("bwWndAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(512, 384);

    const QString mail = QString::fromLatin1(AppInfo::SupportMail);
    const QString host = QString::fromLatin1(AppInfo::MakerHost);

    SttRegisteredTo = MakeLabel(new QLabel(this), "SttRegisteredTo", Loc(LocDonationware), 334, 68, 168, 20);
    White(SttRegisteredTo);

    SttLinkMailSupport = new bwURIText(this);
    MakeLabel(SttLinkMailSupport, "SttLinkMailSupport", mail, 334, 152, 168, 18);
    // The lambda reads the label's text, so it is only useful once MakeLabel above has set that
    // text.
    SttLinkMailSupport->InitURI = [this] { return SttLinkMailSupport_InitURI(); };

    SttThanksTo = MakeLabel(new QLabel(this), "SttThanksTo", Loc(LocThanksTo), 334, 196, 168, 114);
    SttThanksTo->setWordWrap(true);
    White(SttThanksTo);

    SttLinkWebpage = new bwURIText(this);
    MakeLabel(SttLinkWebpage, "SttLinkWebpage", host, 372, 366, 140, 18);
    SttLinkWebpage->InitURI = [this] { return SttLinkWebpage_InitURI(); };

    // Must come after MakeLabel for both links: the addresses are built from the texts set there,
    // and this is the only time they are read.
    SttLinkMailSupport->Event_Open();
    SttLinkWebpage->Event_Open();
    // Loads the picture before the first paint.
    Backdrop();
}

QString bwWndAbout::SttLinkWebpage_InitURI() const
{
    return QStringLiteral("http://") + SttLinkWebpage->text();
}

QString bwWndAbout::SttLinkMailSupport_InitURI() const
{
    return QStringLiteral("mailto:") + SttLinkMailSupport->text();
}

void bwWndAbout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture is stretched to the whole window.
    if (const QPixmap* picture = Backdrop())
        painter.drawPixmap(rect(), *picture);
    else
        painter.fillRect(rect(), QColor(0x20, 0x30, 0x48));
}
