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
    <message>
        <source>File</source>
        <comment>MnuFile</comment>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <comment>MnuEdit</comment>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Statistics</source>
        <comment>MnuStatistics</comment>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Help</source>
        <comment>MnuHelp</comment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Quit</source>
        <comment>FileQuit</comment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <comment>EditUndo</comment>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Cut</source>
        <comment>EditCut</comment>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>EditCopy</comment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <comment>EditPaste</comment>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>EditClear</comment>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <comment>EditSelectAll</comment>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Challenges...</source>
        <comment>LocMnuChallenges</comment>
        <translation>Challenges …</translation>
    </message>
    <message>
        <source>Show statistics page</source>
        <comment>LocMnuShowStatistics</comment>
        <translation>Statistikseite anzeigen</translation>
    </message>
    <message>
        <source>About Lorvanik...</source>
        <comment>LocMnuAbout</comment>
        <translation>Über Lorvanik …</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <comment>LocMnuOpenRecent</comment>
        <translation>Zuletzt geöffnet</translation>
    </message>
</context>
<context>
    <name>CountGrid</name>
    <message>
        <source>%1: no such day</source>
        <comment>LocNoSuchDay</comment>
        <translation>%1: diesen Tag gibt es nicht</translation>
    </message>
    <message>
        <source>%1: none, missing</source>
        <comment>LocMissing</comment>
        <translation>%1: keiner, fehlt</translation>
    </message>
    <message>
        <source>%1: %2 %3, needed for the next round</source>
        <comment>LocNeeded</comment>
        <translation>%1: %2 %3, für die nächste Runde nötig</translation>
    </message>
    <message>
        <source>%1: %2 %3</source>
        <comment>LocFilled</comment>
        <translation>%1: %2 %3</translation>
    </message>
</context>
<context>
    <name>Exporter</name>
    <message>
        <source>%1 needs %2</source>
        <comment>LocNeeds</comment>
        <translation>%1 braucht %2</translation>
    </message>
    <message>
        <source>a file name</source>
        <comment>LocAFileName</comment>
        <translation>einen Dateinamen</translation>
    </message>
    <message>
        <source>a number</source>
        <comment>LocANumber</comment>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>a position</source>
        <comment>LocAPosition</comment>
        <translation>eine Position</translation>
    </message>
    <message>
        <source>%1 given twice</source>
        <comment>LocGivenTwice</comment>
        <translation>%1 ist doppelt angegeben</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <comment>LocUnknownOption</comment>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>the output file name is empty</source>
        <comment>LocOutputNameEmpty</comment>
        <translation>der Name der Ausgabedatei ist leer</translation>
    </message>
    <message>
        <source>the preference file name is empty</source>
        <comment>LocPrefsNameEmpty</comment>
        <translation>der Name der Einstellungsdatei ist leer</translation>
    </message>
    <message>
        <source>the %1 file name is empty</source>
        <comment>LocNameEmpty</comment>
        <translation>der Dateiname für %1 ist leer</translation>
    </message>
    <message>
        <source>a --fill-from file name is empty</source>
        <comment>LocFillFromNameEmpty</comment>
        <translation>ein Dateiname für --fill-from ist leer</translation>
    </message>
    <message>
        <source>--per-cell wants a whole number from 1 to %1</source>
        <comment>LocPerCellRange</comment>
        <translation>--per-cell erwartet eine ganze Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>--fill-from needs --summary or --json, which list the caches it finds</source>
        <comment>LocFillFromAlone</comment>
        <translation>--fill-from braucht --summary oder --json, die die gefundenen Caches auflisten</translation>
    </message>
    <message>
        <source>no GPX file given</source>
        <comment>LocNoFile</comment>
        <translation>keine GPX-Datei angegeben</translation>
    </message>
    <message>
        <source>the argument cannot be kept exactly as text</source>
        <comment>LocArgumentNotKept</comment>
        <translation>das Argument lässt sich nicht unverändert als Text übernehmen</translation>
    </message>
    <message>
        <source>the argument is not valid UTF-8 text</source>
        <comment>LocArgumentNotUtf8</comment>
        <translation>das Argument ist kein gültiger UTF-8-Text</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <comment>LocCannotWriteStdout</comment>
        <translation>die Standardausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>cannot write the file</source>
        <comment>LocCannotWrite</comment>
        <translation>die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the found caches give no position to measure from; give one with --home LAT,LON</source>
        <comment>LocNoHome</comment>
        <translation>die gefundenen Caches ergeben keine Position, von der aus gemessen werden kann; geben Sie eine mit --home BREITE,LÄNGE an</translation>
    </message>
    <message>
        <source>%1 caches, %2 of 81 difficulty/terrain combinations</source>
        <comment>LocSummaryLine</comment>
        <translation>%1 Caches, %2 von 81 Schwierigkeits-/Gelände-Kombinationen</translation>
    </message>
    <message>
        <source> (%1 listed again, counted once)</source>
        <comment>LocSummaryRepeated</comment>
        <translation> (%1 mehrfach aufgeführt, einmal gezählt)</translation>
    </message>
    <message>
        <source>Try &quot;lorvanik-cli --help&quot; for the options.</source>
        <comment>LocTryHelp</comment>
        <translation>„lorvanik-cli --help“ zeigt die Optionen.</translation>
    </message>
    <message>
        <source>--fill-within wants a distance in kilometres above 0</source>
        <comment>LocFillWithinRange</comment>
        <translation>--fill-within will eine Entfernung in Kilometern über 0</translation>
    </message>
    <message>
        <source>a list of names, separated by commas</source>
        <comment>LocAList</comment>
        <translation>eine Liste von Namen, durch Kommas getrennt</translation>
    </message>
    <message>
        <source>there is no gap filler to write</source>
        <comment>LocNoFillers</comment>
        <translation>es gibt keinen Lückenfüller zu schreiben</translation>
    </message>
    <message>
        <source>Usage: lorvanik-cli [-o OUT.html] [--prefs FILE] FILE...
       lorvanik-cli [--summary] [--json OUT.json] [--svg OUT.svg]
                    [--jasmer-svg OUT.svg] [--calendar-svg OUT.svg]
                    [--profile OUT.html] [-o OUT.html]
                    [--fill-from FILE]... [--per-cell K] [--home POSITION]
                    [--fill-types LIST] [--fill-sizes LIST] [--fill-within KM]
                    [--fill-gpx OUT.gpx]
                    [--prefs FILE] FILE...

Reads pocket-query GPX files (plain .gpx, or a .zip holding the .gpx named like
the archive), counts the caches on the difficulty/terrain grid and writes the
statistics page as an HTML document, or reports on the grid.

  -o, --output OUT.html  write the page to OUT.html (replaced only when the run
                         succeeds); without it the page goes to standard output,
                         unless a report below is asked for
  --prefs FILE           preference file for alignment and colours (default:
                         the application&apos;s own Lorvanik.pref; never written)
  --summary              the grid as text on standard output: counts, the
                         combinations present out of 81, the complete rounds
                         and the combinations missing for the next round; then
                         the Jasmer grid (caches per month placed since
                         2000-05), the find calendar (finds per day of the year,
                         from a &quot;My Finds&quot; pocket query) and the cache types
  --json OUT.json        the same facts as JSON for programs
  --svg OUT.svg          the difficulty/terrain grid as an SVG picture
  --jasmer-svg OUT.svg   the Jasmer grid as an SVG picture
  --calendar-svg OUT.svg the find calendar as an SVG picture
  --profile OUT.html     the statistics of your finds as a page to paste into
                         your geocaching.com profile: the figures, milestones
                         and records, the grids drawn as tables, types,
                         countries, states, sizes and owners
  --fill-from FILE       a pocket query of caches not yet found (may be given
                         several times): --summary and --json list, for each
                         missing combination and each missing Jasmer month,
                         the nearest of its available caches
  --per-cell K           how many caches to list per missing combination or
                         month (1 to 1000; default 3)
  --home POSITION        where distances are measured from: LAT,LON in decimal
                         degrees (52.52,13.405) or N 52° 31.200 E 013° 24.300
                         (default: the found cache with the most found caches
                         within 10 km)
  --fill-types LIST      gap fillers of these cache types only, separated by
                         commas (&quot;Traditional Cache,Multi-cache&quot;; default: all)
  --fill-sizes LIST      gap fillers of these container sizes only
                         (&quot;Regular,Small&quot;; default: all)
  --fill-within KM       gap fillers at most KM kilometres from home
  --fill-gpx OUT.gpx     the gap fillers as one pocket query for a GPS or a
                         phone: each cache&apos;s whole waypoint from its file
  -h, --help             show this help
  --version              show the version

The first file starts a new cache list, every further file adds its caches;
a cache listed again (same code, letter case ignored) is counted once.
A rating counts on the grid when it is 1 to 5; a round is complete when every
one of the 81 combinations holds one more cache. &quot;-&quot; as OUT writes to standard
output; at most one output may go there. Every file is written whole or not at
all.
Exit status: 0 success, 1 a file cannot be read, 2 a file is no pocket query,
64 wrong usage, 73 an output cannot be written.
</source>
        <comment>LocUsage</comment>
        <translation>Aufruf: lorvanik-cli [-o AUSGABE.html] [--prefs DATEI] DATEI...
        lorvanik-cli [--summary] [--json AUSGABE.json] [--svg AUSGABE.svg]
                     [--jasmer-svg AUSGABE.svg] [--calendar-svg AUSGABE.svg]
                     [--profile AUSGABE.html] [-o AUSGABE.html]
                     [--fill-from DATEI]... [--per-cell K]
                     [--home POSITION] [--fill-types LISTE] [--fill-sizes LISTE]
                     [--fill-within KM] [--fill-gpx AUSGABE.gpx]
                     [--prefs DATEI] DATEI...

Liest Pocket-Query-GPX-Dateien (einfache .gpx-Dateien oder eine .zip-Datei mit
der .gpx-Datei, die wie das Archiv heißt), zählt die Caches in der
Schwierigkeits-/Gelände-Matrix (D/T-Matrix) und schreibt die Statistikseite als
HTML-Dokument oder Berichte über die Matrix.

  -o, --output AUSGABE.html
                         schreibt die Seite nach AUSGABE.html (nur ersetzt,
                         wenn der Lauf gelingt); ohne die Option geht die Seite
                         auf die Standardausgabe, sofern kein Bericht unten
                         verlangt wird
  --prefs DATEI          Einstellungsdatei für Ausrichtung und Farben (Vorgabe:
                         die Lorvanik.pref des Programms; wird nie geschrieben)
  --summary              die Matrix als Text auf der Standardausgabe: Anzahlen,
                         die vorhandenen der 81 Kombinationen, die
                         vollständigen Runden und die für die nächste Runde
                         fehlenden Kombinationen; danach die Jasmer-Matrix
                         (Caches pro Legemonat seit 2000-05), der Fundkalender
                         (Funde pro Tag des Jahres, aus einer
                         „My Finds“-Pocket-Query) und die Cachetypen (der
                         Bericht selbst ist englisch)
  --json AUSGABE.json    dieselben Angaben als JSON für Programme
  --svg AUSGABE.svg      die D/T-Matrix als SVG-Bild
  --jasmer-svg AUSGABE.svg
                         die Jasmer-Matrix als SVG-Bild
  --calendar-svg AUSGABE.svg
                         den Fundkalender als SVG-Bild
  --profile AUSGABE.html die Statistik deiner Funde als Seite zum Einfügen in
                         dein Profil bei geocaching.com: die Kennzahlen,
                         Meilensteine und Rekorde, die Matrizen als Tabellen,
                         Typen, Länder, Bundesländer, Größen und Owner
  --fill-from DATEI      eine Pocket Query mit noch nicht gefundenen Caches
                         (auch mehrfach): --summary und --json nennen für jede
                         fehlende Kombination und jeden fehlenden Jasmer-Monat
                         die nächstgelegenen ihrer verfügbaren Caches
  --per-cell K           wie viele Caches pro fehlender Kombination oder pro
                         Monat genannt werden (1 bis 1000; Vorgabe 3)
  --home POSITION        von wo aus Entfernungen gemessen werden: BREITE,LÄNGE
                         in Dezimalgrad (52.52,13.405) oder N 52° 31.200 E 013°
                         24.300 (Vorgabe: der gefundene Cache mit den meisten
                         gefundenen Caches im Umkreis von 10 km)
  --fill-types LISTE     nur Lückenfüller dieser Cachetypen, durch Kommas
                         getrennt („Traditional Cache,Multi-cache“; Vorgabe:
                         alle)
  --fill-sizes LISTE     nur Lückenfüller dieser Behältergrößen
                         („Regular,Small“; Vorgabe: alle)
  --fill-within KM       nur Lückenfüller höchstens KM Kilometer vom Zuhause
  --fill-gpx AUSGABE.gpx die Lückenfüller als eine Pocket Query für GPS-Gerät
                         oder Telefon: jeder Cache mit seinem ganzen Wegpunkt
                         aus seiner Datei
  -h, --help             zeigt diese Hilfe
  --version              zeigt die Version

Die erste Datei beginnt eine neue Cache-Liste, jede weitere fügt ihre Caches
hinzu; ein erneut aufgeführter Cache (gleicher Code, Groß-/Kleinschreibung
egal) wird einmal gezählt. Eine Wertung zählt in der Matrix, wenn sie 1 bis 5
ist; eine Runde ist vollständig, wenn jede der 81 Kombinationen einen Cache
mehr enthält. „-“ als AUSGABE schreibt auf die Standardausgabe; höchstens eine
Ausgabe darf dorthin gehen. Jede Datei wird ganz oder gar nicht geschrieben.
Exit-Status: 0 Erfolg, 1 eine Datei kann nicht gelesen werden, 2 eine Datei ist
keine Pocket Query, 64 falscher Aufruf, 73 eine Ausgabe kann nicht geschrieben
werden.
</translation>
    </message>
    <message>
        <source>only one output can go to standard output (--summary, --json -, --svg -, --jasmer-svg -, --calendar-svg -, --profile -, or the page without -o)</source>
        <comment>LocOneStdout</comment>
        <translation>nur eine Ausgabe kann auf die Standardausgabe gehen (--summary, --json -, --svg -, --jasmer-svg -, --calendar-svg -, --profile - oder die Seite ohne -o)</translation>
    </message>
</context>
<context>
    <name>GpxFile</name>
    <message>
        <source>not enough memory</source>
        <comment>LocCauseNoMemory</comment>
        <translation>nicht genug Arbeitsspeicher</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <comment>LocCauseFolder</comment>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is 2 GiB or larger</source>
        <comment>LocCauseTooLarge</comment>
        <translation>sie ist 2 GiB groß oder größer</translation>
    </message>
    <message>
        <source>not a zip archive</source>
        <comment>LocCauseNotZip</comment>
        <translation>kein ZIP-Archiv</translation>
    </message>
    <message>
        <source>the archive is damaged</source>
        <comment>LocCauseDamagedArchive</comment>
        <translation>das Archiv ist beschädigt</translation>
    </message>
    <message>
        <source>it changed while it was read</source>
        <comment>LocCauseChanged</comment>
        <translation>sie hat sich beim Lesen verändert</translation>
    </message>
    <message>
        <source>its lines end in LF alone; pocket queries end their lines in CR LF</source>
        <comment>LocCauseLfAlone</comment>
        <translation>ihre Zeilen enden nur mit LF; Pocket Queries beenden ihre Zeilen mit CR LF</translation>
    </message>
    <message>
        <source>it is the GPX download of a single cache, not a pocket query</source>
        <comment>LocCauseSingleCache</comment>
        <translation>es ist der GPX-Download eines einzelnen Caches, keine Pocket Query</translation>
    </message>
    <message>
        <source>it holds the additional waypoints of a pocket query, not its caches; choose the file without -wpts</source>
        <comment>LocCauseAdditionalWaypoints</comment>
        <translation>sie enthält die zusätzlichen Wegpunkte einer Pocket Query, nicht deren Caches; wählen Sie die Datei ohne -wpts</translation>
    </message>
    <message>
        <source>no member &quot;%1&quot; in the archive</source>
        <comment>LocCauseNoMember</comment>
        <translation>kein Eintrag „%1“ im Archiv</translation>
    </message>
    <message>
        <source>it is no GPX file</source>
        <comment>LocCauseNotGpx</comment>
        <translation>es ist keine GPX-Datei</translation>
    </message>
    <message>
        <source>it was not written by geocaching.com as a pocket query</source>
        <comment>LocCauseNotPocketQuery</comment>
        <translation>sie wurde nicht von geocaching.com als Pocket Query geschrieben</translation>
    </message>
    <message>
        <source>it is a pipe or a device, not a file</source>
        <comment>LocCauseNotFile</comment>
        <translation>es ist eine Pipe oder ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>its lines end in CR alone; pocket queries end their lines in CR LF</source>
        <comment>LocCauseCrAlone</comment>
        <translation>ihre Zeilen enden nur mit CR; Pocket Queries beenden ihre Zeilen mit CR LF</translation>
    </message>
    <message>
        <source>it is UTF-16 text; use the file as downloaded</source>
        <comment>LocCauseUtf16</comment>
        <translation>es ist UTF-16-Text; verwenden Sie die Datei so, wie sie heruntergeladen wurde</translation>
    </message>
</context>
<context>
    <name>GpxImporter</name>
    <message>
        <source>A zipped pocket query is read from the .gpx file named like its archive: %1 should hold %2.</source>
        <comment>LocCauseNoMember</comment>
        <translation>Eine gezippte Pocket Query wird aus der .gpx-Datei gelesen, die wie ihr Archiv heißt: %1 müsste %2 enthalten.</translation>
    </message>
    <message>
        <source>It holds no .gpx file at all: it is no pocket query download.</source>
        <comment>LocCauseNoGPXInside</comment>
        <translation>Es enthält überhaupt keine .gpx-Datei: Es ist kein Pocket-Query-Download.</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <comment>LocCauseAndMore</comment>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>It holds %1.</source>
        <comment>LocCauseHolds</comment>
        <translation>Es enthält %1.</translation>
    </message>
    <message>
        <source>Unpack the archive and choose the pocket query&apos;s .gpx file.</source>
        <comment>LocCauseUnpack</comment>
        <translation>Entpacken Sie das Archiv und wählen Sie die .gpx-Datei der Pocket Query.</translation>
    </message>
    <message>
        <source>Rename the archive after it, %1, and import it again. (A browser that saves a download twice adds a number such as &quot; (1)&quot; to its name.)</source>
        <comment>LocCauseRenameAfterIt</comment>
        <translation>Benennen Sie das Archiv nach ihr in %1 um und importieren Sie es erneut. (Ein Browser, der einen Download zweimal speichert, hängt eine Nummer wie „ (1)“ an den Namen an.)</translation>
    </message>
    <message>
        <source>Rename the archive after the pocket query you want, e.g. %1, and import it again.</source>
        <comment>LocCauseRenameAfterOne</comment>
        <translation>Benennen Sie das Archiv nach der gewünschten Pocket Query um, z. B. in %1, und importieren Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 is a folder. Choose a pocket query (.gpx or .zip) inside it.</source>
        <comment>LocCauseFolder</comment>
        <translation>%1 ist ein Ordner. Wählen Sie eine Pocket Query (.gpx oder .zip) darin.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <comment>LocCauseSystem</comment>
        <translation>Die Datei kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The file is 2 GiB or larger, more than Lorvanik can read.</source>
        <comment>LocCauseTooLarge</comment>
        <translation>Die Datei ist 2 GiB groß oder größer, mehr als Lorvanik lesen kann.</translation>
    </message>
    <message>
        <source>There is not enough memory to read it. Close other programs and try again.</source>
        <comment>LocCauseNoMemory</comment>
        <translation>Zum Lesen ist nicht genug Arbeitsspeicher frei. Schließen Sie andere Programme und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Its name ends in .zip, but it is no zip archive. Download the pocket query again.</source>
        <comment>LocCauseNotZip</comment>
        <translation>Ihr Name endet auf .zip, sie ist aber kein ZIP-Archiv. Laden Sie die Pocket Query erneut herunter.</translation>
    </message>
    <message>
        <source>The archive is damaged. Download the pocket query again.</source>
        <comment>LocCauseDamagedArchive</comment>
        <translation>Das Archiv ist beschädigt. Laden Sie die Pocket Query erneut herunter.</translation>
    </message>
    <message>
        <source>The file changed while it was read. Wait until it is completely saved (a download that is still running) and import it again.</source>
        <comment>LocCauseChanged</comment>
        <translation>Die Datei hat sich beim Lesen verändert. Warten Sie, bis sie vollständig gespeichert ist (ein Download, der noch läuft), und importieren Sie sie erneut.</translation>
    </message>
    <message>
        <source>Its lines end in LF alone, so another program has changed the file since it was downloaded (pocket queries end their lines in CR LF). Import the file as you downloaded it.</source>
        <comment>LocCauseLfAlone</comment>
        <translation>Ihre Zeilen enden nur mit LF, also hat ein anderes Programm die Datei seit dem Download verändert (Pocket Queries beenden ihre Zeilen mit CR LF). Importieren Sie die Datei so, wie Sie sie heruntergeladen haben.</translation>
    </message>
    <message>
        <source>This is the file of additional waypoints (parking places, stages) that comes with a pocket query; it holds no caches. Choose the file without &quot;-wpts&quot; in its name</source>
        <comment>LocCauseAdditionalWaypoints</comment>
        <translation>Dies ist die Datei mit den zusätzlichen Wegpunkten (Parkplätze, Stationen), die zu einer Pocket Query gehört; sie enthält keine Caches. Wählen Sie die Datei ohne „-wpts“ im Namen</translation>
    </message>
    <message>
        <source>This is the GPX download of a single cache&apos;s page, not a pocket query. Import a pocket query from geocaching.com (&quot;My Finds&quot; for the caches you have found).</source>
        <comment>LocCauseSingleCache</comment>
        <translation>Dies ist der GPX-Download der Seite eines einzelnen Caches, keine Pocket Query. Importieren Sie eine Pocket Query von geocaching.com („My Finds“ für Ihre gefundenen Caches).</translation>
    </message>
    <message>
        <source>“%1”</source>
        <comment>LocQuoted</comment>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>This is no GPX file. Choose a pocket query: the .gpx file, or the .zip archive as you downloaded it from geocaching.com.</source>
        <comment>LocCauseNotGpx</comment>
        <translation>Dies ist keine GPX-Datei. Wählen Sie eine Pocket Query: die .gpx-Datei oder das .zip-Archiv, so wie Sie es von geocaching.com heruntergeladen haben.</translation>
    </message>
    <message>
        <source>This GPX file was not written by geocaching.com as a pocket query; another program made it. Import the pocket query as you downloaded it from geocaching.com.</source>
        <comment>LocCauseNotPocketQuery</comment>
        <translation>Diese GPX-Datei wurde nicht von geocaching.com als Pocket Query geschrieben, sondern von einem anderen Programm. Importieren Sie die Pocket Query so, wie Sie sie von geocaching.com heruntergeladen haben.</translation>
    </message>
    <message>
        <source>%1 is a pipe or a device, not a file. Choose a pocket query (.gpx or .zip) as you downloaded it.</source>
        <comment>LocCauseNotFile</comment>
        <translation>%1 ist eine Pipe oder ein Gerät, keine Datei. Wählen Sie eine Pocket Query (.gpx oder .zip) so, wie Sie sie heruntergeladen haben.</translation>
    </message>
    <message>
        <source>Its lines end in CR alone, so another program has changed the file since it was downloaded (pocket queries end their lines in CR LF). Import the file as you downloaded it.</source>
        <comment>LocCauseCrAlone</comment>
        <translation>Ihre Zeilen enden nur mit CR, also hat ein anderes Programm die Datei seit dem Download verändert (Pocket Queries beenden ihre Zeilen mit CR LF). Importieren Sie die Datei so, wie Sie sie heruntergeladen haben.</translation>
    </message>
    <message>
        <source>It is UTF-16 text, so another program has changed the file since it was downloaded (pocket queries are UTF-8 text). Import the file as you downloaded it.</source>
        <comment>LocCauseUtf16</comment>
        <translation>Die Datei ist UTF-16-Text, also hat ein anderes Programm sie seit dem Download verändert (Pocket Queries sind UTF-8-Text). Importieren Sie die Datei so, wie Sie sie heruntergeladen haben.</translation>
    </message>
</context>
<context>
    <name>GridReport</name>
    <message>
        <source>--home wants LAT,LON in decimal degrees, e.g. 52.52,13.405, or degrees and minutes, e.g. N 52° 31.200 E 013° 24.300</source>
        <comment>LocHomeNoPosition</comment>
        <translation>--home erwartet BREITE,LÄNGE in Dezimalgrad, z. B. 52.52,13.405, oder Grad und Minuten, z. B. N 52° 31.200 E 013° 24.300</translation>
    </message>
    <message>
        <source>--home is out of range: latitude -90 to 90, longitude -180 to 180</source>
        <comment>LocHomeOutOfRange</comment>
        <translation>--home liegt außerhalb des Bereichs: Breite -90 bis 90, Länge -180 bis 180</translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Map</source>
        <comment>LocMap</comment>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Set home here</source>
        <comment>LocSetHomeHere</comment>
        <translation>Zuhause hierher setzen</translation>
    </message>
    <message>
        <source>Show all</source>
        <comment>LocShowAll</comment>
        <translation>Alles zeigen</translation>
    </message>
    <message>
        <source>© OpenStreetMap contributors</source>
        <comment>LocAttribution</comment>
        <translation>© OpenStreetMap-Mitwirkende</translation>
    </message>
    <message>
        <source>%1 m</source>
        <comment>LocMetres</comment>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>%1 km</source>
        <comment>LocKilometres</comment>
        <translation>%1 km</translation>
    </message>
    <message>
        <source>%1°N</source>
        <comment>LocNorth</comment>
        <translation>%1°N</translation>
    </message>
    <message>
        <source>%1°S</source>
        <comment>LocSouth</comment>
        <translation>%1°S</translation>
    </message>
    <message>
        <source>%1°E</source>
        <comment>LocEast</comment>
        <translation>%1°O</translation>
    </message>
    <message>
        <source>%1°W</source>
        <comment>LocWest</comment>
        <translation>%1°W</translation>
    </message>
</context>
<context>
    <name>ProfilePage</name>
    <message>
        <source>en</source>
        <comment>LocLanguage</comment>
        <translation>de</translation>
    </message>
    <message>
        <source>Geocaching statistics</source>
        <comment>LocTitle</comment>
        <translation>Geocaching-Statistik</translation>
    </message>
    <message>
        <source>No file marks a cache as found, so every cache counts as a find.</source>
        <comment>LocEveryCacheAFind</comment>
        <translation>Keine Datei markiert einen Cache als gefunden, daher zählt jeder Cache als Fund.</translation>
    </message>
    <message>
        <source>Made with Lorvanik %1</source>
        <comment>LocMadeWith</comment>
        <translation>Erstellt mit Lorvanik %1</translation>
    </message>
    <message>
        <source>Finds</source>
        <comment>LocFinds</comment>
        <translation>Funde</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <comment>LocFromTo</comment>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>Latest milestone</source>
        <comment>LocLatestMilestone</comment>
        <translation>Letzter Meilenstein</translation>
    </message>
    <message>
        <source>Longest streak</source>
        <comment>LocLongestStreak</comment>
        <translation>Längste Serie</translation>
    </message>
    <message>
        <source>Best day</source>
        <comment>LocBestDay</comment>
        <translation>Bester Tag</translation>
    </message>
    <message>
        <source>D/T combinations</source>
        <comment>LocCombinations</comment>
        <translation>D/T-Kombinationen</translation>
    </message>
    <message>
        <source>%1 complete round</source>
        <comment>LocCompleteRound</comment>
        <translation>%1 vollständige Runde</translation>
    </message>
    <message>
        <source>%1 complete rounds</source>
        <comment>LocCompleteRounds</comment>
        <translation>%1 vollständige Runden</translation>
    </message>
    <message>
        <source>Jasmer months</source>
        <comment>LocJasmerMonths</comment>
        <translation>Jasmer-Monate</translation>
    </message>
    <message>
        <source>Calendar days</source>
        <comment>LocCalendarDays</comment>
        <translation>Kalendertage</translation>
    </message>
    <message>
        <source>no found dates</source>
        <comment>LocNoFoundDates</comment>
        <translation>keine Funddaten</translation>
    </message>
    <message>
        <source>Countries</source>
        <comment>LocCountries</comment>
        <translation>Länder</translation>
    </message>
    <message>
        <source>%1 state</source>
        <comment>LocOneState</comment>
        <translation>%1 Bundesland</translation>
    </message>
    <message>
        <source>%1 states</source>
        <comment>LocStatesCount</comment>
        <translation>%1 Bundesländer</translation>
    </message>
    <message>
        <source>%1 find</source>
        <comment>LocOneFind</comment>
        <translation>%1 Fund</translation>
    </message>
    <message>
        <source>%1 finds</source>
        <comment>LocManyFinds</comment>
        <translation>%1 Funde</translation>
    </message>
    <message>
        <source>%1 day</source>
        <comment>LocOneDay</comment>
        <translation>%1 Tag</translation>
    </message>
    <message>
        <source>%1 days</source>
        <comment>LocManyDays</comment>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>Milestones</source>
        <comment>LocMilestones</comment>
        <translation>Meilensteine</translation>
    </message>
    <message>
        <source>Find</source>
        <comment>LocMilestoneFind</comment>
        <translation>Fund</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>LocDate</comment>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Cache</source>
        <comment>LocCache</comment>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Records</source>
        <comment>LocRecords</comment>
        <translation>Rekorde</translation>
    </message>
    <message>
        <source>Days with finds</source>
        <comment>LocDaysWithFinds</comment>
        <translation>Tage mit Funden</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>LocOnDay</comment>
        <translation>%1 am %2</translation>
    </message>
    <message>
        <source>Best month</source>
        <comment>LocBestMonth</comment>
        <translation>Bester Monat</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <comment>LocInMonth</comment>
        <translation>%1 im %2</translation>
    </message>
    <message>
        <source>Best year</source>
        <comment>LocBestYear</comment>
        <translation>Bestes Jahr</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <comment>LocInYear</comment>
        <translation>%1 im Jahr %2</translation>
    </message>
    <message>
        <source>Longest slump</source>
        <comment>LocLongestSlump</comment>
        <translation>Längste Pause</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>LocSpan</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>none</source>
        <comment>LocNone</comment>
        <translation>keine</translation>
    </message>
    <message>
        <source>Oldest cache found</source>
        <comment>LocOldest</comment>
        <translation>Ältester gefundener Cache</translation>
    </message>
    <message>
        <source>placed %1</source>
        <comment>LocPlaced</comment>
        <translation>gelegt %1</translation>
    </message>
    <message>
        <source>Farthest find</source>
        <comment>LocFarthest</comment>
        <translation>Entferntester Fund</translation>
    </message>
    <message>
        <source>%1 km from home</source>
        <comment>LocFromHome</comment>
        <translation>%1 km von zu Hause</translation>
    </message>
    <message>
        <source>Finds per year</source>
        <comment>LocPerYear</comment>
        <translation>Funde pro Jahr</translation>
    </message>
    <message>
        <source>Finds per month</source>
        <comment>LocPerMonth</comment>
        <translation>Funde pro Monat</translation>
    </message>
    <message>
        <source>Finds per weekday</source>
        <comment>LocPerWeekday</comment>
        <translation>Funde pro Wochentag</translation>
    </message>
    <message>
        <source>Cache types</source>
        <comment>LocTypes</comment>
        <translation>Cachetypen</translation>
    </message>
    <message>
        <source>States and regions</source>
        <comment>LocStates</comment>
        <translation>Bundesländer und Regionen</translation>
    </message>
    <message>
        <source>Container sizes</source>
        <comment>LocSizes</comment>
        <translation>Behältergrößen</translation>
    </message>
    <message>
        <source>Owners found most</source>
        <comment>LocOwners</comment>
        <translation>Am häufigsten gefundene Owner</translation>
    </message>
    <message>
        <source>Difficulty/terrain grid</source>
        <comment>LocDiffTerr</comment>
        <translation>Schwierigkeits-/Gelände-Matrix</translation>
    </message>
    <message>
        <source>%1 of 81 combinations, %2. Difficulty down, terrain across.</source>
        <comment>LocDiffTerrLine</comment>
        <translation>%1 von 81 Kombinationen, %2. Schwierigkeit nach unten, Gelände nach rechts.</translation>
    </message>
    <message>
        <source>Jasmer grid</source>
        <comment>LocJasmer</comment>
        <translation>Jasmer-Matrix</translation>
    </message>
    <message>
        <source>%1 of %2 months from %3 to %4 with a cache found that was placed then. Years down, months across.</source>
        <comment>LocJasmerLine</comment>
        <translation>%1 von %2 Monaten von %3 bis %4 mit einem gefundenen Cache, der damals gelegt wurde. Jahre nach unten, Monate nach rechts.</translation>
    </message>
    <message>
        <source>Find calendar</source>
        <comment>LocCalendar</comment>
        <translation>Fundkalender</translation>
    </message>
    <message>
        <source>%1 of 366 days of the year with a find. Months down, days across.</source>
        <comment>LocCalendarLine</comment>
        <translation>%1 von 366 Tagen des Jahres mit einem Fund. Monate nach unten, Tage nach rechts.</translation>
    </message>
    <message>
        <source>No found dates: they come from a &quot;My Finds&quot; pocket query.</source>
        <comment>LocNoCalendar</comment>
        <translation>Keine Funddaten: Sie stammen aus einer „My Finds“-Pocket-Query.</translation>
    </message>
    <message>
        <source>found</source>
        <comment>LocKeyFound</comment>
        <translation>gefunden</translation>
    </message>
    <message>
        <source>needed for the next round</source>
        <comment>LocKeyNeeded</comment>
        <translation>für die nächste Runde nötig</translation>
    </message>
    <message>
        <source>none yet</source>
        <comment>LocKeyMissing</comment>
        <translation>noch keiner</translation>
    </message>
    <message>
        <source>Jan</source>
        <comment>LocMonth01</comment>
        <translation>Jan</translation>
    </message>
    <message>
        <source>Feb</source>
        <comment>LocMonth02</comment>
        <translation>Feb</translation>
    </message>
    <message>
        <source>Mar</source>
        <comment>LocMonth03</comment>
        <translation>Mär</translation>
    </message>
    <message>
        <source>Apr</source>
        <comment>LocMonth04</comment>
        <translation>Apr</translation>
    </message>
    <message>
        <source>May</source>
        <comment>LocMonth05</comment>
        <translation>Mai</translation>
    </message>
    <message>
        <source>Jun</source>
        <comment>LocMonth06</comment>
        <translation>Jun</translation>
    </message>
    <message>
        <source>Jul</source>
        <comment>LocMonth07</comment>
        <translation>Jul</translation>
    </message>
    <message>
        <source>Aug</source>
        <comment>LocMonth08</comment>
        <translation>Aug</translation>
    </message>
    <message>
        <source>Sep</source>
        <comment>LocMonth09</comment>
        <translation>Sep</translation>
    </message>
    <message>
        <source>Oct</source>
        <comment>LocMonth10</comment>
        <translation>Okt</translation>
    </message>
    <message>
        <source>Nov</source>
        <comment>LocMonth11</comment>
        <translation>Nov</translation>
    </message>
    <message>
        <source>Dec</source>
        <comment>LocMonth12</comment>
        <translation>Dez</translation>
    </message>
    <message>
        <source>Mon</source>
        <comment>LocWeekday1</comment>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tue</source>
        <comment>LocWeekday2</comment>
        <translation>Di</translation>
    </message>
    <message>
        <source>Wed</source>
        <comment>LocWeekday3</comment>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Thu</source>
        <comment>LocWeekday4</comment>
        <translation>Do</translation>
    </message>
    <message>
        <source>Fri</source>
        <comment>LocWeekday5</comment>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Sat</source>
        <comment>LocWeekday6</comment>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>LocWeekday7</comment>
        <translation>So</translation>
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
    <name>TypeBars</name>
    <message>
        <source>%1: %2 caches</source>
        <comment>LocLine</comment>
        <translation>%1: %2 Caches</translation>
    </message>
</context>
<context>
    <name>WaypointCopy</name>
    <message>
        <source>none of the caches is in the files any more</source>
        <comment>LocNoneLeft</comment>
        <translation>keiner der Caches steht noch in den Dateien</translation>
    </message>
</context>
<context>
    <name>WndChallenges</name>
    <message>
        <source>caches</source>
        <comment>LocUnitCaches</comment>
        <translation>Caches</translation>
    </message>
    <message>
        <source>%1 complete round</source>
        <comment>LocCompleteRound</comment>
        <translation>%1 vollständige Runde</translation>
    </message>
    <message>
        <source>%1 complete rounds</source>
        <comment>LocCompleteRounds</comment>
        <translation>%1 vollständige Runden</translation>
    </message>
    <message>
        <source>%1 of 81 combinations · %2 · %3 needed for round %4</source>
        <comment>LocDiffTerrLine</comment>
        <translation>%1 von 81 Kombinationen · %2 · %3 fehlen für Runde %4</translation>
    </message>
    <message>
        <source>Needed for round %1: %2</source>
        <comment>LocNeededLine</comment>
        <translation>Für Runde %1 nötig: %2</translation>
    </message>
    <message>
        <source>%1 of %2 months · from %3 to %4</source>
        <comment>LocJasmerLine</comment>
        <translation>%1 von %2 Monaten · von %3 bis %4</translation>
    </message>
    <message>
        <source>finds</source>
        <comment>LocUnitFinds</comment>
        <translation>Funde</translation>
    </message>
    <message>
        <source>No found dates in this list: they come from a &quot;My Finds&quot; pocket query. Import yours to fill the calendar.</source>
        <comment>LocNoFoundDatesIn</comment>
        <translation>Diese Liste enthält keine Funddaten: Sie stammen aus einer „My Finds“-Pocket-Query. Importieren Sie Ihre, um den Fundkalender zu füllen.</translation>
    </message>
    <message>
        <source>%1 of %2 days</source>
        <comment>LocCalendarLine</comment>
        <translation>%1 von %2 Tagen</translation>
    </message>
    <message>
        <source>No cache of this list names its type.</source>
        <comment>LocNoTypes</comment>
        <translation>Kein Cache dieser Liste nennt seinen Typ.</translation>
    </message>
    <message>
        <source>%1 caches of %2 types</source>
        <comment>LocTypesLine</comment>
        <translation>%1 Caches in %2 Cachetypen</translation>
    </message>
    <message>
        <source>Jan</source>
        <comment>LocMonth01</comment>
        <translation>Jan</translation>
    </message>
    <message>
        <source>Feb</source>
        <comment>LocMonth02</comment>
        <translation>Feb</translation>
    </message>
    <message>
        <source>Mar</source>
        <comment>LocMonth03</comment>
        <translation>Mär</translation>
    </message>
    <message>
        <source>Apr</source>
        <comment>LocMonth04</comment>
        <translation>Apr</translation>
    </message>
    <message>
        <source>May</source>
        <comment>LocMonth05</comment>
        <translation>Mai</translation>
    </message>
    <message>
        <source>Jun</source>
        <comment>LocMonth06</comment>
        <translation>Jun</translation>
    </message>
    <message>
        <source>Jul</source>
        <comment>LocMonth07</comment>
        <translation>Jul</translation>
    </message>
    <message>
        <source>Aug</source>
        <comment>LocMonth08</comment>
        <translation>Aug</translation>
    </message>
    <message>
        <source>Sep</source>
        <comment>LocMonth09</comment>
        <translation>Sep</translation>
    </message>
    <message>
        <source>Oct</source>
        <comment>LocMonth10</comment>
        <translation>Okt</translation>
    </message>
    <message>
        <source>Nov</source>
        <comment>LocMonth11</comment>
        <translation>Nov</translation>
    </message>
    <message>
        <source>Dec</source>
        <comment>LocMonth12</comment>
        <translation>Dez</translation>
    </message>
    <message>
        <source>Challenges</source>
        <comment>LocTitle</comment>
        <translation>Challenges</translation>
    </message>
    <message>
        <source>Challenge pages</source>
        <comment>LocChallengePages</comment>
        <translation>Challenge-Seiten</translation>
    </message>
    <message>
        <source>D/T grid</source>
        <comment>LocPageDiffTerr</comment>
        <translation>D/T-Matrix</translation>
    </message>
    <message>
        <source>Gap fillers</source>
        <comment>LocPageGapFillers</comment>
        <translation>Lückenfüller</translation>
    </message>
    <message>
        <source>Jasmer</source>
        <comment>LocPageJasmer</comment>
        <translation>Jasmer-Matrix</translation>
    </message>
    <message>
        <source>Calendar</source>
        <comment>LocPageCalendar</comment>
        <translation>Fundkalender</translation>
    </message>
    <message>
        <source>Types</source>
        <comment>LocPageTypes</comment>
        <translation>Cachetypen</translation>
    </message>
    <message>
        <source>Save picture...</source>
        <comment>LocSavePicture</comment>
        <translation>Bild speichern …</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>LocCopy</comment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy the summary as text</source>
        <comment>LocCopyTheSummaryAs</comment>
        <translation>Die Zusammenfassung als Text kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>LocClose</comment>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Combinations and rounds</source>
        <comment>LocCombinationsAndRounds</comment>
        <translation>Kombinationen und Runden</translation>
    </message>
    <message>
        <source>Difficulty/terrain grid, difficulty down, terrain across</source>
        <comment>LocDifficultyTerrainGridDifficulty</comment>
        <translation>Schwierigkeits-/Gelände-Matrix, Schwierigkeit nach unten, Gelände nach rechts</translation>
    </message>
    <message>
        <source>Combinations needed for the next round</source>
        <comment>LocCombinationsNeededForThe</comment>
        <translation>Für die nächste Runde nötige Kombinationen</translation>
    </message>
    <message>
        <source>Difficulty down, terrain across; hatched and dotted cells: needed for the next round.</source>
        <comment>LocDifficultyDownTerrainAcross</comment>
        <translation>Schwierigkeit nach unten, Gelände nach rechts; schraffierte Felder und Felder mit Punkt: für die nächste Runde nötig.</translation>
    </message>
    <message>
        <source>Choose pocket queries...</source>
        <comment>LocChoosePocketQueries</comment>
        <translation>Pocket Queries wählen …</translation>
    </message>
    <message>
        <source>Choose pocket queries of caches not yet found</source>
        <comment>LocChoosePocketQueriesOf</comment>
        <translation>Pocket Queries mit noch nicht gefundenen Caches wählen</translation>
    </message>
    <message>
        <source>Pocket queries the gap fillers come from</source>
        <comment>LocPocketQueriesTheGap</comment>
        <translation>Pocket Queries, aus denen die Lückenfüller stammen</translation>
    </message>
    <message>
        <source>&amp;Fill:</source>
        <comment>LocFill</comment>
        <translation>&amp;Füllen:</translation>
    </message>
    <message>
        <source>What to fill</source>
        <comment>LocWhatToFill</comment>
        <translation>Was gefüllt werden soll</translation>
    </message>
    <message>
        <source>D/T combinations</source>
        <comment>LocDTCombinations</comment>
        <translation>D/T-Kombinationen</translation>
    </message>
    <message>
        <source>Jasmer months</source>
        <comment>LocJasmerMonths</comment>
        <translation>Jasmer-Monate</translation>
    </message>
    <message>
        <source>&amp;Home:</source>
        <comment>LocHome</comment>
        <translation>&amp;Zuhause:</translation>
    </message>
    <message>
        <source>Home position</source>
        <comment>LocHomePosition</comment>
        <translation>Heimkoordinaten</translation>
    </message>
    <message>
        <source>&amp;Per cell:</source>
        <comment>LocPerCell</comment>
        <translation>&amp;Pro Feld:</translation>
    </message>
    <message>
        <source>Caches per cell</source>
        <comment>LocCachesPerCell</comment>
        <translation>Caches pro Feld</translation>
    </message>
    <message>
        <source>What is wrong with the home</source>
        <comment>LocWhatIsWrongWith</comment>
        <translation>Was an den Heimkoordinaten falsch ist</translation>
    </message>
    <message>
        <source>Caches that fill the gaps; Enter opens the cache&apos;s page</source>
        <comment>LocCachesThatFillThe</comment>
        <translation>Caches, die die Lücken füllen; die Eingabetaste öffnet die Seite des Caches</translation>
    </message>
    <message>
        <source>Combination</source>
        <comment>LocColumnCombination</comment>
        <translation>Kombination</translation>
    </message>
    <message>
        <source>Distance</source>
        <comment>LocColumnDistance</comment>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Code</source>
        <comment>LocColumnCode</comment>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <comment>LocColumnName</comment>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>LocColumnType</comment>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Months with caches placed in them</source>
        <comment>LocMonthsWithCachesPlaced</comment>
        <translation>Monate, in denen Caches gelegt wurden</translation>
    </message>
    <message>
        <source>Jasmer grid: caches per placed month, years down, months across</source>
        <comment>LocJasmerGridCachesPer</comment>
        <translation>Jasmer-Matrix: Caches pro Legemonat, Jahre nach unten, Monate nach rechts</translation>
    </message>
    <message>
        <source>Days of the year with finds</source>
        <comment>LocDaysOfTheYear</comment>
        <translation>Tage des Jahres mit Funden</translation>
    </message>
    <message>
        <source>Find calendar: finds per day, months down, days across</source>
        <comment>LocFindCalendarFindsPer</comment>
        <translation>Fundkalender: Funde pro Tag, Monate nach unten, Tage nach rechts</translation>
    </message>
    <message>
        <source>Caches and types</source>
        <comment>LocCachesAndTypes</comment>
        <translation>Caches und Cachetypen</translation>
    </message>
    <message>
        <source>Caches per type, largest first</source>
        <comment>LocCachesPerTypeLargest</comment>
        <translation>Caches pro Cachetyp, der häufigste zuerst</translation>
    </message>
    <message>
        <source>Month</source>
        <comment>LocColumnMonth</comment>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Choose or drop pocket queries of caches you have not found yet.</source>
        <comment>LocChooseOrDropPocket</comment>
        <translation>Wählen Sie Pocket Queries mit noch nicht gefundenen Caches oder ziehen Sie sie hierher.</translation>
    </message>
    <message>
        <source>%1 caches from %2</source>
        <comment>LocFillFiles</comment>
        <translation>%1 Caches aus %2</translation>
    </message>
    <message>
        <source>Give your home to measure distances from.</source>
        <comment>LocGiveYourHomeTo</comment>
        <translation>Geben Sie Ihre Heimkoordinaten an, von denen aus Entfernungen gemessen werden.</translation>
    </message>
    <message>
        <source>Pocket queries of caches not yet found</source>
        <comment>LocPocketQueriesOfCaches</comment>
        <translation>Pocket Queries mit noch nicht gefundenen Caches</translation>
    </message>
    <message>
        <source>Save picture</source>
        <comment>LocSavePictureTitle</comment>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Where to save the picture?</source>
        <comment>LocWhereToSaveThe</comment>
        <translation>Wohin soll das Bild gespeichert werden?</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <comment>LocPNGPicturePng</comment>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>SVG picture (*.svg)</source>
        <comment>LocSVGPictureSvg</comment>
        <translation>SVG-Bild (*.svg)</translation>
    </message>
    <message>
        <source>Error: Can&apos;t save the picture.</source>
        <comment>LocErrorSavePicture</comment>
        <translation>Fehler: Das Bild kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>A picture is saved as .png or .svg; end the name with one of them.</source>
        <comment>LocAPictureIsSaved</comment>
        <translation>Ein Bild wird als .png oder .svg gespeichert; lassen Sie den Namen auf eines davon enden.</translation>
    </message>
    <message>
        <source>There is no picture of this page yet.</source>
        <comment>LocThereIsNoPicture</comment>
        <translation>Von dieser Seite gibt es noch kein Bild.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Do you want to replace it?</source>
        <comment>LocReplacePicture</comment>
        <translation>„%1“ gibt es schon. Möchten Sie es ersetzen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no position. Write it as latitude, longitude in degrees (52.52, 13.405 or N 52.52 E 13.405) or as the cache pages do (N 52° 31.200 E 013° 24.300).</source>
        <comment>LocHomeNoPosition</comment>
        <translation>„%1“ ist keine Position. Schreiben Sie sie als Breite, Länge in Grad (52.52, 13.405 oder N 52.52 E 13.405) oder wie auf den Cache-Seiten (N 52° 31.200 E 013° 24.300).</translation>
    </message>
    <message>
        <source>%1 caches of these files are left out: their position is no place on Earth (latitude -90 to 90, longitude -180 to 180).</source>
        <comment>LocLeftOutNoPosition</comment>
        <translation>%1 Caches dieser Dateien bleiben außen vor: Ihre Position ist kein Ort auf der Erde (Breite -90 bis 90, Länge -180 bis 180).</translation>
    </message>
    <message>
        <source>Caches left out of the gap fillers</source>
        <comment>LocCachesLeftOut</comment>
        <translation>Caches, die bei den Lückenfüllern außen vor bleiben</translation>
    </message>
    <message>
        <source>1 cache of these files is left out: its position is no place on Earth (latitude -90 to 90, longitude -180 to 180).</source>
        <comment>LocOneLeftOutNoPosition</comment>
        <translation>1 Cache dieser Dateien bleibt außen vor: Seine Position ist kein Ort auf der Erde (Breite -90 bis 90, Länge -180 bis 180).</translation>
    </message>
    <message>
        <source>Counted over your %1 finds among the %2 caches loaded; the others are gap fillers.</source>
        <comment>LocFindsLine</comment>
        <translation>Gezählt über deine %1 Funde unter den %2 geladenen Caches; die übrigen sind Lückenfüller.</translation>
    </message>
    <message>
        <source>No loaded file marks a cache as found, so every cache counts as one of your finds.</source>
        <comment>LocNoFindsMarked</comment>
        <translation>Keine geladene Datei markiert einen Cache als gefunden, daher zählt jeder Cache als einer deiner Funde.</translation>
    </message>
    <message>
        <source>%1 caches of the loaded files are not your finds; choose or drop pocket queries for more.</source>
        <comment>LocListOffers</comment>
        <translation>%1 Caches der geladenen Dateien sind nicht deine Funde; wähle oder ziehe Pocket Queries für weitere hierher.</translation>
    </message>
    <message>
        <source>%1 caches of the loaded files that are not your finds, and %2 caches from %3</source>
        <comment>LocListOffersAndFiles</comment>
        <translation>%1 Caches der geladenen Dateien, die nicht deine Funde sind, und %2 Caches aus %3</translation>
    </message>
    <message>
        <source>What the pages count</source>
        <comment>LocWhatIsCounted</comment>
        <translation>Was die Seiten zählen</translation>
    </message>
    <message>
        <source>Caches of %1</source>
        <comment>LocCellTitle</comment>
        <translation>Caches von %1</translation>
    </message>
    <message>
        <source>Your finds in %1: %2</source>
        <comment>LocCellFinds</comment>
        <translation>Deine Funde in %1: %2</translation>
    </message>
    <message>
        <source>Your finds in %1: %2 (the first %3 are listed)</source>
        <comment>LocCellFindsCut</comment>
        <translation>Deine Funde in %1: %2 (die ersten %3 sind aufgelistet)</translation>
    </message>
    <message>
        <source>No find of yours in %1 yet.</source>
        <comment>LocCellNoFinds</comment>
        <translation>Noch kein Fund von dir in %1.</translation>
    </message>
    <message>
        <source>Nearest caches not yet found for %1:</source>
        <comment>LocCellFillers</comment>
        <translation>Nächste noch nicht gefundene Caches für %1:</translation>
    </message>
    <message>
        <source>No cache not yet found for %1 in the loaded files or the gap fillers&apos; pocket queries.</source>
        <comment>LocCellNoFillers</comment>
        <translation>Kein noch nicht gefundener Cache für %1 in den geladenen Dateien oder den Pocket Queries der Lückenfüller.</translation>
    </message>
    <message>
        <source>Gap fillers need a home and caches that are not yours: see the gap fillers page.</source>
        <comment>LocCellFillersUnknown</comment>
        <translation>Lückenfüller brauchen ein Zuhause und Caches, die nicht deine sind: siehe die Seite Lückenfüller.</translation>
    </message>
    <message>
        <source>Your finds; Enter opens the cache&apos;s page</source>
        <comment>LocCellFindsList</comment>
        <translation>Deine Funde; Enter öffnet die Seite des Caches</translation>
    </message>
    <message>
        <source>Gap fillers; Enter opens the cache&apos;s page</source>
        <comment>LocCellFillersList</comment>
        <translation>Lückenfüller; Enter öffnet die Seite des Caches</translation>
    </message>
    <message>
        <source>Found</source>
        <comment>LocColumnFound</comment>
        <translation>Gefunden</translation>
    </message>
    <message>
        <source>&amp;Types</source>
        <comment>LocFillTypes</comment>
        <translation>&amp;Typen</translation>
    </message>
    <message>
        <source>Cache types of the gap fillers</source>
        <comment>LocFillTypesWanted</comment>
        <translation>Cachetypen der Lückenfüller</translation>
    </message>
    <message>
        <source>Si&amp;zes</source>
        <comment>LocFillSizes</comment>
        <translation>&amp;Größen</translation>
    </message>
    <message>
        <source>Container sizes of the gap fillers</source>
        <comment>LocFillSizesWanted</comment>
        <translation>Behältergrößen der Lückenfüller</translation>
    </message>
    <message>
        <source>&amp;Within:</source>
        <comment>LocFillWithin</comment>
        <translation>&amp;Umkreis:</translation>
    </message>
    <message>
        <source>Largest distance of the gap fillers from home</source>
        <comment>LocFillWithinKm</comment>
        <translation>Größte Entfernung der Lückenfüller vom Zuhause</translation>
    </message>
    <message>
        <source>any distance</source>
        <comment>LocFillAnyDistance</comment>
        <translation>beliebig weit</translation>
    </message>
    <message>
        <source>&amp;Export GPX...</source>
        <comment>LocExportGpx</comment>
        <translation>GPX &amp;exportieren...</translation>
    </message>
    <message>
        <source>Write the gap fillers shown (or those selected) as a GPX file</source>
        <comment>LocExportGpxName</comment>
        <translation>Die gezeigten (oder gewählten) Lückenfüller als GPX-Datei schreiben</translation>
    </message>
    <message>
        <source>Export the gap fillers as GPX</source>
        <comment>LocSaveGpxTitle</comment>
        <translation>Lückenfüller als GPX exportieren</translation>
    </message>
    <message>
        <source>The GPX file could not be written.</source>
        <comment>LocGpxNotWritten</comment>
        <translation>Die GPX-Datei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The gap fillers&apos; pocket queries could not be read again.</source>
        <comment>LocGpxNotRead</comment>
        <translation>Die Pocket Queries der Lückenfüller konnten nicht erneut gelesen werden.</translation>
    </message>
    <message>
        <source>Map of the home, your finds and the gap fillers</source>
        <comment>LocMapOfFillers</comment>
        <translation>Karte mit Zuhause, deinen Funden und den Lückenfüllern</translation>
    </message>
    <message>
        <source>The map is saved as a PNG picture (.png).</source>
        <comment>LocTheMapIsSaved</comment>
        <translation>Die Karte wird als PNG-Bild (.png) gespeichert.</translation>
    </message>
    <message>
        <source>Profile of your finds</source>
        <comment>LocProfileOfYourFinds</comment>
        <translation>Profil deiner Funde</translation>
    </message>
    <message>
        <source>No milestone yet: they are counted from the found dates of a &quot;My Finds&quot; pocket query.</source>
        <comment>LocNoMilestone</comment>
        <translation>Noch kein Meilenstein: Sie werden aus den Funddaten einer „My Finds“-Pocket-Query gezählt.</translation>
    </message>
    <message>
        <source>Nothing to count yet.</source>
        <comment>LocNothingToCount</comment>
        <translation>Noch nichts zu zählen.</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>LocPageProfile</comment>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Save the shown page as a picture</source>
        <comment>LocSaveTheShownPage</comment>
        <translation>Die angezeigte Seite als Bild speichern</translation>
    </message>
    <message>
        <source>Save profile page...</source>
        <comment>LocSaveProfile</comment>
        <translation>Profilseite speichern …</translation>
    </message>
    <message>
        <source>Save the profile of your finds as a page for your geocaching.com profile</source>
        <comment>LocSaveTheProfilePage</comment>
        <translation>Das Profil deiner Funde als Seite für dein Profil bei geocaching.com speichern</translation>
    </message>
    <message>
        <source>Save profile page</source>
        <comment>LocSaveProfileTitle</comment>
        <translation>Profilseite speichern</translation>
    </message>
    <message>
        <source>Where to save the profile page?</source>
        <comment>LocWhereToSaveTheProfile</comment>
        <translation>Wo soll die Profilseite gespeichert werden?</translation>
    </message>
    <message>
        <source>Error: Can&apos;t save the profile page.</source>
        <comment>LocErrorSaveProfile</comment>
        <translation>Fehler: Die Profilseite kann nicht gespeichert werden.</translation>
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
    <message>
        <source>Error: can&apos;t open the gpx file.</source>
        <comment>LocErrorOpenGPX</comment>
        <translation>Fehler: Die GPX-Datei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Difficulty/Terrain Matrix Tool (Lorvnik)</source>
        <comment>LocWndTitle</comment>
        <translation>Schwierigkeits-/Gelände-Matrix (Lorvnik)</translation>
    </message>
    <message>
        <source>Please select a gpx file</source>
        <comment>LocSelectGPX</comment>
        <translation>Bitte wählen Sie eine GPX-Datei</translation>
    </message>
    <message>
        <source>No pocket query imported yet.</source>
        <comment>LocNothingImported</comment>
        <translation>Noch keine Pocket Query importiert.</translation>
    </message>
    <message>
        <source>1 cache</source>
        <comment>LocOneCache</comment>
        <translation>1 Cache</translation>
    </message>
    <message>
        <source>%1 caches</source>
        <comment>LocCaches</comment>
        <translation>%1 Caches</translation>
    </message>
    <message>
        <source>newest from %1</source>
        <comment>LocNewestFrom</comment>
        <translation>neueste vom %1</translation>
    </message>
    <message>
        <source>Pocket queries imported</source>
        <comment>LocWhatIsLoaded</comment>
        <translation>Importierte Pocket Queries</translation>
    </message>
    <message>
        <source>%1 yours</source>
        <comment>LocYours</comment>
        <translation>%1 deine</translation>
    </message>
    <message>
        <source>%1 of %2 caches in %3 are not your finds: the statistics page counts them, the challenges use them as gap fillers.</source>
        <comment>LocFileNotYours</comment>
        <translation>%1 von %2 Caches in %3 sind nicht deine Funde: Die Statistikseite zählt sie, die Challenges nutzen sie als Lückenfüller.</translation>
    </message>
    <message>
        <source>%1 of the %2 caches loaded are not your finds: the statistics page counts them, the challenges use them as gap fillers.</source>
        <comment>LocListNotYours</comment>
        <translation>%1 der %2 geladenen Caches sind nicht deine Funde: Die Statistikseite zählt sie, die Challenges nutzen sie als Lückenfüller.</translation>
    </message>
    <message>
        <source>Caches that are not your finds</source>
        <comment>LocWhatIsNotYours</comment>
        <translation>Caches, die nicht deine Funde sind</translation>
    </message>
    <message>
        <source>Grids and pictures:</source>
        <comment>LocGrids</comment>
        <translation>Matrizen und Bilder:</translation>
    </message>
    <message>
        <source>Colour-blind palette</source>
        <comment>LocColorBlindPalette</comment>
        <translation>Farbenblind-Palette</translation>
    </message>
    <message>
        <source>Sky blue, yellow and vermilion for green, amber and red.</source>
        <comment>LocColorBlindColours</comment>
        <translation>Himmelblau, Gelb und Zinnoberrot statt Grün, Orange und Rot.</translation>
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
