/*
 * A preferences panel of check boxes, text fields and a pop-up, each tied to one preference by a
 * Binding in bindings_ that gives its key, its kind and the controls it enables. CreateControls
 * builds and places the controls, fills bindings_ and loads each stored value through the _Open
 * handlers. Only then does it connect the change signals, so loading writes nothing back. Every
 * later change calls Store, which writes the preference and, for a check box, enables or disables
 * its dependents; Load does the reverse. The proxy user name and password are loaded later by
 * OpenCredentials, and every change to them is announced through ProxyCredentialsChanged.
 */
#include "gui/prefs/pnlpreferences.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/prefs/prefs.h"
#include "core/prefs/simplecrypt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>

#include <cmath>

namespace {

// The panel's texts, in the user's language. They belong to the main
// window's table of texts.
constexpr Translations::Text LocPreferences = QT_TRANSLATE_NOOP3("WndMatrix", "Preferences:", "LocPreferences");
constexpr Translations::Text LocCheckUpdate
    = QT_TRANSLATE_NOOP3("WndMatrix", "Automatically check for updates", "LocCheckUpdate");
constexpr Translations::Text LocUpdateEachDay = QT_TRANSLATE_NOOP3("WndMatrix", "Daily", "LocUpdateEachDay");
constexpr Translations::Text LocUpdateEachWeek = QT_TRANSLATE_NOOP3("WndMatrix", "Weekly", "LocUpdateEachWeek");
constexpr Translations::Text LocUpdateEachMonth = QT_TRANSLATE_NOOP3("WndMatrix", "Monthly", "LocUpdateEachMonth");
constexpr Translations::Text LocUpdateCheckNow = QT_TRANSLATE_NOOP3("WndMatrix", "Check now", "LocUpdateCheckNow");
constexpr Translations::Text LocUseProxy
    = QT_TRANSLATE_NOOP3("WndMatrix", "Use a proxy for connections", "LocUseProxy");
constexpr Translations::Text LocProxyNeedsAuth
    = QT_TRANSLATE_NOOP3("WndMatrix", "Proxy requires authentification", "LocProxyNeedsAuth");
constexpr Translations::Text LocUsername = QT_TRANSLATE_NOOP3("WndMatrix", "Username:", "LocUsername");
constexpr Translations::Text LocPassword = QT_TRANSLATE_NOOP3("WndMatrix", "Password:", "LocPassword");
constexpr Translations::Text LocGrids = QT_TRANSLATE_NOOP3("WndMatrix", "Grids and pictures:", "LocGrids");
constexpr Translations::Text LocColorBlindPalette
    = QT_TRANSLATE_NOOP3("WndMatrix", "Colour-blind palette", "LocColorBlindPalette");
constexpr Translations::Text LocColorBlindColours = QT_TRANSLATE_NOOP3(
    "WndMatrix", "Sky blue, yellow and vermilion for green, amber and red.", "LocColorBlindColours");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndMatrix", text);
}

// The words stored for the rows of the interval pop-up, whatever the rows read.
constexpr const char* IntervalWords[] = { "Daily", "Weekly", "Monthly" };

} // namespace

PnlPreferences::PnlPreferences(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlPreferences"));
    // Place, GroupPlace and GridsPlace share one coordinate space; the panel takes Place's size.
    resize(Place.size());
    CreateControls();
}

// Every control is reparented into a group box that is a child of the panel, so Qt deletes them
// all with it.
PnlPreferences::~PnlPreferences() = default;

void PnlPreferences::CreateControls()
{
    GroupBox7 = new QGroupBox(Loc(LocPreferences), this);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    // Subtracting Place's top-left makes the group's rectangle relative to the panel. For example,
    // with Place at (10, 20), a group at (30, 50) lands at (20, 30).
    GroupBox7->setGeometry(GroupPlace.translated(-Place.topLeft()));
    GroupBoxGrids = new QGroupBox(Loc(LocGrids), this);
    GroupBoxGrids->setObjectName(QStringLiteral("GroupBoxGrids"));
    GroupBoxGrids->setGeometry(GridsPlace.translated(-Place.topLeft()));
    // Clicks and drops between the groups reach what lies under the panel.
    setMask(QRegion(GroupBox7->geometry()) + QRegion(GroupBoxGrids->geometry()));

    // Control positions are given in the same space as the group's rectangle. Subtracting the
    // group's corner makes them relative to the group, so a control at left 26 in a group that
    // starts at 16 is placed at 10.
    auto placeIn = [](QGroupBox* group, const QRect& groupPlace, QWidget* widget, const char* name, int left, int top,
                       int width, int height) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setParent(group);
        widget->setGeometry(left - groupPlace.left(), top - groupPlace.top(), width, height);
    };
    // Places a control in the first group, GroupBox7.
    auto place = [this, placeIn](QWidget* widget, const char* name, int left, int top, int width, int height) {
        placeIn(GroupBox7, GroupPlace, widget, name, left, top, width, height);
    };

    Chk_00_UpdateCheck = new QCheckBox(Loc(LocCheckUpdate));
    place(Chk_00_UpdateCheck, "Chk_00_UpdateCheck", 26, 42, 283, 20);
    Chk_00_ProxyEnabled = new QCheckBox(Loc(LocUseProxy));
    place(Chk_00_ProxyEnabled, "Chk_00_ProxyEnabled", 26, 100, 283, 20);
    Edf_00_ProxyURL = new QLineEdit;
    place(Edf_00_ProxyURL, "Edf_00_ProxyURL", 48, 124, 194, 24);
    Pum_00_UpdateInterval = new QComboBox;
    place(Pum_00_UpdateInterval, "Pum_00_UpdateInterval", 47, 70, 143, 24);
    // Store saves the word at the chosen row of IntervalWords, so these rows must stay in the same
    // order as that array.
    Pum_00_UpdateInterval->addItems({ Loc(LocUpdateEachDay), Loc(LocUpdateEachWeek), Loc(LocUpdateEachMonth) });
    Pum_00_UpdateInterval->setCurrentIndex(0);
    BtnCheckUpdate = new QPushButton(Loc(LocUpdateCheckNow));
    place(BtnCheckUpdate, "BtnCheckUpdate", 207, 69, 101, 24);
    Edf_00_ProxyPort = new QLineEdit;
    place(Edf_00_ProxyPort, "Edf_00_ProxyPort", 259, 124, 50, 24);
    Edf_00_ProxyPort->setMaxLength(5);
    // Every key press in the port field first goes through eventFilter, which may drop it.
    Edf_00_ProxyPort->installEventFilter(this);
    StaticText21 = new QLabel(QStringLiteral(":"));
    place(StaticText21, "StaticText21", 246, 125, 12, 20);
    StaticText21->setAlignment(Qt::AlignCenter);
    Chk_00_ProxyAuthentification = new QCheckBox(Loc(LocProxyNeedsAuth));
    place(Chk_00_ProxyAuthentification, "Chk_00_ProxyAuthentification", 26, 154, 283, 20);
    StaticText22 = new QLabel(Loc(LocUsername));
    place(StaticText22, "StaticText22", 47, 182, 86, 20);
    StaticText22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText23 = new QLabel(Loc(LocPassword));
    place(StaticText23, "StaticText23", 48, 212, 86, 20);
    StaticText23->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdfProxyUsername = new QLineEdit;
    place(EdfProxyUsername, "EdfProxyUsername", 138, 181, 170, 24);
    EdfProxyPassword = new QLineEdit;
    place(EdfProxyPassword, "EdfProxyPassword", 138, 211, 170, 24);
    EdfProxyPassword->setEchoMode(QLineEdit::Password);
    Chk_00_ColorBlindPalette = new QCheckBox(Loc(LocColorBlindPalette));
    placeIn(GroupBoxGrids, GridsPlace, Chk_00_ColorBlindPalette, "Chk_00_ColorBlindPalette", 338, 42, 165, 20);
    SttColorBlindPalette = new QLabel(Loc(LocColorBlindColours));
    placeIn(GroupBoxGrids, GridsPlace, SttColorBlindPalette, "SttColorBlindPalette", 360, 64, 143, 54);
    SttColorBlindPalette->setWordWrap(true);
    SttColorBlindPalette->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Which preference each control holds, and how.
    bindings_ = {
        { Chk_00_UpdateCheck, Prefs::UpdateCheck, Kind::CheckBox, { Pum_00_UpdateInterval } },
        { Chk_00_ProxyEnabled, Prefs::ProxyEnabled, Kind::CheckBox,
            { Edf_00_ProxyURL, Edf_00_ProxyPort, Chk_00_ProxyAuthentification } },
        { Edf_00_ProxyURL, Prefs::ProxyURL, Kind::TextField, {} },
        { Pum_00_UpdateInterval, Prefs::UpdateInterval, Kind::PopUp, {} },
        { Edf_00_ProxyPort, Prefs::ProxyPort, Kind::TextField, {} },
        { Chk_00_ProxyAuthentification, Prefs::ProxyAuthentification, Kind::CheckBox,
            { EdfProxyUsername, EdfProxyPassword } },
        { EdfProxyUsername, Prefs::ProxyUsername, Kind::TextField, {} },
        { EdfProxyPassword, Prefs::ProxyPassword, Kind::Password, {} },
        { Chk_00_ColorBlindPalette, Prefs::ColorBlindPalette, Kind::CheckBox, {} },
    };

    // The controls' Open handlers; user name and password wait for the
    // window's opening.
    Chk_00_UpdateCheck_Open();
    // The order of these loads does not matter, because no change handler is connected yet.
    Chk_00_ProxyEnabled_Open();
    Edf_00_ProxyURL_Open();
    Pum_00_UpdateInterval_Open();
    Edf_00_ProxyPort_Open();
    Chk_00_ProxyAuthentification_Open();
    Chk_00_ColorBlindPalette_Open();

    // Tab order follows the order of creation, not screen position: from the proxy address it goes
    // up to the interval pop-up and the Check now button, then back to the port.
    setTabOrder(Chk_00_UpdateCheck, Chk_00_ProxyEnabled);
    setTabOrder(Chk_00_ProxyEnabled, Edf_00_ProxyURL);
    setTabOrder(Edf_00_ProxyURL, Pum_00_UpdateInterval);
    setTabOrder(Pum_00_UpdateInterval, BtnCheckUpdate);
    setTabOrder(BtnCheckUpdate, Edf_00_ProxyPort);
    setTabOrder(Edf_00_ProxyPort, Chk_00_ProxyAuthentification);
    setTabOrder(Chk_00_ProxyAuthentification, EdfProxyUsername);
    setTabOrder(EdfProxyUsername, EdfProxyPassword);
    setTabOrder(EdfProxyPassword, Chk_00_ColorBlindPalette);

    // Handlers are connected once the controls hold their stored values.
    connect(Chk_00_UpdateCheck, &QCheckBox::toggled, this, &PnlPreferences::Chk_00_UpdateCheck_Action);
    connect(Chk_00_ProxyEnabled, &QCheckBox::toggled, this, &PnlPreferences::Chk_00_ProxyEnabled_Action);
    connect(Edf_00_ProxyURL, &QLineEdit::textChanged, this, &PnlPreferences::Edf_00_ProxyURL_TextChange);
    connect(
        Pum_00_UpdateInterval, &QComboBox::currentIndexChanged, this, &PnlPreferences::Pum_00_UpdateInterval_Change);
    connect(Edf_00_ProxyPort, &QLineEdit::textChanged, this, &PnlPreferences::Edf_00_ProxyPort_TextChange);
    connect(
        Chk_00_ProxyAuthentification, &QCheckBox::toggled, this, &PnlPreferences::Chk_00_ProxyAuthentification_Action);
    connect(Chk_00_ColorBlindPalette, &QCheckBox::toggled, this, &PnlPreferences::Chk_00_ColorBlindPalette_Action);
    connect(EdfProxyUsername, &QLineEdit::textChanged, this, &PnlPreferences::EdfProxyUsername_TextChange);
    connect(EdfProxyPassword, &QLineEdit::textChanged, this, &PnlPreferences::EdfProxyPassword_TextChange);

    // Dependent controls are enabled exactly when their check box is ticked,
    // from the start.
    for (const Binding& binding : std::as_const(bindings_))
        EnableDependents(binding);
}

// A linear search over the bindings. A control without a binding reaches Q_UNREACHABLE, so every
// control passed to Load or Store must be listed in bindings_.
const PnlPreferences::Binding& PnlPreferences::BindingOf(const QWidget* control) const
{
    for (const Binding& binding : bindings_) {
        if (binding.control == control)
            return binding;
    }
    Q_UNREACHABLE();
}

namespace {

// What a text field shows of its key: a number as it was typed.
QString FieldText(const PnlPreferences::Key& key)
{
    if (const auto* number = std::get_if<Prefs::NumberKey>(&key))
        return Prefs::Typed(*number);
    // Any key that is not a NumberKey must be a TextKey; otherwise std::get throws
    // bad_variant_access.
    return Prefs::Get(std::get<Prefs::TextKey>(key));
}

void StoreFieldText(const PnlPreferences::Key& key, const QString& text)
{
    // A number key is given the field's text unparsed, the same form FieldText reads back through
    // Prefs::Typed.
    if (const auto* number = std::get_if<Prefs::NumberKey>(&key))
        Prefs::Set(*number, text);
    else
        Prefs::Set(std::get<Prefs::TextKey>(key), text);
}

} // namespace

void PnlPreferences::Load(const QWidget* control)
{
    const Binding& binding = BindingOf(control);
    // Each binding's kind must match its control's class and key type: the static_casts and
    // std::gets below rely on it.
    switch (binding.kind) {
    case Kind::CheckBox:
        static_cast<QCheckBox*>(binding.control)->setChecked(Prefs::Get(std::get<Prefs::FlagKey>(binding.key)));
        break;
    case Kind::TextField:
        static_cast<QLineEdit*>(binding.control)->setText(FieldText(binding.key));
        break;
    case Kind::PopUp: {
        // Anything but the first two words selects the last row.
        const QString word = Prefs::Get(std::get<Prefs::TextKey>(binding.key));
        const int last = int(std::size(IntervalWords)) - 1;
        int row = last;
        // Only rows 0 and 1 are compared, and the loop stops at the first match. A stored "Weekly"
        // gives row 1; "" or "Yearly" gives row 2.
        for (int i = 0; i < last && row == last; ++i) {
            if (Text::EqualsCI(word, QString::fromLatin1(IntervalWords[i])))
                row = i;
        }
        static_cast<QComboBox*>(binding.control)->setCurrentIndex(row);
        break;
    }
    case Kind::Password: {
        const QString stored = Prefs::Get(std::get<Prefs::TextKey>(binding.key));
        // A password typed into the file by hand is the clear password itself.
        static_cast<QLineEdit*>(binding.control)->setText(Tools::UnscramblePassword(stored));
        break;
    }
    }
}

void PnlPreferences::Store(const QWidget* control)
{
    const Binding& binding = BindingOf(control);
    switch (binding.kind) {
    case Kind::CheckBox:
        Prefs::Set(std::get<Prefs::FlagKey>(binding.key), static_cast<QCheckBox*>(binding.control)->isChecked());
        // Enabling follows every store as well as the first load, so the dependents track the box
        // on each toggle.
        EnableDependents(binding);
        break;
    case Kind::TextField:
        StoreFieldText(binding.key, static_cast<QLineEdit*>(binding.control)->text());
        break;
    case Kind::PopUp: {
        const int row = static_cast<QComboBox*>(binding.control)->currentIndex();
        // A row of -1, which means no selection, stores nothing and keeps the previous word.
        if (row >= 0 && row < int(std::size(IntervalWords)))
            Prefs::Set(std::get<Prefs::TextKey>(binding.key), QString::fromLatin1(IntervalWords[row]));
        break;
    }
    case Kind::Password:
        // The password reaches the preference file only at shut-down, scrambled.
        break;
    }
}

void PnlPreferences::EnableDependents(const Binding& binding)
{
    // A binding that is not a check box would disable its dependents, but the text and pop-up
    // bindings list none, so the loop in CreateControls leaves them unchanged.
    const bool on = binding.kind == Kind::CheckBox && static_cast<QCheckBox*>(binding.control)->isChecked();
    for (QWidget* dependent : binding.dependents)
        dependent->setEnabled(on);
}

void PnlPreferences::ReportCredentials()
{
    // Both values are sent as clear text: as typed, or as Load unscrambled the password.
    emit ProxyCredentialsChanged(EdfProxyUsername->text(), EdfProxyPassword->text());
}

// setText emits textChanged when the text differs, and the handlers are already connected. Each
// Load may therefore store and report as well, before the final report sends the stored pair.
void PnlPreferences::OpenCredentials()
{
    Load(EdfProxyUsername);
    Load(EdfProxyPassword);
    ReportCredentials();
}

void PnlPreferences::Chk_00_UpdateCheck_Open()
{
    Load(Chk_00_UpdateCheck);
}

void PnlPreferences::Chk_00_UpdateCheck_Action()
{
    Store(Chk_00_UpdateCheck);
}

void PnlPreferences::Chk_00_ProxyEnabled_Open()
{
    Load(Chk_00_ProxyEnabled);
}

void PnlPreferences::Chk_00_ProxyEnabled_Action()
{
    Store(Chk_00_ProxyEnabled);
}

void PnlPreferences::Edf_00_ProxyURL_Open()
{
    Load(Edf_00_ProxyURL);
}

void PnlPreferences::Edf_00_ProxyURL_TextChange()
{
    // Every edit stores the whole text at once; nothing waits for the field to lose focus.
    Store(Edf_00_ProxyURL);
}

void PnlPreferences::Pum_00_UpdateInterval_Open()
{
    Load(Pum_00_UpdateInterval);
}

void PnlPreferences::Pum_00_UpdateInterval_Change()
{
    Store(Pum_00_UpdateInterval);
}

void PnlPreferences::Edf_00_ProxyPort_Open()
{
    Load(Edf_00_ProxyPort);
}

void PnlPreferences::Edf_00_ProxyPort_TextChange()
{
    Store(Edf_00_ProxyPort);
}

void PnlPreferences::Chk_00_ProxyAuthentification_Open()
{
    Load(Chk_00_ProxyAuthentification);
}

void PnlPreferences::Chk_00_ProxyAuthentification_Action()
{
    Store(Chk_00_ProxyAuthentification);
}

void PnlPreferences::Chk_00_ColorBlindPalette_Open()
{
    Load(Chk_00_ColorBlindPalette);
}

void PnlPreferences::Chk_00_ColorBlindPalette_Action()
{
    Store(Chk_00_ColorBlindPalette);
}

void PnlPreferences::EdfProxyUsername_TextChange()
{
    Store(EdfProxyUsername);
    // The name is stored before the report, so a listener that reads the preference sees the new
    // value.
    ReportCredentials();
}

void PnlPreferences::EdfProxyPassword_TextChange()
{
    // For the password, Store writes nothing; only the report carries the new text.
    Store(EdfProxyPassword);
    ReportCredentials();
}

bool PnlPreferences::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the port field are filtered, and a true result drops the key.
    if (watched == Edf_00_ProxyPort && event->type() == QEvent::KeyPress)
        return Edf_00_ProxyPort_KeyDown(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool PnlPreferences::Edf_00_ProxyPort_KeyDown(const QKeyEvent* key)
{
    // Shortcuts and keys that insert nothing (Backspace, Delete, the arrows,
    // Home, End, Tab) edit or move; they pass.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    bool inserts = false;
    // A key inserts something when any character of its text is printable.
    for (const QChar c : text)
        inserts = inserts || c.isPrint();
    if (!inserts)
        return false;
    // A key passes when its text reads back as the same number: the digits.
    const double number = std::trunc(Text::NumberAtStart(QStringView(text)));
    return QString::number(qint64(number)) != text;
}
