/*
 * Checks that the shell shows German texts when started with LANGUAGE=de, while some fixed texts
 * and the words stored in preferences stay English. Before each test the German fixture sets
 * LANGUAGE, records the translators already installed, and installs the German ones. TearDown
 * removes and deletes only the translators added since, restores LANGUAGE, and confirms an English
 * error text is back. The tests open the preferences panel, about window, progress sheet, preview,
 * menus, import refusals and challenges window. They compare texts and use ExpectFits to check
 * that each control is at least as wide as its German text asks.
 */
#include "support/shellfixture.h"

#include "core/base/translations.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "gui/challenges/countgrid.h"
#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/profileview.h"
#include "gui/challenges/wndchallenges.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/bwuritext.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndgeneratestatus.h"
#include "gui/shell/wndmatrix.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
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
        // The base SetUp runs first; Start is left to each test, so a test can write files such as
        // a broken preference file before the application reads them.
        ShellFixture::SetUp();
        // Whether LANGUAGE existed is kept apart from its value, because an unset variable and one
        // set to an empty string are restored differently in TearDown.
        hadLanguage_ = qEnvironmentVariableIsSet("LANGUAGE");
        language_ = qgetenv("LANGUAGE");
        qputenv("LANGUAGE", "de");
        // The translators present before this test are snapshotted, so TearDown can tell them
        // apart from those Install adds and leave them in place.
        before_ = QCoreApplication::instance()->findChildren<QTranslator*>();
        // Install must report "de" as the language it chose. Otherwise the test stops here, since
        // every expected text below is German.
        ASSERT_EQ(Translations::Install(QCoreApplication::instance(), false), QStringLiteral("de"));
    }
    void TearDown() override
    {
        // The base TearDown runs while the German translators are still installed; the translator
        // and environment cleanup comes after it.
        ShellFixture::TearDown();
        // Each translator not in the snapshot is taken out of the application before it is
        // deleted.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            if (before_.contains(t))
                continue;
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        // The variable goes back to its old value, or is unset if it was not set before SetUp.
        if (hadLanguage_)
            qputenv("LANGUAGE", language_);
        else
            qunsetenv("LANGUAGE");
        // With the added translators gone, error 01 must read in English again; this proves the
        // cleanup worked for the tests that follow.
        EXPECT_EQ(ErrorInvalidPref(), QStringLiteral("Error 01: Preference file exists but is not valid"));
    }

    // The text fits the place the layout gives the control.
    static void ExpectFits(const QWidget* control)
    {
        // sizeHint is the width the control asks for to show its text. A narrower laid-out width
        // would clip the German words, and the objectName in the message tells which control did.
        EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
    }

    // Collects the texts of a menu's actions in order; separators contribute empty strings, which
    // appear as QString() in the expected lists below.
    static QStringList Texts(const QList<QAction*>& actions)
    {
        QStringList texts;
        for (const QAction* a : actions)
            texts << a->text();
        return texts;
    }

private:
    // Translators already installed when SetUp ran; TearDown leaves these alone.
    QList<QTranslator*> before_;
    // The value LANGUAGE had before the test; it is only used when hadLanguage_ is true.
    QByteArray language_;
    // True when LANGUAGE was set before the test, even to an empty value.
    bool hadLanguage_ = false;
};

TEST_F(German, PreferencesPanelSpeaksGermanAndStoresTheFixedWords)
{
    // A preference file that cannot be parsed makes start-up show error 01 once, so the test sees
    // that message in German.
    Write(QStringLiteral("config/Lorvanik.pref"), "This is not a preference file at all\n");
    Start();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(
        dialogs->messages[0].text, QStringLiteral("Fehler 01: Die Einstellungsdatei ist vorhanden, aber ungültig"));

    // The panel's group titles, checkbox captions, labels and the three interval choices are all
    // compared in German.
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
    EXPECT_EQ(panel->GroupBoxGrids->title(), QStringLiteral("Matrizen und Bilder:"));
    EXPECT_EQ(panel->Chk_00_ColorBlindPalette->text(), QStringLiteral("Farbenblind-Palette"));
    // heightForWidth at the label's current width is the height its wrapped German note needs; it
    // must not exceed the height the layout gave it.
    EXPECT_LE(panel->SttColorBlindPalette->heightForWidth(panel->SttColorBlindPalette->width()),
        panel->SttColorBlindPalette->height());
    // The controls with German captions that must not be clipped; the group boxes and the colon
    // label are left out.
    const QWidget* controls[] = { panel->Chk_00_UpdateCheck, panel->Pum_00_UpdateInterval, panel->BtnCheckUpdate,
        panel->Chk_00_ProxyEnabled, panel->Chk_00_ProxyAuthentification, panel->StaticText22, panel->StaticText23,
        panel->Chk_00_ColorBlindPalette };
    for (const QWidget* control : controls)
        ExpectFits(control);

    // The rows read German; the store keeps the words of the file.
    panel->Pum_00_UpdateInterval->setCurrentIndex(0);
    // Choosing row 0 stores "Daily" and row 2 stores "Monthly". The combo box shows German, but
    // the preference keeps the English words of the file.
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
    // This label reads the same in both languages.
    EXPECT_EQ(about->SttRegisteredTo->text(), QStringLiteral("-Donationware-"));
    EXPECT_EQ(about->SttThanksTo->text(), QStringLiteral("Sie (für die Nutzung dieser App)"));
    // The German thanks line is longer than the English one; its wrapped size must still fit the
    // fixed box on the backdrop.
    const QRect box = about->SttThanksTo->geometry();
    const QRect needed = about->SttThanksTo->fontMetrics().boundingRect(
        box, about->SttThanksTo->alignment() | Qt::TextWordWrap, about->SttThanksTo->text());
    EXPECT_LE(needed.width(), box.width());
    EXPECT_LE(needed.height(), box.height());
    // Addresses are no words.
    EXPECT_EQ(about->SttLinkWebpage->text(), QStringLiteral("www.brellwick.com"));
    about->close();

    // ShowWithin opens the progress sheet on the main window. CloseIfOpen at the end removes it
    // again, so no sheet is left over.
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
    // The preview gets a short page of its own, so no import is needed before its title and
    // buttons are checked.
    preview->SetSource("<p>Seite</p>\r\n");
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Matrix-Vorschau"));
    EXPECT_EQ(preview->BtnHTMLSave->text(), QStringLiteral("Als HTML speichern"));
    EXPECT_EQ(preview->BtnClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(preview->SttNoEngine->text(), QStringLiteral("Keine HTML-Engine gefunden"));
    ExpectFits(preview->BtnHTMLSave);
    ExpectFits(preview->BtnClose);

    // A folder that does not exist: the file cannot be created.
    dialogs->saveAnswers << dir.filePath(QStringLiteral("missing/matrix.html"));
    // The chosen path lies in a folder that does not exist, so creating the file fails. The one
    // message must start with the translated error, which LocErrorCreateHTML also returns
    // directly; anything the program appends after it is not compared.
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

TEST_F(German, MainWindowAndMenusSpeakGermanButTheFixedTextsStayEnglish)
{
    Start();
    WndMatrix* main = Main();
    // The window title is translated, with the program name kept inside the parentheses.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Schwierigkeits-/Gelände-Matrix (Lorvnik)"));
    MnuMain* menu = main->Menu;
    EXPECT_EQ(Texts(menu->actions()),
        (QStringList { QStringLiteral("Datei"), QStringLiteral("Bearbeiten"), QStringLiteral("Statistik"),
            QStringLiteral("Hilfe") }));
    // The two import items keep their English texts while Beenden and Zuletzt geöffnet are
    // translated; the empty entry is the separator.
    EXPECT_EQ(Texts(menu->FileMenu->actions()),
        (QStringList { QStringLiteral("Import new gpx file..."), QStringLiteral("Add other gpx file..."), QString(),
            QStringLiteral("Beenden"), QStringLiteral("Zuletzt geöffnet") }));
    EXPECT_EQ(Texts(menu->EditMenu->actions()),
        (QStringList { QStringLiteral("Rückgängig"), QString(), QStringLiteral("Ausschneiden"),
            QStringLiteral("Kopieren"), QStringLiteral("Einfügen"), QStringLiteral("Löschen"), QString(),
            QStringLiteral("Alles auswählen") }));
    EXPECT_EQ(Texts(menu->StatisticsMenu->actions()),
        (QStringList { QStringLiteral("Challenges …"), QStringLiteral("Statistikseite anzeigen") }));
    EXPECT_EQ(Texts(menu->HelpMenu->actions()), (QStringList { QStringLiteral("Über Lorvanik …") }));

    // The main window's group title and both import buttons stay English, yet must still fit their
    // places.
    EXPECT_EQ(main->GroupBox1->title(), QStringLiteral("Generate matrix from:"));
    EXPECT_EQ(main->BtnCreateMatrix->text(), QStringLiteral("Import new GPX file"));
    EXPECT_EQ(main->BtnCreateMatrix1->text(), QStringLiteral("Add other GPX file"));
    for (const QPushButton* control : { main->BtnCreateMatrix, main->BtnCreateMatrix1 })
        ExpectFits(control);

    // The dialog cancelled: nothing read.
    dialogs->openAnswers << QString();
    // The empty open answer stands for a cancelled dialog. The title of the request and the open
    // error are both expected in German.
    main->BtnCreateMatrix_Action();
    ASSERT_EQ(dialogs->openRequests.size(), 1);
    EXPECT_EQ(dialogs->openRequests[0].Title, QStringLiteral("Bitte wählen Sie eine GPX-Datei"));
    EXPECT_EQ(
        dialogs->MessageTexts(), (QStringList { QStringLiteral("Fehler: Die GPX-Datei kann nicht geöffnet werden.") }));
}

TEST_F(German, ImportRefusalsTellTheirCauseInGerman)
{
    // A folder whose name ends in .gpx, so choosing it gives the case of a folder picked as a
    // file.
    QDir().mkpath(dir.filePath(QStringLiteral("pq/folder.gpx")));
    // lineEnd "\n" writes the pocket query with LF-only line ends. The import refuses it with the
    // fixed English headline but a German cause.
    TestSupport::PqFile lfAlone;
    lfAlone.lineEnd = "\n";
    const struct {
        QString path;
        QString text;
        QString cause;
    } cases[] = {
        { dir.filePath(QStringLiteral("pq/folder.gpx")),
            QStringLiteral("Fehler: Die GPX-Datei kann nicht geöffnet werden."),
            QStringLiteral("„folder.gpx“ ist ein Ordner. Wählen Sie eine Pocket Query (.gpx oder .zip) darin.") },
        // The headline of a file that is no pocket query is a fixed text.
        { Write(QStringLiteral("pq/lf.gpx"), TestSupport::PocketQuery({ { "GCL001", "LF", "1", "1" } }, lfAlone)),
            QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped)."),
            QStringLiteral("Ihre Zeilen enden nur mit LF, also hat ein anderes Programm die Datei seit dem Download "
                           "verändert (Pocket Queries beenden ihre Zeilen mit CR LF). Importieren Sie die Datei so, "
                           "wie Sie sie heruntergeladen haben.") },
    };
    Start();
    for (const auto& c : cases) {
        // Messages are cleared for each case, so exactly one message, with its headline and
        // informative cause, belongs to each path.
        dialogs->messages.clear();
        dialogs->openAnswers << c.path;
        Main()->BtnCreateMatrix_Action();
        ASSERT_EQ(dialogs->messages.size(), 1) << c.path.toStdString();
        EXPECT_EQ(dialogs->messages[0].text, c.text);
        // The cause is carried in the message's informative text, separate from the headline.
        EXPECT_EQ(dialogs->messages[0].informative, c.cause);
    }
}

TEST_F(German, ChallengesWindowSpeaksGermanAndFitsItsSize)
{
    // Two caches in two different difficulty/terrain cells (1/1 and 1.5/2). The summary therefore
    // counts 2 of 81 combinations, leaving 79 for round 1.
    const QString found = Write(QStringLiteral("pq/found.gpx"),
        TestSupport::PocketQuery({ { "GCF001", "Eins", "1", "1" }, { "GCF002", "Zwei", "1.5", "2" } }));
    Start();
    dialogs->openAnswers << found;
    // The file is imported first, so the challenges window has caches to summarise.
    Main()->BtnCreateMatrix_Action();
    Main()->Menu->MnuChallenges->trigger();
    WndChallenges* w = WndChallenges::Existing();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(w->windowTitle(), QStringLiteral("Challenges"));
    QStringList pages;
    for (int i = 0; i < w->PnlChallenges->count(); ++i)
        pages << w->PnlChallenges->tabText(i);
    EXPECT_EQ(pages,
        (QStringList { QStringLiteral("D/T-Matrix"), QStringLiteral("Lückenfüller"), QStringLiteral("Jasmer-Matrix"),
            QStringLiteral("Fundkalender"), QStringLiteral("Cachetypen"), QStringLiteral("Profil") }));
    // The summary line interpolates the counts into the German wording; the next three texts are
    // only checked by their opening or a contained phrase.
    EXPECT_EQ(w->SttDiffTerr->text(),
        QStringLiteral("2 von 81 Kombinationen · 0 vollständige Runden · 79 fehlen für Runde 1"));
    EXPECT_TRUE(w->SttNeeded->text().startsWith(QStringLiteral("Für Runde 1 nötig: ")))
        << w->SttNeeded->text().toStdString();
    EXPECT_TRUE(w->SttCalendar->text().startsWith(QStringLiteral("Diese Liste enthält keine Funddaten")));
    EXPECT_EQ(w->BtnSavePicture->text(), QStringLiteral("Bild speichern …"));
    EXPECT_EQ(w->BtnSaveProfile->text(), QStringLiteral("Profilseite speichern …"));
    EXPECT_TRUE(w->PgProfile->SttMilestones->text().startsWith(QStringLiteral("Noch kein Meilenstein")));
    EXPECT_TRUE(w->PgProfile->SttRecords->text().contains(QStringLiteral("Entferntester Fund")));
    EXPECT_EQ(w->BtnCopy->text(), QStringLiteral("Kopieren"));
    EXPECT_EQ(w->BtnClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(w->BtnClose->accessibleName(), QStringLiteral("Schließen"));
    // The gap fillers page's button, both fill choices, the accessible name of the home field, and
    // all five column headers are checked in German.
    EXPECT_EQ(w->PgGapFillers->BtnChooseFill->text(), QStringLiteral("Pocket Queries wählen …"));
    EXPECT_EQ(w->PgGapFillers->PumFillFor->itemText(0), QStringLiteral("D/T-Kombinationen"));
    EXPECT_EQ(w->PgGapFillers->PumFillFor->itemText(1), QStringLiteral("Jasmer-Monate"));
    EXPECT_EQ(w->PgGapFillers->EdfHome->accessibleName(), QStringLiteral("Heimkoordinaten"));
    QStringList headers;
    for (int c = 0; c < w->PgGapFillers->LstFillers->columnCount(); ++c)
        headers << w->PgGapFillers->LstFillers->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers,
        (QStringList { QStringLiteral("Kombination"), QStringLiteral("Entfernung"), QStringLiteral("Code"),
            QStringLiteral("Name"), QStringLiteral("Typ") }));
    // Switching the fill target to months changes the first column's header from Kombination to
    // Monat.
    w->PgGapFillers->PumFillFor->setCurrentIndex(1);
    EXPECT_EQ(w->PgGapFillers->LstFillers->horizontalHeaderItem(0)->text(), QStringLiteral("Monat"));

    // The window opens wide enough for its German texts.
    EXPECT_LE(w->minimumSizeHint().width(), w->width());
    // The tab bar asks for no more width than the tab widget has, so all six German page names
    // show in full.
    EXPECT_LE(w->PnlChallenges->tabBar()->sizeHint().width(), w->PnlChallenges->width());
    // Each page is made current and events are processed so its buttons are laid out and visible
    // before their widths are compared.
    for (int i = 0; i < w->PnlChallenges->count(); ++i) {
        w->PnlChallenges->setCurrentIndex(i);
        QApplication::processEvents();
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // Buttons on hidden pages or without text are skipped; only visible captions must fit.
            if (b->isVisible() && !b->text().isEmpty())
                ExpectFits(b);
        }
    }
    // The calendar's 31 days fit too, with the German month names.
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageCalendar);
    QApplication::processEvents();
    // The calendar grid, with its 31 day columns and German month names, must be no wider than the
    // widget that holds it.
    EXPECT_LE(w->GrdCalendar->width(), w->GrdCalendar->parentWidget()->width());
    w->close();
}

} // namespace
