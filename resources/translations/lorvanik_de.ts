<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>App</name>
    <message>
        <source>Counts the caches of pocket queries on the difficulty/terrain grid and shows the statistics page.</source>
        <comment>LocCommandLine</comment>
        <translation>Zählt die Caches von Pocket Queries in der Schwierigkeits-/Gelände-Matrix (D/T-Matrix) und zeigt die Statistikseite.</translation>
    </message>
    <message>
        <source>Pocket queries to import (.gpx, or .zip holding one); the first starts a new list, the others are added.</source>
        <comment>LocCommandLineFiles</comment>
        <translation>Zu importierende Pocket Queries (.gpx oder eine .zip-Datei, die eine enthält); die erste beginnt eine neue Liste, die weiteren werden hinzugefügt.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <comment>LocCommandLineFilesSyntax</comment>
        <translation>[DATEI...]</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Error 01: Preference file exists but is not valid</source>
        <comment>ErrorInvalidPref</comment>
        <translation>Fehler 01: Die Einstellungsdatei ist vorhanden, aber ungültig</translation>
    </message>
    <message>
        <source>Error 02: Can&apos;t open preference file (stream failed)</source>
        <comment>ErrorStreamFailed</comment>
        <translation>Fehler 02: Die Einstellungsdatei kann nicht geöffnet werden (Lesefehler)</translation>
    </message>
    <message>
        <source>Error 03: Can&apos;t write the preference file %1 (%2). The settings of this session are not saved.</source>
        <comment>ErrorCantWritePref</comment>
        <translation>Fehler 03: Die Einstellungsdatei %1 kann nicht geschrieben werden (%2). Die Einstellungen dieser Sitzung werden nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>WndGenerateStatus</name>
    <message>
        <source>Generating statistic</source>
        <comment>LocTitle</comment>
        <translation>Statistik wird erstellt</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <comment>LocPleaseWait</comment>
        <translation>Bitte einen Moment Geduld</translation>
    </message>
</context>
<context>
    <name>WndMatrix</name>
    <message>
        <source>Error: can&apos;t open the gpx file.</source>
        <translation>Fehler: Die GPX-Datei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Preferences:</source>
        <comment>LocPreferences</comment>
        <translation>Einstellungen:</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <comment>LocCheckUpdate</comment>
        <translation>Aktualisierungen automatisch suchen</translation>
    </message>
    <message>
        <source>Daily</source>
        <comment>LocUpdateEachDay</comment>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Weekly</source>
        <comment>LocUpdateEachWeek</comment>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Monthly</source>
        <comment>LocUpdateEachMonth</comment>
        <translation>Monatlich</translation>
    </message>
    <message>
        <source>Check now</source>
        <comment>LocUpdateCheckNow</comment>
        <translation>Jetzt prüfen</translation>
    </message>
    <message>
        <source>Use a proxy for connections</source>
        <comment>LocUseProxy</comment>
        <translation>Proxy für Verbindungen verwenden</translation>
    </message>
    <message>
        <source>Proxy requires authentification</source>
        <comment>LocProxyNeedsAuth</comment>
        <translation>Proxy erfordert Anmeldung</translation>
    </message>
    <message>
        <source>Username:</source>
        <comment>LocUsername</comment>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <comment>LocPassword</comment>
        <translation>Passwort:</translation>
    </message>
</context>
<context>
    <name>WndPreview</name>
    <message>
        <source>Error: Can&apos;t create the html file for output.</source>
        <comment>LocErrorCreateHTML</comment>
        <translation>Fehler: Die HTML-Datei für die Ausgabe kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Matrix preview</source>
        <comment>LocTitle</comment>
        <translation>Matrix-Vorschau</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>LocClose</comment>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save as HTML</source>
        <comment>LocSaveAsHTML</comment>
        <translation>Als HTML speichern</translation>
    </message>
    <message>
        <source>No HTML engine found</source>
        <comment>LocNoHTMLEngine</comment>
        <translation>Keine HTML-Engine gefunden</translation>
    </message>
    <message>
        <source>Where to save the generated matrix?</source>
        <comment>LocSavePromt</comment>
        <translation>Wohin soll die erstellte Matrix gespeichert werden?</translation>
    </message>
    <message>
        <source>Save matrix file</source>
        <comment>LocSaveTitle</comment>
        <translation>Matrix-Datei speichern</translation>
    </message>
</context>
<context>
    <name>WndUpdateCheck</name>
    <message>
        <source>Updater</source>
        <comment>LocTitle</comment>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <comment>LocRequestVersion</comment>
        <translation>Suche nach Aktualisierungen …</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <comment>LocError</comment>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>No Update found</source>
        <comment>LocNoUpdate</comment>
        <translation>Keine Aktualisierung gefunden</translation>
    </message>
</context>
<context>
    <name>WndUpdateShow</name>
    <message>
        <source>Lorvanik Update</source>
        <comment>WindowTitle</comment>
        <translation>Lorvanik-Aktualisierung</translation>
    </message>
    <message>
        <source>A new update for Lorvanik is available:</source>
        <comment>LocNewVersion</comment>
        <translation>Eine neue Version von Lorvanik ist verfügbar:</translation>
    </message>
    <message>
        <source>Available version:</source>
        <comment>LocAvailVersion</comment>
        <translation>Verfügbare Version:</translation>
    </message>
    <message>
        <source>this version: </source>
        <comment>LocThisVersion</comment>
        <translation>diese Version: </translation>
    </message>
    <message>
        <source>Download</source>
        <comment>LocDownload</comment>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>LocCancel</comment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>LocClose</comment>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <comment>LocError</comment>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>received</source>
        <comment>LocReceived</comment>
        <translation>empfangen</translation>
    </message>
    <message>
        <source>Error: Can&apos;t create file inside temp folder.</source>
        <comment>Loc_Error_NoFolderitem</comment>
        <translation>Fehler: Im temporären Ordner kann keine Datei angelegt werden.</translation>
    </message>
    <message>
        <source>The new version was downloaded to your desktop.</source>
        <comment>LocDownloaded</comment>
        <translation>Die neue Version wurde auf Ihren Schreibtisch heruntergeladen.</translation>
    </message>
    <message>
        <source>Error: Can&apos;t move download to the desktop. The new version should be available in your temp folder.</source>
        <comment>LocCantMove</comment>
        <translation>Fehler: Der Download kann nicht auf den Schreibtisch verschoben werden. Die neue Version liegt in Ihrem temporären Ordner.</translation>
    </message>
    <message>
        <source>The server sent no data</source>
        <comment>LocNoData</comment>
        <translation>Der Server hat keine Daten gesendet</translation>
    </message>
    <message>
        <source>Can&apos;t write the download: </source>
        <comment>LocCantWrite</comment>
        <translation>Der Download kann nicht geschrieben werden: </translation>
    </message>
</context>
<context>
    <name>bwWndAbout</name>
    <message>
        <source>-Donationware-</source>
        <comment>LocDonationware</comment>
        <translation>-Donationware-</translation>
    </message>
    <message>
        <source>You (for using this app)</source>
        <comment>LocThanksTo</comment>
        <translation>Sie (für die Nutzung dieser App)</translation>
    </message>
</context>
</TS>
