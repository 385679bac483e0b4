<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Settings</name>
    <message>
        <source>Error 03: Can&apos;t write the preference file %1 (%2). The settings of this session are not saved.</source>
        <translation>Fehler 03: Die Einstellungsdatei %1 kann nicht geschrieben werden (%2). Die Einstellungen dieser Sitzung werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Error 01: Preference file exists but is not valid</source>
        <translation>Fehler 01: Die Einstellungsdatei ist vorhanden, aber ungültig</translation>
    </message>
    <message>
        <source>Error 02: Can&apos;t open preference file (stream failed)</source>
        <translation>Fehler 02: Die Einstellungsdatei kann nicht geöffnet werden (Lesefehler)</translation>
    </message>
</context>
<context>
    <name>WndGenerateStatus</name>
    <message>
        <source>Generating statistic</source>
        <translation>Statistik wird erstellt</translation>
    </message>
    <message>
        <source>Please wait a moment</source>
        <translation>Bitte einen Moment Geduld</translation>
    </message>
</context>
<context>
    <name>WndMatrix</name>
    <message>
        <source>Error: can&apos;t open the gpx file.</source>
        <translation>Fehler: Die GPX-Datei kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>WndPreview</name>
    <message>
        <source>Error: Can&apos;t create the html file for output.</source>
        <translation>Fehler: Die HTML-Datei für die Ausgabe kann nicht angelegt werden.</translation>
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
</TS>
