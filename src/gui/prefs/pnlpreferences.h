#pragma once

#include "core/prefs/defaults.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <variant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The preferences of the main window: in one group the automatic update
// check and its interval, "Check now", the HTTP proxy and its credentials;
// in a group beside it the grids' colour-blind palette. Every control reads
// its preference when it is made and writes it back as soon as the user
// changes it; the password goes to the store only at shut-down.
class PnlPreferences : public QWidget {
    Q_OBJECT

public:
    // Places in the main window's content area: the panel's, which holds
    // the preferences group on its left and the grids' group at its top
    // right, and the two groups'. The panel takes in no more than its groups:
    // the window's import group lies under the grids' group. The places of
    // the controls are given in the window's coordinates as well.
    static constexpr QRect Place { 18, 16, 493, 226 };
    static constexpr QRect GroupPlace { 18, 16, 300, 226 };
    static constexpr QRect GridsPlace { 330, 16, 181, 109 };

    // The preference a control holds, of whichever kind.
    using Key = std::variant<Prefs::TextKey, Prefs::FlagKey, Prefs::NumberKey>;

    explicit PnlPreferences(QWidget* parent = nullptr);
    ~PnlPreferences() override;

    QGroupBox* GroupBox7;
    QCheckBox* Chk_00_UpdateCheck;
    QCheckBox* Chk_00_ProxyEnabled;
    QLineEdit* Edf_00_ProxyURL;
    QComboBox* Pum_00_UpdateInterval;
    QPushButton* BtnCheckUpdate;
    QLineEdit* Edf_00_ProxyPort;
    QLabel* StaticText21;
    QCheckBox* Chk_00_ProxyAuthentification;
    QLabel* StaticText22;
    QLabel* StaticText23;
    QLineEdit* EdfProxyUsername;
    QLineEdit* EdfProxyPassword;
    QGroupBox* GroupBoxGrids;
    QCheckBox* Chk_00_ColorBlindPalette;
    QLabel* SttColorBlindPalette;

    // The window's opening: the user name and the unscrambled password fill
    // their fields, and both are reported.
    void OpenCredentials();

    // Handlers of the controls, each over its row of the panel's table.
    void Chk_00_UpdateCheck_Open();
    void Chk_00_UpdateCheck_Action();
    void Chk_00_ProxyEnabled_Open();
    void Chk_00_ProxyEnabled_Action();
    void Edf_00_ProxyURL_Open();
    void Edf_00_ProxyURL_TextChange();
    void Pum_00_UpdateInterval_Open();
    void Pum_00_UpdateInterval_Change();
    void Edf_00_ProxyPort_Open();
    void Edf_00_ProxyPort_TextChange();
    // True when the key is swallowed: only digits are typed into the port,
    // editing and moving keys pass.
    bool Edf_00_ProxyPort_KeyDown(const QKeyEvent* key);
    void Chk_00_ProxyAuthentification_Open();
    void Chk_00_ProxyAuthentification_Action();
    void Chk_00_ColorBlindPalette_Open();
    void Chk_00_ColorBlindPalette_Action();
    void EdfProxyUsername_TextChange();
    void EdfProxyPassword_TextChange();

signals:
    // The user name or the clear password changed (and once at opening).
    void ProxyCredentialsChanged(const QString& user, const QString& password);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How a control holds its preference.
    enum class Kind {
        CheckBox, // YES / NO; ticking enables the row's dependents
        TextField, // the text as it is
        PopUp, // the fixed word of the chosen row: "Daily", "Weekly", "Monthly"
        Password, // scrambled in the store, read at opening, written only at shut-down
    };
    struct Binding {
        QWidget* control;
        Key key;
        Kind kind;
        QList<QWidget*> dependents;
    };

    void CreateControls();
    const Binding& BindingOf(const QWidget* control) const;
    // The control shows its stored value.
    void Load(const QWidget* control);
    // The control's value goes to the store; dependents follow a check box.
    void Store(const QWidget* control);
    void EnableDependents(const Binding& binding);
    void ReportCredentials();

    QList<Binding> bindings_;
};
