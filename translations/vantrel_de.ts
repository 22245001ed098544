<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TCheatTexts</name>
    <message>
        <source>A game&apos;s name cannot hold &quot;%1&quot;.</source>
        <translation>Der Name eines Spiels darf kein „%1“ enthalten.</translation>
    </message>
    <message>
        <source>A game&apos;s name cannot hold a line break, a tab or another control character.</source>
        <translation>Der Name eines Spiels darf keinen Zeilenumbruch, Tabulator oder anderes Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>Cannot add &quot;%1&quot; to %2 (%3)</source>
        <translation>„%1“ kann nicht in %2 eingetragen werden (%3)</translation>
    </message>
</context>
<context>
    <name>TCollectionTexts</name>
    <message>
        <source>cannot create a temporary file in %1 (%2)</source>
        <translation>in %1 kann keine temporäre Datei angelegt werden (%2)</translation>
    </message>
    <message>
        <source>Cannot download the cheat collection from %1: %2</source>
        <translation>Die Cheat-Sammlung kann nicht von %1 heruntergeladen werden: %2</translation>
    </message>
</context>
<context>
    <name>TCommandLineTexts</name>
    <message>
        <source>option --server needs an address</source>
        <translation>Die Option --server braucht eine Adresse</translation>
    </message>
    <message>
        <source>option --export-server needs a folder</source>
        <translation>Die Option --export-server braucht einen Ordner</translation>
    </message>
    <message>
        <source>option --import needs a folder or a zip archive</source>
        <translation>Die Option --import braucht einen Ordner oder ein Zip-Archiv</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>Die Option %1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>cannot import %1: there is no such file or folder</source>
        <translation>%1 kann nicht importiert werden: Es gibt keine solche Datei und keinen solchen Ordner</translation>
    </message>
    <message>
        <source>cannot import %1: only .cht, .pnach and zip files and folders can be imported</source>
        <translation>%1 kann nicht importiert werden: Nur .cht-, .pnach- und Zip-Dateien und Ordner lassen sich importieren</translation>
    </message>
    <message>
        <source> and </source>
        <comment>the last two machine types</comment>
        <translation> und </translation>
    </message>
    <message>
        <source>Usage: vantrel [OPTION]...
Browse, add and print cheats for %1 games.

  --import PATH   import the cheat files of a folder or a zip archive
                  (RetroArch&apos;s .cht, PCSX2&apos;s .pnach, .txt in a folder per
                  machine type) into the library, without a window
  --update-collection [ADDRESS]  download RetroArch&apos;s public cheat collection
                  (or the zip archive at ADDRESS, http:// or https://) and
                  import it into the library, without a window; nothing is
                  downloaded when the library has it as it is
  --export-server DIR  write the library as a cheat server&apos;s tree of
                  static files into DIR, with an nginx site file
  --server ADDRESS  get missing cheats from this cheat server for this run
                  (http://host[:port][/folder] or https://...), without
                  saving it; File &gt; Cheat Server... saves one
  --user-library  keep the game lists and the Cheats folder in
                  $XDG_DATA_HOME/vantrel (~/.local/share/vantrel), made
                  with the supplied lists at the first start; the vantrel
                  command and the desktop&apos;s menu start Vantrel this way
  -h, --help      show this help and exit
  --version       show the version and exit

A FILE given (a .cht or .pnach file, a zip archive or a folder) is imported
into the library once the window has asked whether to; the desktop&apos;s
&quot;Open With&quot; starts Vantrel this way.
Without --user-library, Vantrel works in the folder it is started in.
Qt&apos;s own options (-platform, -style, -reverse, ...) are understood too.
</source>
        <translation>Aufruf: vantrel [OPTION]...
Cheats für Spiele auf %1 ansehen, hinzufügen und drucken.

  --import PFAD   die Cheat-Dateien eines Ordners oder Zip-Archivs (.cht von
                  RetroArch, .pnach von PCSX2, .txt in einem Ordner je
                  Gerätetyp) ohne Fenster in die Bibliothek importieren
  --update-collection [ADRESSE]  die öffentliche Cheat-Sammlung von RetroArch
                  (oder das Zip-Archiv unter ADRESSE, http:// oder https://)
                  herunterladen und ohne Fenster in die Bibliothek
                  importieren; hat die Bibliothek sie schon so, wird nichts
                  heruntergeladen
  --export-server ORDNER  die Bibliothek als Verzeichnisbaum statischer
                  Dateien eines Cheat-Servers samt nginx-Site-Datei nach
                  ORDNER schreiben
  --server ADRESSE  fehlende Cheats bei diesem Lauf von diesem Cheat-Server
                  holen (http://host[:port][/ordner] oder https://...), ohne
                  ihn zu speichern; Datei &gt; Cheat-Server... speichert einen
  --user-library  Spielelisten und den Ordner Cheats in
                  $XDG_DATA_HOME/vantrel (~/.local/share/vantrel) führen,
                  beim ersten Start mit den mitgelieferten Listen angelegt;
                  so starten der Befehl vantrel und das Desktop-Menü Vantrel
  -h, --help      diese Hilfe zeigen und beenden
  --version       die Version zeigen und beenden

Eine angegebene DATEI (eine .cht- oder .pnach-Datei, ein Zip-Archiv oder ein
Ordner) wird in die Bibliothek importiert, sobald das Fenster gefragt hat, ob
es das soll; so startet &quot;Öffnen mit&quot; des Desktops Vantrel.
Ohne --user-library arbeitet Vantrel in dem Ordner, in dem es gestartet wird.
Qts eigene Optionen (-platform, -style, -reverse, ...) werden auch verstanden.
</translation>
    </message>
</context>
<context>
    <name>TFileSystemTexts</name>
    <message>
        <source>Cannot create file %1 (it cannot hold the characters %2)</source>
        <translation>Datei %1 kann nicht erstellt werden (sie kann die Zeichen %2 nicht speichern)</translation>
    </message>
    <message>
        <source>it is a link to %1, outside its folder, and no such file exists</source>
        <translation>sie ist eine Verknüpfung auf %1 außerhalb ihres Ordners, und diese Datei gibt es nicht</translation>
    </message>
</context>
<context>
    <name>TFileTexts</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Datei %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Cannot create file %1 (%2)</source>
        <translation>Datei %1 kann nicht erstellt werden (%2)</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele geöffnete Dateien</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Zugriff auf die Datei verweigert</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>Ein-/Ausgabefehler %1</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find in the cheat</source>
        <translation>Im Cheat suchen</translation>
    </message>
    <message>
        <source>Letter case, accents and punctuation make no difference; Enter or F3 finds the next, Shift+Enter or Shift+F3 the one before, Esc closes</source>
        <translation>Groß- und Kleinschreibung, Akzente und Satzzeichen spielen keine Rolle; Eingabe oder F3 findet den nächsten Treffer, Umschalt+Eingabe oder Umschalt+F3 den vorigen, Esc schließt</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>Voriger Treffer</translation>
    </message>
    <message>
        <source>The match before (Shift+F3)</source>
        <translation>Der Treffer davor (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>Nächster Treffer</translation>
    </message>
    <message>
        <source>The next match (F3)</source>
        <translation>Der nächste Treffer (F3)</translation>
    </message>
    <message>
        <source>Close the find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>counting...</source>
        <translation>wird gezählt...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Vantrel - Internet Edition</source>
        <translation>Vantrel - Internet-Edition</translation>
    </message>
    <message>
        <source>Vantrel artwork</source>
        <translation>Vantrel-Grafik</translation>
    </message>
    <message>
        <source>Games and cheat</source>
        <translation>Spiele und Cheat</translation>
    </message>
    <message>
        <source>Cheat text</source>
        <translation>Cheat-Text</translation>
    </message>
    <message>
        <source>The cheat (F6 comes here)</source>
        <translation>Der Cheat (F6 springt hierher)</translation>
    </message>
    <message>
        <source>Game name</source>
        <translation>Spielname</translation>
    </message>
    <message>
        <source>The game whose cheat to get: type its name or pick it in the list (Ctrl+L)</source>
        <translation>Das Spiel, dessen Cheat geholt wird: Namen eintippen oder in der Liste auswählen (Strg+L)</translation>
    </message>
    <message>
        <source>Machine type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>The machine the game runs on (arrow keys choose)</source>
        <translation>Das Gerät, auf dem das Spiel läuft (Auswahl mit den Pfeiltasten)</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>The games of the chosen machine type; Enter or a double-click gets a cheat</source>
        <translation>Die Spiele des gewählten Gerätetyps; Eingabetaste oder Doppelklick holt einen Cheat</translation>
    </message>
    <message>
        <source>&amp;Get Cheat</source>
        <translation>Cheat &amp;holen</translation>
    </message>
    <message>
        <source>Show the cheat of the game named above (Enter)</source>
        <translation>Den Cheat des oben genannten Spiels zeigen (Eingabetaste)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Add Cheat...</source>
        <translation>Cheat &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>Print to &amp;File...</source>
        <translation>In &amp;Datei drucken...</translation>
    </message>
    <message>
        <source>&amp;Print Cheat...</source>
        <translation>Cheat d&amp;rucken...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>&amp;Import Cheats...</source>
        <translation>Cheats &amp;importieren...</translation>
    </message>
    <message>
        <source>Cheat &amp;Server...</source>
        <translation>Cheat-&amp;Server...</translation>
    </message>
    <message>
        <source>&amp;Export Server Tree...</source>
        <translation>Server-Verzeichnis &amp;exportieren...</translation>
    </message>
    <message>
        <source>&amp;Update Game Lists</source>
        <translation>Spiele&amp;listen aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Copy Cheat</source>
        <translation>Cheat &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Larger Text</source>
        <translation>Text &amp;größer</translation>
    </message>
    <message>
        <source>&amp;Smaller Text</source>
        <translation>Text &amp;kleiner</translation>
    </message>
    <message>
        <source>&amp;Normal Size</source>
        <translation>&amp;Normale Größe</translation>
    </message>
    <message>
        <source>F6 goes to the cheat</source>
        <translation>F6 springt zum Cheat</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>Cheat File (*.cht)</source>
        <translation>Cheat-Datei (*.cht)</translation>
    </message>
    <message>
        <source>Type a game&apos;s name or pick one, then Get Cheat</source>
        <translation>Spielnamen eintippen oder auswählen, dann „Cheat holen“</translation>
    </message>
    <message>
        <source>Downloading &quot;%1&quot; for %2... (Esc stops)</source>
        <translation>„%1“ für %2 wird heruntergeladen... (Esc bricht ab)</translation>
    </message>
    <message>
        <source>Still downloading &quot;%1&quot; for %2... (Esc stops)</source>
        <translation>„%1“ für %2 wird noch heruntergeladen... (Esc bricht ab)</translation>
    </message>
    <message>
        <source>Type a game&apos;s name or pick one from the list.</source>
        <translation>Tippen Sie den Namen eines Spiels ein oder wählen Sie eines aus der Liste.</translation>
    </message>
    <message>
        <source>Shown from the library</source>
        <translation>Aus der Bibliothek angezeigt</translation>
    </message>
    <message>
        <source>Downloaded and kept</source>
        <translation>Heruntergeladen und gespeichert</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>Herunterladen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cannot download %1 (%2)</source>
        <translation>%1 kann nicht heruntergeladen werden (%2)</translation>
    </message>
    <message>
        <source>The cheat server has no cheat for &quot;%1&quot; (%2).

%3</source>
        <translation>Der Cheat-Server hat keinen Cheat für „%1“ (%2).

%3</translation>
    </message>
    <message>
        <source>Cannot reach the cheat server %1: %2.</source>
        <translation>Der Cheat-Server %1 ist nicht erreichbar: %2.</translation>
    </message>
    <message>
        <source>Added &quot;%1&quot; to %2</source>
        <translation>„%1“ zu %2 hinzugefügt</translation>
    </message>
    <message>
        <source>Cheat Server</source>
        <translation>Cheat-Server</translation>
    </message>
    <message>
        <source>Vantrel downloads the cheats your library lacks from this server
(http://host[:port][/folder] or https://...; empty for the built-in one):</source>
        <translation>Vantrel lädt die Cheats, die Ihrer Bibliothek fehlen, von diesem Server
(http://host[:port][/ordner] oder https://...; leer für den eingebauten):</translation>
    </message>
    <message>
        <source> Nothing was changed.</source>
        <translation> Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Cheats now come from %1</source>
        <translation>Cheats kommen jetzt von %1</translation>
    </message>
    <message>
        <source>Export Server Tree</source>
        <translation>Server-Verzeichnis exportieren</translation>
    </message>
    <message>
        <source>Exported the library to %1</source>
        <translation>Bibliothek nach %1 exportiert</translation>
    </message>
    <message>
        <source>Still updating the game lists...</source>
        <translation>Die Spielelisten werden noch aktualisiert...</translation>
    </message>
    <message>
        <source>%1: the server has no list</source>
        <translation>%1: Der Server hat keine Liste</translation>
    </message>
    <message>
        <source>%1: not changed (cannot download %2: %3)</source>
        <translation>%1: nicht geändert (%2 kann nicht heruntergeladen werden: %3)</translation>
    </message>
    <message>
        <source>%1: 1 new game</source>
        <translation>%1: 1 neues Spiel</translation>
    </message>
    <message>
        <source>%1: %2 new games</source>
        <translation>%1: %2 neue Spiele</translation>
    </message>
    <message>
        <source>%1: not changed (%2)</source>
        <translation>%1: nicht geändert (%2)</translation>
    </message>
    <message>
        <source>Updated the game lists: 1 new game</source>
        <translation>Spielelisten aktualisiert: 1 neues Spiel</translation>
    </message>
    <message>
        <source>Updated the game lists: %1 new games</source>
        <translation>Spielelisten aktualisiert: %1 neue Spiele</translation>
    </message>
    <message>
        <source>Update Game Lists</source>
        <translation>Spielelisten aktualisieren</translation>
    </message>
    <message>
        <source>Import Cheats</source>
        <translation>Cheats importieren</translation>
    </message>
    <message>
        <source>Import the cheats of a folder (RetroArch&apos;s &quot;cheats&quot; folder, say) or of a zip archive?</source>
        <translation>Die Cheats eines Ordners (etwa des Ordners „cheats“ von RetroArch) oder eines Zip-Archivs importieren?</translation>
    </message>
    <message>
        <source>&amp;Folder...</source>
        <translation>&amp;Ordner...</translation>
    </message>
    <message>
        <source>&amp;Zip Archive...</source>
        <translation>&amp;Zip-Archiv...</translation>
    </message>
    <message>
        <source>Zip archives (*.zip)</source>
        <translation>Zip-Archive (*.zip)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Importing cheats...</source>
        <translation>Cheats werden importiert...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Importing cheats from %1...</source>
        <translation>Cheats werden aus %1 importiert...</translation>
    </message>
    <message>
        <source>Importing cheats... %1 of %2 files</source>
        <translation>Cheats werden importiert... %1 von %2 Dateien</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>Import fehlgeschlagen</translation>
    </message>
    <message>
        <source>Imported %1</source>
        <translation>%1 importiert</translation>
    </message>
    <message>
        <source>RetroArch&apos;s cheat collection is in %1 (1 file). Import its cheats into your library?</source>
        <translation>Die Cheat-Sammlung von RetroArch liegt in %1 (1 Datei). Ihre Cheats in Ihre Bibliothek importieren?</translation>
    </message>
    <message>
        <source>RetroArch&apos;s cheat collection is in %1 (%2 files). Import its cheats into your library?</source>
        <translation>Die Cheat-Sammlung von RetroArch liegt in %1 (%2 Dateien). Ihre Cheats in Ihre Bibliothek importieren?</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>Import the cheats of %1 into your library?</source>
        <translation>Die Cheats aus %1 in Ihre Bibliothek importieren?</translation>
    </message>
    <message>
        <source>&amp;Not Now</source>
        <translation>&amp;Nicht jetzt</translation>
    </message>
    <message>
        <source>Copied the cheat</source>
        <translation>Cheat kopiert</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>In %1 gespeichert</translation>
    </message>
    <message>
        <source>Vantrel cheat</source>
        <translation>Vantrel-Cheat</translation>
    </message>
    <message>
        <source>The printer %1 cannot take the job (%2)</source>
        <translation>Der Drucker %1 kann den Auftrag nicht annehmen (%2)</translation>
    </message>
    <message>
        <source>The printer %1 did not take the job (%2)</source>
        <translation>Der Drucker %1 hat den Auftrag nicht angenommen (%2)</translation>
    </message>
    <message>
        <source>it was lost on the way</source>
        <translation>er ging unterwegs verloren</translation>
    </message>
    <message>
        <source>Printed &quot;%1&quot; on %2</source>
        <translation>„%1“ auf %2 gedruckt</translation>
    </message>
    <message>
        <source>Copy &amp;This Cheat</source>
        <translation>&amp;Diesen Cheat kopieren</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>No cheat here: put the cursor on one</source>
        <translation>Hier ist kein Cheat: den Cursor auf einen setzen</translation>
    </message>
    <message>
        <source>Copied this cheat</source>
        <translation>Diesen Cheat kopiert</translation>
    </message>
    <message>
        <source>%1: 1 game in the list</source>
        <translation>%1: 1 Spiel in der Liste</translation>
    </message>
    <message>
        <source>%1: %2 games in the list</source>
        <translation>%1: %2 Spiele in der Liste</translation>
    </message>
    <message>
        <source>&amp;Download Cheat Collection...</source>
        <translation>Cheat-Samml&amp;ung herunterladen...</translation>
    </message>
    <message>
        <source>Up&amp;date Cheat Collection...</source>
        <translation>Cheat-Sammlung &amp;aktualisieren...</translation>
    </message>
    <message>
        <source>Still downloading the cheat collection...</source>
        <translation>Die Cheat-Sammlung wird noch heruntergeladen...</translation>
    </message>
    <message>
        <source>Download Cheat Collection</source>
        <translation>Cheat-Sammlung herunterladen</translation>
    </message>
    <message>
        <source>Downloading the cheat collection from %1...</source>
        <translation>Die Cheat-Sammlung wird von %1 heruntergeladen...</translation>
    </message>
    <message>
        <source>Downloading the cheat collection from %1... %2 of %3 bytes</source>
        <translation>Die Cheat-Sammlung wird von %1 heruntergeladen... %2 von %3 Bytes</translation>
    </message>
    <message>
        <source>Downloading the cheat collection from %1... %2 bytes</source>
        <translation>Die Cheat-Sammlung wird von %1 heruntergeladen... %2 Bytes</translation>
    </message>
    <message>
        <source>The cheat collection is up to date</source>
        <translation>Die Cheat-Sammlung ist aktuell</translation>
    </message>
    <message>
        <source>The cheat collection is up to date.</source>
        <translation>Die Cheat-Sammlung ist aktuell.</translation>
    </message>
    <message>
        <source>Your library holds no cheats yet. Download RetroArch&apos;s public cheat collection (cheats for thousands of games) from %1 and import it?</source>
        <translation>Ihre Bibliothek enthält noch keine Cheats. Die öffentliche Cheat-Sammlung von RetroArch (Cheats für Tausende Spiele) von %1 herunterladen und importieren?</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Herunterladen</translation>
    </message>
    <message>
        <source>Download Cheat Collection fetches this zip archive
(http://host[:port]/folder/file or https://...; empty for RetroArch&apos;s):</source>
        <translation>„Cheat-Sammlung herunterladen“ holt dieses Zip-Archiv
(http://host[:port]/ordner/datei oder https://...; leer für das von RetroArch):</translation>
    </message>
    <message>
        <source>Clear &amp;Recent Games</source>
        <translation>&amp;Zuletzt geholte Spiele vergessen</translation>
    </message>
    <message>
        <source>Updating the game lists from %1... (%2; Esc stops)</source>
        <translation>Spielelisten werden von %1 aktualisiert... (%2; Esc bricht ab)</translation>
    </message>
    <message>
        <source>Stopped updating the game lists: 1 new game</source>
        <translation>Aktualisieren der Spielelisten abgebrochen: 1 neues Spiel</translation>
    </message>
    <message>
        <source>Your library holds no cheats yet. Download RetroArch&apos;s public cheat collection (cheats for thousands of games, about %1 MB) from %2 and import it?</source>
        <translation>Ihre Bibliothek enthält noch keine Cheats. Die öffentliche Cheat-Sammlung von RetroArch (Cheats für Tausende Spiele, etwa %1 MB) von %2 herunterladen und importieren?</translation>
    </message>
    <message>
        <source>Stopped updating the game lists: %1 new games</source>
        <translation>Aktualisieren der Spielelisten abgebrochen: %1 neue Spiele</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Vantrel artwork</source>
        <translation>Vantrel-Grafik</translation>
    </message>
    <message>
        <source>Version........: 1.0</source>
        <translation>Version........: 1.0</translation>
    </message>
    <message>
        <source>INTERNET EDITION</source>
        <translation>INTERNET-EDITION</translation>
    </message>
    <message>
        <source>Author..........: The Vantrel Team</source>
        <translation>Autor...........: Das Vantrel-Team</translation>
    </message>
    <message>
        <source>Webpage......: www.vantrel.example</source>
        <translation>Webseite.....: www.vantrel.example</translation>
    </message>
    <message>
        <source>E-mail............: team@vantrel.example</source>
        <translation>E-Mail............: team@vantrel.example</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Add Cheats</source>
        <translation>Cheats hinzufügen</translation>
    </message>
    <message>
        <source>Game Name</source>
        <translation>Spielname</translation>
    </message>
    <message>
        <source>Game name</source>
        <translation>Spielname</translation>
    </message>
    <message>
        <source>Machine Type:</source>
        <translation>Gerätetyp:</translation>
    </message>
    <message>
        <source>Machine type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>Cheat text</source>
        <translation>Cheat-Text</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Add Cheat</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Type the game&apos;s name before adding its cheat.</source>
        <translation>Tippen Sie den Namen des Spiels ein, bevor Sie seinen Cheat hinzufügen.</translation>
    </message>
</context>
<context>
    <name>TGameFinder</name>
    <message>
        <source>All %1 games</source>
        <translation>Alle %1 Spiele</translation>
    </message>
    <message>
        <source>%1 of %2 games</source>
        <translation>%1 von %2 Spielen</translation>
    </message>
</context>
<context>
    <name>THTTPGet</name>
    <message>
        <source>1 minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>the transfer took longer than %1</source>
        <translation>die Übertragung dauerte länger als %1</translation>
    </message>
    <message>
        <source>the answer is larger than %1 bytes</source>
        <translation>die Antwort ist größer als %1 Bytes</translation>
    </message>
    <message>
        <source>server answered %1</source>
        <translation>der Server antwortete %1</translation>
    </message>
    <message>
        <source>the server sent no file (%1)</source>
        <translation>der Server schickte keine Datei (%1)</translation>
    </message>
    <message>
        <source>the server sent only a part of the file (%1)</source>
        <translation>der Server schickte nur einen Teil der Datei (%1)</translation>
    </message>
    <message>
        <source>the server sent the file in the &quot;%1&quot; encoding, which cannot be read</source>
        <translation>der Server schickte die Datei in der Kodierung „%1“, die nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>the server declared no length</source>
        <translation>der Server gab keine Länge an</translation>
    </message>
    <message>
        <source>the server declared the length &quot;%1&quot;</source>
        <translation>der Server gab die Länge „%1“ an</translation>
    </message>
    <message>
        <source>cannot create %1 (%2)</source>
        <translation>%1 kann nicht erstellt werden (%2)</translation>
    </message>
    <message>
        <source>transfer ended after %1 of %2 bytes</source>
        <translation>die Übertragung endete nach %1 von %2 Bytes</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the server&apos;s compressed file is damaged</source>
        <translation>die komprimierte Datei des Servers ist beschädigt</translation>
    </message>
    <message>
        <source>the server&apos;s compressed file ends too early</source>
        <translation>die komprimierte Datei des Servers endet zu früh</translation>
    </message>
    <message>
        <source>the server sent an empty file</source>
        <translation>der Server schickte eine leere Datei</translation>
    </message>
    <message>
        <source>a cheat file of that name appeared meanwhile, and is kept</source>
        <translation>inzwischen ist eine Cheat-Datei dieses Namens entstanden; sie bleibt erhalten</translation>
    </message>
    <message>
        <source>cannot create %1</source>
        <translation>%1 kann nicht erstellt werden</translation>
    </message>
</context>
<context>
    <name>TImportTexts</name>
    <message>
        <source>Cannot import %1: it holds more than %2 files</source>
        <translation>%1 kann nicht importiert werden: es enthält mehr als %2 Dateien</translation>
    </message>
    <message>
        <source>Cannot import %1: its files come to more than %2 GiB</source>
        <translation>%1 kann nicht importiert werden: seine Dateien sind zusammen größer als %2 GiB</translation>
    </message>
    <message>
        <source>Cannot import %1: it is not a zip archive, or a damaged or incomplete one (%2)</source>
        <translation>%1 kann nicht importiert werden: es ist kein Zip-Archiv oder ein beschädigtes oder unvollständiges (%2)</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>unlesbar</translation>
    </message>
    <message>
        <source>Cannot import %1: there is no such file or folder</source>
        <translation>%1 kann nicht importiert werden: diese Datei oder diesen Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>games not listed, as %1 cannot take them (%2)</source>
        <translation>Spiele nicht eingetragen, da %1 sie nicht aufnehmen kann (%2)</translation>
    </message>
    <message>
        <source>1 cheat</source>
        <translation>1 Cheat</translation>
    </message>
    <message>
        <source>%1 cheats</source>
        <translation>%1 Cheats</translation>
    </message>
    <message>
        <source>1 game</source>
        <translation>1 Spiel</translation>
    </message>
    <message>
        <source>%1 games</source>
        <translation>%1 Spiele</translation>
    </message>
    <message>
        <source>%1 for %2</source>
        <comment>12 cheats for 3 games</comment>
        <translation>%1 für %2</translation>
    </message>
    <message>
        <source>The import was stopped; what it had imported is kept.</source>
        <translation>Der Import wurde abgebrochen; was er schon importiert hatte, bleibt erhalten.</translation>
    </message>
    <message>
        <source>Imported %1 (%2 new in the lists).</source>
        <translation>%1 importiert (%2 neu in den Listen).</translation>
    </message>
    <message>
        <source>1 game imported before was updated.</source>
        <translation>1 früher importiertes Spiel wurde aktualisiert.</translation>
    </message>
    <message>
        <source>%1 games imported before were updated.</source>
        <translation>%1 früher importierte Spiele wurden aktualisiert.</translation>
    </message>
    <message>
        <source>Everything was already current.</source>
        <translation>Alles war schon auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>1 game imported before was already current.</source>
        <translation>1 früher importiertes Spiel war schon auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>%1 games imported before were already current.</source>
        <translation>%1 früher importierte Spiele waren schon auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>1 game you changed was kept as it is.</source>
        <translation>1 Spiel, das Sie geändert haben, bleibt, wie es ist.</translation>
    </message>
    <message>
        <source>%1 games you changed were kept as they are.</source>
        <translation>%1 Spiele, die Sie geändert haben, bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>1 game was already in the library, kept as it is.</source>
        <translation>1 Spiel war schon in der Bibliothek und bleibt, wie es ist.</translation>
    </message>
    <message>
        <source>%1 games were already in the library, kept as they are.</source>
        <translation>%1 Spiele waren schon in der Bibliothek und bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Skipped:</source>
        <translation>Übersprungen:</translation>
    </message>
    <message>
        <source>files of a system without a list here</source>
        <translation>Dateien eines Systems, für das es hier keine Liste gibt</translation>
    </message>
    <message>
        <source>files that are not cheat files</source>
        <translation>Dateien, die keine Cheat-Dateien sind</translation>
    </message>
    <message>
        <source>files that could not be read</source>
        <translation>Dateien, die nicht gelesen werden konnten</translation>
    </message>
    <message>
        <source>files larger than any cheat (64 MiB)</source>
        <translation>Dateien, größer als jeder Cheat (64 MiB)</translation>
    </message>
    <message>
        <source>archive entries with a path outside the archive</source>
        <translation>Archiveinträge mit einem Pfad außerhalb des Archivs</translation>
    </message>
    <message>
        <source>symbolic links in the archive</source>
        <translation>symbolische Verknüpfungen im Archiv</translation>
    </message>
    <message>
        <source>games whose name cannot be a file name</source>
        <translation>Spiele, deren Name kein Dateiname sein kann</translation>
    </message>
    <message>
        <source>cheats holding characters the library cannot store</source>
        <translation>Cheats mit Zeichen, die die Bibliothek nicht speichern kann</translation>
    </message>
    <message>
        <source>game not listed, as %1 cannot take it (%2)</source>
        <translation>Spiel nicht eingetragen, da %1 es nicht aufnehmen kann (%2)</translation>
    </message>
    <message>
        <source>file of a system without a list here</source>
        <translation>Datei eines Systems, für das es hier keine Liste gibt</translation>
    </message>
    <message>
        <source>file that is not a cheat file</source>
        <translation>Datei, die keine Cheat-Datei ist</translation>
    </message>
    <message>
        <source>file that could not be read</source>
        <translation>Datei, die nicht gelesen werden konnte</translation>
    </message>
    <message>
        <source>file larger than any cheat (64 MiB)</source>
        <translation>Datei, größer als jeder Cheat (64 MiB)</translation>
    </message>
    <message>
        <source>archive entry with a path outside the archive</source>
        <translation>Archiveintrag mit einem Pfad außerhalb des Archivs</translation>
    </message>
    <message>
        <source>symbolic link in the archive</source>
        <translation>symbolische Verknüpfung im Archiv</translation>
    </message>
    <message>
        <source>game whose name cannot be a file name</source>
        <translation>Spiel, dessen Name kein Dateiname sein kann</translation>
    </message>
    <message>
        <source>cheat holding characters the library cannot store</source>
        <translation>Cheat mit Zeichen, die die Bibliothek nicht speichern kann</translation>
    </message>
    <message>
        <source>games whose name is too long for a file name</source>
        <translation>Spiele, deren Name für einen Dateinamen zu lang ist</translation>
    </message>
    <message>
        <source>game whose name is too long for a file name</source>
        <translation>Spiel, dessen Name für einen Dateinamen zu lang ist</translation>
    </message>
    <message>
        <source>Cannot import %1: it is neither a folder nor a file</source>
        <translation>%1 kann nicht importiert werden: Es ist weder ein Ordner noch eine Datei</translation>
    </message>
    <message>
        <source>Cannot import %1: the zip reader (libarchive) cannot be loaded</source>
        <translation>%1 kann nicht importiert werden: Das Programm zum Lesen von Zip-Archiven (libarchive) kann nicht geladen werden</translation>
    </message>
    <message>
        <source>1 file could not be written: %1</source>
        <translation>1 Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 files could not be written: %2</source>
        <translation>%1 Dateien konnten nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 (1 file)</source>
        <translation>%1 (1 Datei)</translation>
    </message>
    <message>
        <source>%1 (%2 files)</source>
        <translation>%1 (%2 Dateien)</translation>
    </message>
    <message>
        <source>and 1 more</source>
        <translation>und 1 weitere</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Skipped, by name:</source>
        <translation>Übersprungen, mit Namen:</translation>
    </message>
</context>
<context>
    <name>TInternetTexts</name>
    <message>
        <source>the Internet functions could not start</source>
        <translation>die Internetfunktionen konnten nicht starten</translation>
    </message>
    <message>
        <source>redirect to an unsupported address refused</source>
        <translation>Weiterleitung zu einer nicht unterstützten Adresse abgelehnt</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>the server&apos;s header is too large</source>
        <translation>der Header des Servers ist zu groß</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>Host nicht gefunden</translation>
    </message>
    <message>
        <source>proxy not found</source>
        <translation>Proxy nicht gefunden</translation>
    </message>
    <message>
        <source>the installed libcurl refused %1 (%2)</source>
        <translation>das installierte libcurl lehnte %1 ab (%2)</translation>
    </message>
</context>
<context>
    <name>TLibraryTexts</name>
    <message>
        <source>The cheat server&apos;s address is empty.</source>
        <translation>Die Adresse des Cheat-Servers ist leer.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address cannot hold spaces.</source>
        <translation>Die Adresse des Cheat-Servers darf keine Leerzeichen enthalten.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address must start with http:// or https://.</source>
        <translation>Die Adresse des Cheat-Servers muss mit http:// oder https:// beginnen.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address must name a host.</source>
        <translation>Die Adresse des Cheat-Servers muss einen Host nennen.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address cannot hold a user name or password.</source>
        <translation>Die Adresse des Cheat-Servers darf keinen Benutzernamen und kein Passwort enthalten.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address cannot hold &quot;?&quot; or &quot;#&quot;.</source>
        <translation>Die Adresse des Cheat-Servers darf kein „?“ und kein „#“ enthalten.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address holds a &quot;%&quot; that is not followed by two hexadecimal digits.</source>
        <translation>Die Adresse des Cheat-Servers enthält ein „%“, auf das keine zwei Hexadezimalziffern folgen.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s port must be a number from 1 to 65535.</source>
        <translation>Der Port des Cheat-Servers muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address cannot hold control characters.</source>
        <translation>Die Adresse des Cheat-Servers darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>The cheat server&apos;s address is not a valid address.</source>
        <translation>Die Adresse des Cheat-Servers ist keine gültige Adresse.</translation>
    </message>
</context>
<context>
    <name>TListBox</name>
    <message>
        <source>Recent</source>
        <translation>Zuletzt geholt</translation>
    </message>
    <message>
        <source>Other machine types</source>
        <translation>Andere Gerätetypen</translation>
    </message>
</context>
<context>
    <name>TPrintDeviceTexts</name>
    <message>
        <source>There is no printer to print on</source>
        <translation>Es gibt keinen Drucker, auf dem gedruckt werden kann</translation>
    </message>
    <message>
        <source>The printer %1 cannot start a print job</source>
        <translation>Der Drucker %1 kann keinen Druckauftrag beginnen</translation>
    </message>
</context>
<context>
    <name>TPrintTexts</name>
    <message>
        <source>the print system cannot be reached</source>
        <translation>das Drucksystem ist nicht erreichbar</translation>
    </message>
    <message>
        <source>there is no such printer</source>
        <translation>diesen Drucker gibt es nicht</translation>
    </message>
    <message>
        <source>it does not accept jobs</source>
        <translation>er nimmt keine Aufträge an</translation>
    </message>
</context>
<context>
    <name>TPrintableTexts</name>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
</context>
<context>
    <name>TServerTreeTexts</name>
    <message>
        <source>Cannot export to %1 (%2)</source>
        <translation>Export nach %1 nicht möglich (%2)</translation>
    </message>
    <message>
        <source>Cannot export to %1 (it is a file, not a folder)</source>
        <translation>Export nach %1 nicht möglich (das ist eine Datei, kein Ordner)</translation>
    </message>
    <message>
        <source>Cannot export to %1 (the folder cannot be made)</source>
        <translation>Export nach %1 nicht möglich (der Ordner kann nicht angelegt werden)</translation>
    </message>
    <message>
        <source>Exported %1 cheats (%2 already there unchanged) and %3 lists.</source>
        <translation>%1 Cheats (davon %2 schon unverändert vorhanden) und %3 Listen exportiert.</translation>
    </message>
    <message>
        <source>Left out %1 games whose names a server request cannot carry: %2</source>
        <translation>%1 Spiele ausgelassen, deren Namen eine Serveranfrage nicht tragen kann: %2</translation>
    </message>
    <message>
        <source>The nginx site file is %1.</source>
        <translation>Die nginx-Site-Datei ist %1.</translation>
    </message>
    <message>
        <source>it is not a text file</source>
        <translation>sie ist keine Textdatei</translation>
    </message>
    <message>
        <source>the server sent a web page, not a list</source>
        <translation>der Server schickte eine Webseite, keine Liste</translation>
    </message>
    <message>
        <source>the list file %1 cannot take new games: %2</source>
        <translation>die Listendatei %1 kann keine neuen Spiele aufnehmen: %2</translation>
    </message>
    <message>
        <source>it holds the name &quot;%1&quot;, which cannot be a game&apos;s</source>
        <translation>sie enthält den Namen „%1“, der kein Spielname sein kann</translation>
    </message>
    <message>
        <source>it holds characters the list cannot store: %1</source>
        <translation>sie enthält Zeichen, die die Liste nicht speichern kann: %1</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>sie ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is a link that leads to no file inside the library</source>
        <translation>sie ist ein Link, der zu keiner Datei in der Bibliothek führt</translation>
    </message>
    <message>
        <source>Cannot export to %1 (an nginx site file cannot name a folder whose path holds %2)</source>
        <translation>Export nach %1 nicht möglich (eine nginx-Site-Datei kann keinen Ordner nennen, dessen Pfad %2 enthält)</translation>
    </message>
    <message>
        <source>Cannot export to %1 (it is the library itself)</source>
        <translation>Export nach %1 nicht möglich (das ist die Bibliothek selbst)</translation>
    </message>
    <message>
        <source>Exported %1 cheat (%2 already there unchanged) and %3 list.</source>
        <translation>%1 Cheat (davon %2 schon unverändert vorhanden) und %3 Liste exportiert.</translation>
    </message>
    <message>
        <source>Exported %1 cheat (%2 already there unchanged) and %3 lists.</source>
        <translation>%1 Cheat (davon %2 schon unverändert vorhanden) und %3 Listen exportiert.</translation>
    </message>
    <message>
        <source>Exported %1 cheats (%2 already there unchanged) and %3 list.</source>
        <translation>%1 Cheats (davon %2 schon unverändert vorhanden) und %3 Liste exportiert.</translation>
    </message>
    <message>
        <source>Left out %1 game whose name a server request cannot carry: %2</source>
        <translation>%1 Spiel ausgelassen, dessen Namen eine Serveranfrage nicht tragen kann: %2</translation>
    </message>
    <message>
        <source>Failed to export %1 file, which could not be read whole: %2</source>
        <translation>%1 Datei nicht exportiert, da sie nicht ganz gelesen werden konnte: %2</translation>
    </message>
    <message>
        <source>Failed to export %1 files, which could not be read whole: %2</source>
        <translation>%1 Dateien nicht exportiert, da sie nicht ganz gelesen werden konnten: %2</translation>
    </message>
    <message>
        <source>Left %1 file as it is, which the export did not write: %2</source>
        <translation>%1 Datei unverändert gelassen, die nicht der Export geschrieben hat: %2</translation>
    </message>
    <message>
        <source>Left %1 files as they are, which the export did not write: %2</source>
        <translation>%1 Dateien unverändert gelassen, die nicht der Export geschrieben hat: %2</translation>
    </message>
    <message>
        <source>Failed to write %1 file: %2</source>
        <translation>%1 Datei konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Failed to write %1 files: %2</source>
        <translation>%1 Dateien konnten nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>TSettingsTexts</name>
    <message>
        <source>vantrel: the saved cheat server %1 is not used: %2 Using %3.</source>
        <translation>vantrel: der gespeicherte Cheat-Server %1 wird nicht verwendet: %2 Verwendet wird %3.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address is empty.</source>
        <translation>Die Adresse der Cheat-Sammlung ist leer.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address cannot hold spaces or control characters.</source>
        <translation>Die Adresse der Cheat-Sammlung darf keine Leer- oder Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address must start with http:// or https://.</source>
        <translation>Die Adresse der Cheat-Sammlung muss mit http:// oder https:// beginnen.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address is not a valid address.</source>
        <translation>Die Adresse der Cheat-Sammlung ist keine gültige Adresse.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s port must be a number from 1 to 65535.</source>
        <translation>Der Port der Cheat-Sammlung muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address cannot hold a user name or password.</source>
        <translation>Die Adresse der Cheat-Sammlung darf keinen Benutzernamen und kein Passwort enthalten.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address cannot hold &quot;?&quot; or &quot;#&quot;.</source>
        <translation>Die Adresse der Cheat-Sammlung darf kein „?“ oder „#“ enthalten.</translation>
    </message>
    <message>
        <source>The cheat collection&apos;s address must name a file (https://host/folder/cheats.zip).</source>
        <translation>Die Adresse der Cheat-Sammlung muss eine Datei nennen (https://host/ordner/cheats.zip).</translation>
    </message>
    <message>
        <source>The settings file %1 is not used: at %2 MB it holds far more than settings take. Vantrel uses its defaults and leaves the file as it is.</source>
        <translation>Die Einstellungsdatei %1 wird nicht verwendet: Mit %2 MB enthält sie weit mehr, als Einstellungen brauchen. Vantrel verwendet seine Voreinstellungen und lässt die Datei, wie sie ist.</translation>
    </message>
</context>
<context>
    <name>TStartTexts</name>
    <message>
        <source>cannot find the user&apos;s library folder (neither XDG_DATA_HOME nor HOME is set)</source>
        <translation>der Bibliotheksordner des Benutzers ist nicht zu finden (weder XDG_DATA_HOME noch HOME ist gesetzt)</translation>
    </message>
    <message>
        <source>cannot work in folder %1</source>
        <translation>im Ordner %1 kann nicht gearbeitet werden</translation>
    </message>
    <message>
        <source>cannot open a window (%1)</source>
        <translation>es kann kein Fenster geöffnet werden (%1)</translation>
    </message>
    <message>
        <source>%1 of %2 files</source>
        <translation>%1 von %2 Dateien</translation>
    </message>
    <message>
        <source>no display to show a window on (DISPLAY and WAYLAND_DISPLAY are unset); start Vantrel in a desktop session</source>
        <translation>keine Anzeige, auf der ein Fenster erscheinen kann (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt); starten Sie Vantrel in einer Desktop-Sitzung</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 von %2 Bytes</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>downloading %1</source>
        <translation>lade %1 herunter</translation>
    </message>
    <message>
        <source>The cheat collection is up to date</source>
        <translation>Die Cheat-Sammlung ist aktuell</translation>
    </message>
</context>
<context>
    <name>TTextTexts</name>
    <message>
        <source>it is UTF-16 text with its last character cut off</source>
        <translation>sie ist UTF-16-Text, dessen letztes Zeichen abgeschnitten ist</translation>
    </message>
    <message>
        <source>it is UTF-16 text without a byte order mark; save it with one</source>
        <translation>sie ist UTF-16-Text ohne Byte-Order-Mark; speichern Sie sie mit einer</translation>
    </message>
    <message>
        <source>it holds a NUL byte, and nothing after it is read</source>
        <translation>sie enthält ein NUL-Byte, und nichts danach wird gelesen</translation>
    </message>
</context>
<context>
    <name>TUserLibraryTexts</name>
    <message>
        <source>Cannot create folder %1 (%2)</source>
        <translation>Ordner %1 kann nicht erstellt werden (%2)</translation>
    </message>
    <message>
        <source>Cannot open folder %1 (the supplied game lists are missing)</source>
        <translation>Ordner %1 kann nicht geöffnet werden (die mitgelieferten Spielelisten fehlen)</translation>
    </message>
    <message>
        <source>Cannot create file %1 (%2)</source>
        <translation>Datei %1 kann nicht erstellt werden (%2)</translation>
    </message>
</context>
</TS>
