#include "support/shellfixture.h"

#include "core/base/translations.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/bwuritext.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/wndgeneratestatus.h"
#include "gui/shell/wndmatrix.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>

using namespace ShellTest;

namespace {

// The program started with LANGUAGE=de. Afterwards the translators are
// removed again and the environment is as it was, so that the other tests
// read the English texts.
class German : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        hadLanguage_ = qEnvironmentVariableIsSet("LANGUAGE");
        language_ = qgetenv("LANGUAGE");
        qputenv("LANGUAGE", "de");
        before_ = QCoreApplication::instance()->findChildren<QTranslator*>();
        ASSERT_EQ(Translations::Install(QCoreApplication::instance(), false), QStringLiteral("de"));
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            if (before_.contains(t))
                continue;
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        if (hadLanguage_)
            qputenv("LANGUAGE", language_);
        else
            qunsetenv("LANGUAGE");
        EXPECT_EQ(ErrorInvalidPref(), QStringLiteral("Error 01: Preference file exists but is not valid"));
    }

    // The text fits the place the layout gives the control.
    static void ExpectFits(const QWidget* control)
    {
        EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
    }

private:
    QList<QTranslator*> before_;
    QByteArray language_;
    bool hadLanguage_ = false;
};

TEST_F(German, PreferencesPanelSpeaksGermanAndStoresTheFixedWords)
{
    Write(QStringLiteral("config/Lorvanik.pref"), "This is not a preference file at all\n");
    Start();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(
        dialogs->messages[0].text, QStringLiteral("Fehler 01: Die Einstellungsdatei ist vorhanden, aber ungültig"));

    PnlPreferences* panel = Main()->Preferences;
    EXPECT_EQ(panel->GroupBox7->title(), QStringLiteral("Einstellungen:"));
    EXPECT_EQ(panel->Chk_00_UpdateCheck->text(), QStringLiteral("Aktualisierungen automatisch suchen"));
    EXPECT_EQ(panel->BtnCheckUpdate->text(), QStringLiteral("Jetzt prüfen"));
    EXPECT_EQ(panel->Chk_00_ProxyEnabled->text(), QStringLiteral("Proxy für Verbindungen verwenden"));
    EXPECT_EQ(panel->Chk_00_ProxyAuthentification->text(), QStringLiteral("Proxy erfordert Anmeldung"));
    EXPECT_EQ(panel->StaticText22->text(), QStringLiteral("Benutzer:"));
    EXPECT_EQ(panel->StaticText23->text(), QStringLiteral("Passwort:"));
    EXPECT_EQ(panel->StaticText21->text(), QStringLiteral(":"));
    ASSERT_EQ(panel->Pum_00_UpdateInterval->count(), 3);
    EXPECT_EQ(panel->Pum_00_UpdateInterval->itemText(0), QStringLiteral("Täglich"));
    EXPECT_EQ(panel->Pum_00_UpdateInterval->itemText(1), QStringLiteral("Wöchentlich"));
    EXPECT_EQ(panel->Pum_00_UpdateInterval->itemText(2), QStringLiteral("Monatlich"));
    const QWidget* controls[] = { panel->Chk_00_UpdateCheck, panel->Pum_00_UpdateInterval, panel->BtnCheckUpdate,
        panel->Chk_00_ProxyEnabled, panel->Chk_00_ProxyAuthentification, panel->StaticText22, panel->StaticText23 };
    for (const QWidget* control : controls)
        ExpectFits(control);

    // The rows read German; the store keeps the words of the file.
    panel->Pum_00_UpdateInterval->setCurrentIndex(0);
    EXPECT_EQ(Settings_Get_String(0, QString::fromLatin1(PrefKey::UpdateInterval)), QStringLiteral("Daily"));
    panel->Pum_00_UpdateInterval->setCurrentIndex(2);
    EXPECT_EQ(Settings_Get_String(0, QString::fromLatin1(PrefKey::UpdateInterval)), QStringLiteral("Monthly"));
}

TEST_F(German, AboutWindowAndProgressSheetSpeakGerman)
{
    Start();
    ASSERT_TRUE(app->_MnuAbout_Action());
    bwWndAbout* about = bwWndAbout::Existing();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->SttRegisteredTo->text(), QStringLiteral("-Donationware-"));
    EXPECT_EQ(about->SttThanksTo->text(), QStringLiteral("Sie (für die Nutzung dieser App)"));
    const QRect box = about->SttThanksTo->geometry();
    const QRect needed = about->SttThanksTo->fontMetrics().boundingRect(
        box, about->SttThanksTo->alignment() | Qt::TextWordWrap, about->SttThanksTo->text());
    EXPECT_LE(needed.width(), box.width());
    EXPECT_LE(needed.height(), box.height());
    // Addresses are no words.
    EXPECT_EQ(about->SttLinkWebpage->text(), QStringLiteral("www.brellwick.com"));
    about->close();

    WndGenerateStatus* sheet = WndGenerateStatus::ShowWithin(Main());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Statistik wird erstellt"));
    EXPECT_EQ(sheet->SttStatus->text(), QStringLiteral("Bitte einen Moment Geduld"));
    ExpectFits(sheet->SttStatus);
    WndGenerateStatus::CloseIfOpen();
}

TEST_F(German, PreviewAndItsSaveDialogSpeakGerman)
{
    Start();
    WndPreview* preview = WndPreview::Instance();
    preview->SetSource("<p>Seite</p>\r\n");
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Matrix-Vorschau"));
    EXPECT_EQ(preview->BtnHTMLSave->text(), QStringLiteral("Als HTML speichern"));
    EXPECT_EQ(preview->BtnClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(preview->SttNoEngine->text(), QStringLiteral("Keine HTML-Engine gefunden"));
    ExpectFits(preview->BtnHTMLSave);
    ExpectFits(preview->BtnClose);

    // A folder that does not exist: the file cannot be created.
    dialogs->saveAnswers << dir.filePath(QStringLiteral("missing/matrix.html"));
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->saveRequests[0].Title, QStringLiteral("Matrix-Datei speichern"));
    EXPECT_EQ(dialogs->saveRequests[0].Prompt, QStringLiteral("Wohin soll die erstellte Matrix gespeichert werden?"));
    EXPECT_EQ(dialogs->saveRequests[0].SuggestedName, QStringLiteral("matrix.html"));
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString error = QStringLiteral("Fehler: Die HTML-Datei für die Ausgabe kann nicht angelegt werden.");
    EXPECT_EQ(HTMLDocument::LocErrorCreateHTML(), error);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(error)) << dialogs->messages[0].text.toStdString();
}

} // namespace
