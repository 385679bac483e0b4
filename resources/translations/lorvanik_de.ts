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
</TS>
