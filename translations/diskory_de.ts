<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DiskoryCli</name>
    <message>
        <source> (see diskory-cli --help)</source>
        <translation> (siehe diskory-cli --help)</translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation>ein Befehl fehlt</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;.</source>
        <translation>Unbekannter Befehl &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>%1 (see diskory-cli %2 --help)</source>
        <translation>%1 (siehe diskory-cli %2 --help)</translation>
    </message>
    <message>
        <source>Usage: diskory-cli </source>
        <translation>Aufruf: diskory-cli </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation>Die Standardausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The file to write; standard output without it or with &quot;-&quot;.</source>
        <translation>Die zu schreibende Datei; ohne sie oder mit &quot;-&quot; die Standardausgabe.</translation>
    </message>
    <message>
        <source>No catalogue file given.</source>
        <translation>Keine Katalogdatei angegeben.</translation>
    </message>
    <message>
        <source>Only one catalogue file can be converted at a time.</source>
        <translation>Es kann nur eine Katalogdatei auf einmal umgewandelt werden.</translation>
    </message>
    <message>
        <source>Writes the CD cover of a catalogue file as a PDF page: A4 landscape, the cover at true size, the rows in the default print fonts.</source>
        <translation>Schreibt das CD-Cover einer Katalogdatei als PDF-Seite: A4 quer, das Cover in Originalgröße, die Zeilen in den Standard-Druckschriften.</translation>
    </message>
    <message>
        <source>Number of row columns, 1 to 8 (default 3).</source>
        <translation>Anzahl der Zeilenspalten, 1 bis 8 (Vorgabe 3).</translation>
    </message>
    <message>
        <source>CD name for the spines and the title, in place of the one stored in the file.</source>
        <translation>CD-Name für die Rücken und den Titel, anstelle des in der Datei gespeicherten.</translation>
    </message>
    <message>
        <source>The PDF file to write; &quot;-&quot; writes standard output.</source>
        <translation>Die zu schreibende PDF-Datei; &quot;-&quot; schreibt die Standardausgabe.</translation>
    </message>
    <message>
        <source>The catalogue file; &quot;-&quot; reads standard input.</source>
        <translation>Die Katalogdatei; &quot;-&quot; liest die Standardeingabe.</translation>
    </message>
    <message>
        <source>no catalogue file given</source>
        <translation>keine Katalogdatei angegeben</translation>
    </message>
    <message>
        <source>one catalogue file only, not %1</source>
        <translation>nur eine Katalogdatei, nicht %1</translation>
    </message>
    <message>
        <source>--columns must be a whole number from 1 to 8, not &quot;%1&quot;</source>
        <translation>--columns muss eine ganze Zahl von 1 bis 8 sein, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no output file given (-o FILE.pdf)</source>
        <translation>keine Ausgabedatei angegeben (-o DATEI.pdf)</translation>
    </message>
    <message>
        <source>The PDF page could not be started</source>
        <translation>Die PDF-Seite konnte nicht begonnen werden</translation>
    </message>
    <message>
        <source>%1 folders listed, %2 read: %3</source>
        <translation>%1 Ordner aufgelistet, %2 gelesen: %3</translation>
    </message>
    <message>
        <source>The folder to scan.</source>
        <translation>Der einzulesende Ordner.</translation>
    </message>
    <message>
        <source>Levels of folders to list, 1 to 100 (default 2).</source>
        <translation>Aufzulistende Ordnerebenen, 1 bis 100 (Vorgabe 2).</translation>
    </message>
    <message>
        <source>List files as well as folders.</source>
        <translation>Auch Dateien auflisten, nicht nur Ordner.</translation>
    </message>
    <message>
        <source>The CD name (default &quot;MyCD&quot;).</source>
        <translation>Der CD-Name (Vorgabe &quot;MyCD&quot;).</translation>
    </message>
    <message>
        <source>The headline text (default &quot;Content of &quot;).</source>
        <translation>Der Überschriftstext (Vorgabe &quot;Content of &quot;).</translation>
    </message>
    <message>
        <source>Folders read at once, 1 to 64 (default one per processor); 1 reads them one at a time.</source>
        <translation>Gleichzeitig gelesene Ordner, 1 bis 64 (Vorgabe einer je Prozessor); 1 liest sie nacheinander.</translation>
    </message>
    <message>
        <source>No folder given.</source>
        <translation>Kein Ordner angegeben.</translation>
    </message>
    <message>
        <source>Only one folder can be scanned at a time.</source>
        <translation>Es kann nur ein Ordner auf einmal eingelesen werden.</translation>
    </message>
    <message>
        <source>Please enter a folder.</source>
        <translation>Bitte einen Ordner eingeben.</translation>
    </message>
    <message>
        <source>Bad depth &quot;%1&quot;: give a whole number from %2 to %3.</source>
        <translation>Ungültige Tiefe &quot;%1&quot;: eine ganze Zahl von %2 bis %3 angeben.</translation>
    </message>
    <message>
        <source>Bad thread count &quot;%1&quot;: give a whole number from 1 to 64.</source>
        <translation>Ungültige Thread-Anzahl &quot;%1&quot;: eine ganze Zahl von 1 bis 64 angeben.</translation>
    </message>
    <message>
        <source>Cannot scan %1: %2</source>
        <translation>%1 kann nicht eingelesen werden: %2</translation>
    </message>
    <message>
        <source>The words to find.</source>
        <translation>Die zu suchenden Wörter.</translation>
    </message>
    <message>
        <source>Search only the catalogues of this CD name (case folded); may be given more than once.</source>
        <translation>Nur in den Katalogen dieses CD-Namens suchen (ohne Unterschied der Groß- und Kleinschreibung); darf mehrmals angegeben werden.</translation>
    </message>
    <message>
        <source>Find only headline rows.</source>
        <translation>Nur Überschriftszeilen finden.</translation>
    </message>
    <message>
        <source>Find only plain entries (files and folders).</source>
        <translation>Nur einfache Einträge finden (Dateien und Ordner).</translation>
    </message>
    <message>
        <source>Show at most the first N matches.</source>
        <translation>Höchstens die ersten N Treffer zeigen.</translation>
    </message>
    <message>
        <source>The form to write: txt, csv or json (default txt).</source>
        <translation>Die Ausgabeform: txt, csv oder json (Vorgabe txt).</translation>
    </message>
    <message>
        <source>No search text given.</source>
        <translation>Kein Suchtext angegeben.</translation>
    </message>
    <message>
        <source>--headlines and --entries exclude each other.</source>
        <translation>--headlines und --entries schließen einander aus.</translation>
    </message>
    <message>
        <source>Bad limit &quot;%1&quot;: give a whole number of at least 1.</source>
        <translation>Ungültige Grenze &quot;%1&quot;: bitte eine ganze Zahl von mindestens 1 angeben.</translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;: use txt, csv or json.</source>
        <translation>Unbekanntes Format &quot;%1&quot;: bitte txt, csv oder json verwenden.</translation>
    </message>
    <message>
        <source>diskory-cli: waiting for another program to finish writing to the library %1 ...</source>
        <translation>diskory-cli: warte, bis ein anderes Programm das Schreiben in die Bibliothek %1 beendet hat ...</translation>
    </message>
    <message>
        <source>The catalogue files to add.</source>
        <translation>Die hinzuzufügenden Katalogdateien.</translation>
    </message>
    <message>
        <source>Cannot read standard input: %1</source>
        <translation>Die Standardeingabe kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>library list takes no arguments.</source>
        <translation>library list nimmt keine Argumente.</translation>
    </message>
    <message>
        <source>The ids of the catalogues to remove.</source>
        <translation>Die Nummern der zu entfernenden Kataloge.</translation>
    </message>
    <message>
        <source>No catalogue id given.</source>
        <translation>Keine Katalognummer angegeben.</translation>
    </message>
    <message>
        <source>Bad catalogue id &quot;%1&quot;: give the number that library list shows.</source>
        <translation>Ungültige Katalognummer &quot;%1&quot;: bitte die Nummer angeben, die library list zeigt.</translation>
    </message>
    <message>
        <source>diskory-cli: there is no library at %1 yet; diskory-cli library add FILE.dkx makes it.</source>
        <translation>diskory-cli: unter %1 gibt es noch keine Bibliothek; diskory-cli library add DATEI.dkx legt sie an.</translation>
    </message>
    <message>
        <source>Also add the catalogue to the library (see --library), keyed by the -o file when one is written, else by the folder and the CD name.</source>
        <translation>Den Katalog auch der Bibliothek hinzufügen (siehe --library), geschlüsselt nach der Datei von -o, wenn eine geschrieben wird, sonst nach dem Ordner und dem CD-Namen.</translation>
    </message>
    <message>
        <source>diskory-cli: replaced catalogue %1 in the library %2, %3 rows.</source>
        <translation>diskory-cli: Katalog %1 in der Bibliothek %2 ersetzt, %3 Zeilen.</translation>
    </message>
    <message>
        <source>diskory-cli: added as catalogue %1 to the library %2, %3 rows.</source>
        <translation>diskory-cli: als Katalog %1 zur Bibliothek %2 hinzugefügt, %3 Zeilen.</translation>
    </message>
    <message>
        <source>Adds catalogue files to the library. A file added again (the same file by its canonical path) replaces its earlier entry and keeps its id; a file that does not load adds nothing. - reads one from standard input (a new entry each time).</source>
        <translation>Fügt Katalogdateien der Bibliothek hinzu. Eine erneut hinzugefügte Datei (dieselbe Datei nach ihrem kanonischen Pfad) ersetzt ihren früheren Eintrag und behält ihre ID; eine Datei, die sich nicht laden lässt, fügt nichts hinzu. - liest eine von der Standardeingabe (jedes Mal ein neuer Eintrag).</translation>
    </message>
    <message>
        <source>Lists the catalogues of the library, one line each: ID, CD name, scanned path, rows and the time it was added (UTC), separated by tabs.</source>
        <translation>Listet die Kataloge der Bibliothek auf, je eine Zeile: ID, CD-Name, eingelesener Pfad, Zeilen und der Zeitpunkt des Hinzufügens (UTC), durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>Removes catalogues from the library by their ids (see library list). When one of the ids is not in the library, nothing is removed.</source>
        <translation>Entfernt Kataloge nach ihren IDs aus der Bibliothek (siehe library list). Ist eine der IDs nicht in der Bibliothek, wird nichts entfernt.</translation>
    </message>
    <message>
        <source>Makes the library&apos;s tables (on PostgreSQL: in the database, with the pg_trgm extension), or brings an older library up to date. A library that is up to date stays as it is.</source>
        <translation>Legt die Tabellen der Bibliothek an (bei PostgreSQL: in der Datenbank, mit der Erweiterung pg_trgm) oder bringt eine ältere Bibliothek auf den neuesten Stand. Eine Bibliothek auf dem neuesten Stand bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>library init takes no arguments.</source>
        <translation>library init nimmt keine Argumente.</translation>
    </message>
    <message>
        <source>Copies every catalogue of one library into another, with its source and the time it was added. Into an empty library the catalogues keep their ids, so the copy answers searches in the same order.</source>
        <translation>Kopiert jeden Katalog einer Bibliothek in eine andere, mit seiner Quelle und dem Zeitpunkt des Hinzufügens. In einer leeren Bibliothek behalten die Kataloge ihre IDs, sodass die Kopie Suchen in derselben Reihenfolge beantwortet.</translation>
    </message>
    <message>
        <source>The library to copy from.</source>
        <translation>Die Bibliothek, aus der kopiert wird.</translation>
    </message>
    <message>
        <source>The library to copy into.</source>
        <translation>Die Bibliothek, in die kopiert wird.</translation>
    </message>
    <message>
        <source>library copy takes no arguments besides --from and --to.</source>
        <translation>library copy nimmt außer --from und --to keine Argumente.</translation>
    </message>
    <message>
        <source>library copy needs --from LIBRARY and --to LIBRARY.</source>
        <translation>library copy braucht --from BIBLIOTHEK und --to BIBLIOTHEK.</translation>
    </message>
    <message>
        <source>Usage: diskory-cli library add [--library PATH] FILE.dkx...
       diskory-cli library list [--library PATH]
       diskory-cli library remove [--library PATH] ID...
       diskory-cli library init [--library PATH]
       diskory-cli library copy --from LIBRARY --to LIBRARY
A library is an SQLite file&apos;s path, or a PostgreSQL database: a libpq URI (postgresql://...) or
pg: and a libpq key=value string (pg:service=NAME); passwords come from ~/.pgpass, PGPASSWORD or
a service file. The library is --library PATH, else $DISKORY_LIBRARY, else ~/.local/share/diskory/library.sqlite
($XDG_DATA_HOME/diskory/library.sqlite where XDG_DATA_HOME is set). Each action takes --help.

Options:
  --library &lt;PATH&gt;  The library to use.
  -h, --help        Displays help on commandline options.
  -v, --version     Displays version information.
</source>
        <translation>Aufruf: diskory-cli library add [--library PFAD] DATEI.dkx...
       diskory-cli library list [--library PFAD]
       diskory-cli library remove [--library PFAD] ID...
       diskory-cli library init [--library PFAD]
       diskory-cli library copy --from BIBLIOTHEK --to BIBLIOTHEK
Eine Bibliothek ist der Pfad einer SQLite-Datei oder eine PostgreSQL-Datenbank: eine libpq-URI (postgresql://...)
oder pg: und eine libpq-Zeichenkette aus Schlüssel=Wert (pg:service=NAME); Passwörter kommen aus ~/.pgpass,
PGPASSWORD oder einer Dienstdatei. Die Bibliothek ist --library PFAD, sonst $DISKORY_LIBRARY, sonst
~/.local/share/diskory/library.sqlite ($XDG_DATA_HOME/diskory/library.sqlite, wenn XDG_DATA_HOME gesetzt ist).
Jede Aktion kennt --help.

Optionen:
  --library &lt;PFAD&gt;  Die zu verwendende Bibliothek.
  -h, --help        Zeigt die Hilfe zu den Optionen an.
  -v, --version     Zeigt die Versionsinformation an.
</translation>
    </message>
    <message>
        <source>The library to use: an SQLite file, or a PostgreSQL database as postgresql://... or pg:KEY=VALUE... (else $DISKORY_LIBRARY, else the default, ~/.local/share/diskory/library.sqlite).</source>
        <translation>Die zu verwendende Bibliothek: eine SQLite-Datei oder eine PostgreSQL-Datenbank als postgresql://... oder pg:SCHLÜSSEL=WERT... (sonst $DISKORY_LIBRARY, sonst die Vorgabe ~/.local/share/diskory/library.sqlite).</translation>
    </message>
    <message>
        <source>No library action given: add, list, remove, init or copy.</source>
        <translation>Keine Bibliotheksaktion angegeben: add, list, remove, init oder copy.</translation>
    </message>
    <message>
        <source>Unknown library action &quot;%1&quot;: use add, list, remove, init or copy.</source>
        <translation>Unbekannte Bibliotheksaktion &quot;%1&quot;: bitte add, list, remove, init oder copy verwenden.</translation>
    </message>
    <message>
        <source>Each subcommand takes --help. A FILE of &quot;-&quot; is standard input, &quot;-o -&quot; standard output;
a file named &quot;-&quot; is given as &quot;./-&quot;.
Every subcommand takes --library PATH, before or after its name; PATH may also be a PostgreSQL
location (postgresql://..., postgres://... or pg:KEY=VALUE...).
Exit status: 0 done, 1 the work failed, 2 the command line was wrong.
find and diff follow the Unix model instead: find 0 found, 1 none found, 2 trouble;
diff 0 the same, 1 different, 2 trouble.
</source>
        <translation>Jeder Unterbefehl kennt --help. Eine DATEI &quot;-&quot; ist die Standardeingabe, &quot;-o -&quot; die Standardausgabe;
eine Datei namens &quot;-&quot; wird als &quot;./-&quot; angegeben.
Jeder Unterbefehl kennt --library PFAD, vor oder nach seinem Namen; PFAD kann auch ein PostgreSQL-Ort
sein (postgresql://..., postgres://... oder pg:SCHLÜSSEL=WERT...).
Rückgabewert: 0 erledigt, 1 die Arbeit schlug fehl, 2 die Befehlszeile war falsch.
find und diff folgen stattdessen dem Unix-Muster: find 0 gefunden, 1 nichts gefunden, 2 Fehler;
diff 0 gleich, 1 verschieden, 2 Fehler.
</translation>
    </message>
    <message>
        <source>Writes a catalogue file (.dkx), a CSV file or a JSON file as a catalogue file, an HTML page, a
text listing, CSV or JSON. The content tells what FILE holds, whatever its name: JSON when it
begins with &quot;{&quot;, CSV when its first line is kind,caption,size,path, otherwise a catalogue file.
A CSV file holds the rows alone: it is read with an empty headline, CD name and path, a total
of 0 and the default colours.</source>
        <translation>Schreibt eine Katalogdatei (.dkx), eine CSV-Datei oder eine JSON-Datei als Katalogdatei, HTML-Seite,
Textliste, CSV oder JSON. Der Inhalt sagt, was DATEI enthält, wie immer sie heißt: JSON, wenn sie
mit &quot;{&quot; beginnt, CSV, wenn ihre erste Zeile kind,caption,size,path ist, sonst eine Katalogdatei.
Eine CSV-Datei enthält nur die Zeilen: Sie wird mit leerer Überschrift, leerem CD-Namen und Pfad,
einer Summe von 0 und den Standardfarben gelesen.</translation>
    </message>
    <message>
        <source>The file to read; &quot;-&quot; reads standard input.</source>
        <translation>Die zu lesende Datei; &quot;-&quot; liest die Standardeingabe.</translation>
    </message>
    <message>
        <source>The form to write: %1.</source>
        <translation>Das zu schreibende Format: %1.</translation>
    </message>
    <message>
        <source>No format given: use --format %1.</source>
        <translation>Kein Format angegeben: --format %1 verwenden.</translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;: use %2.</source>
        <translation>Unbekanntes Format &quot;%1&quot;: %2 verwenden.</translation>
    </message>
    <message>
        <source>Lists what changed from the catalogue OLD to the catalogue NEW. Each is a catalogue file (.dkx,
CSV or JSON, told apart by their content; &quot;-&quot; reads standard input for one of them) or a folder,
scanned as scan does with --depth and --files.
Rows are matched by their paths, both case folded; where a path occurs more than once, its i-th
row on one side matches its i-th row on the other. A matched row is changed when its caption,
size text, kind or the case of its path differ; the order of the rows plays no part.

txt: a line for each change, in code-point order of the paths: &quot;+ PATH&lt;TAB&gt;SIZE&quot; for a row
added, &quot;- PATH&lt;TAB&gt;SIZE&quot; for a row removed, &quot;~ PATH&lt;TAB&gt;OLDSIZE -&gt; NEWSIZE&quot; for a row changed;
then &quot;N added, N removed, N changed&quot;.
csv: the header change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path
and a record for each change (added, removed or changed), the fields of a side it lacks empty.
json: {&quot;added&quot;:N,&quot;removed&quot;:N,&quot;changed&quot;:N,&quot;changes&quot;:[...]}, each change
{&quot;change&quot;:&quot;added&quot;|&quot;removed&quot;|&quot;changed&quot;,&quot;old&quot;:ROW,&quot;new&quot;:ROW} with the sides it has,
a ROW {&quot;kind&quot;:N,&quot;caption&quot;:TEXT,&quot;size&quot;:TEXT,&quot;path&quot;:TEXT}.

Exit status: 0 the catalogues are the same, 1 they differ, 2 trouble (a file that does
not load, a folder that cannot be scanned, a failed write, a wrong command line).</source>
        <translation>Listet auf, was sich vom Katalog OLD zum Katalog NEW geändert hat. Jeder ist eine Katalogdatei (.dkx,
CSV oder JSON, am Inhalt unterschieden; &quot;-&quot; liest für einen von beiden die Standardeingabe) oder ein
Ordner, eingelesen wie von scan mit --depth und --files.
Zeilen werden über ihre Pfade zugeordnet, beide ohne Unterschied der Groß- und Kleinschreibung; kommt ein
Pfad mehrmals vor, gehört seine i-te Zeile auf der einen Seite zu seiner i-ten auf der anderen. Eine
zugeordnete Zeile ist geändert, wenn Beschriftung, Größentext, Art oder die Schreibweise ihres Pfads
abweichen; die Reihenfolge der Zeilen spielt keine Rolle.

txt: eine Zeile je Änderung, in Codepunkt-Reihenfolge der Pfade: &quot;+ PATH&lt;TAB&gt;SIZE&quot; für eine
hinzugekommene Zeile, &quot;- PATH&lt;TAB&gt;SIZE&quot; für eine entfernte, &quot;~ PATH&lt;TAB&gt;OLDSIZE -&gt; NEWSIZE&quot; für eine
geänderte; dann &quot;N added, N removed, N changed&quot;.
csv: die Kopfzeile change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path
und ein Datensatz je Änderung (added, removed oder changed), die Felder einer fehlenden Seite leer.
json: {&quot;added&quot;:N,&quot;removed&quot;:N,&quot;changed&quot;:N,&quot;changes&quot;:[...]}, jede Änderung
{&quot;change&quot;:&quot;added&quot;|&quot;removed&quot;|&quot;changed&quot;,&quot;old&quot;:ROW,&quot;new&quot;:ROW} mit den Seiten, die sie hat,
eine ROW {&quot;kind&quot;:N,&quot;caption&quot;:TEXT,&quot;size&quot;:TEXT,&quot;path&quot;:TEXT}.

Rückgabewert: 0 die Kataloge sind gleich, 1 sie unterscheiden sich, 2 Fehler (eine Datei,
die sich nicht laden lässt, ein Ordner, der sich nicht einlesen lässt, ein misslungenes Schreiben, eine
falsche Befehlszeile).</translation>
    </message>
    <message>
        <source>The catalogue file or folder of before.</source>
        <translation>Die Katalogdatei oder der Ordner von vorher.</translation>
    </message>
    <message>
        <source>The catalogue file or folder of now.</source>
        <translation>Die Katalogdatei oder der Ordner von jetzt.</translation>
    </message>
    <message>
        <source>Levels of folders to list of a folder OLD or NEW, 1 to 100 (default 2).</source>
        <translation>Aufzulistende Ordnerebenen eines Ordners OLD oder NEW, 1 bis 100 (Vorgabe 2).</translation>
    </message>
    <message>
        <source>List files as well as folders of a folder OLD or NEW.</source>
        <translation>Auch Dateien eines Ordners OLD oder NEW auflisten, nicht nur Ordner.</translation>
    </message>
    <message>
        <source>The form of the report: txt, csv or json (default txt).</source>
        <translation>Die Form des Berichts: txt, csv oder json (Vorgabe txt).</translation>
    </message>
    <message>
        <source>diff takes two catalogues, OLD and NEW.</source>
        <translation>diff erwartet zwei Kataloge, OLD und NEW.</translation>
    </message>
    <message>
        <source>Only one of OLD and NEW can be standard input.</source>
        <translation>Nur einer von OLD und NEW kann die Standardeingabe sein.</translation>
    </message>
    <message>
        <source>Scans a folder tree into a catalogue, as the window&apos;s Start button does, and writes it as a catalogue file (.dkx), an HTML page, a text listing, CSV or JSON.</source>
        <translation>Liest einen Ordnerbaum in einen Katalog ein, wie es die Start-Schaltfläche des Fensters tut, und schreibt ihn als Katalogdatei (.dkx), HTML-Seite, Textliste, CSV oder JSON.</translation>
    </message>
    <message>
        <source>The form to write: %1 (default dkx).</source>
        <translation>Das zu schreibende Format: %1 (Vorgabe dkx).</translation>
    </message>
    <message>
        <source>Searches every catalogue of the library. TEXT is split at blanks into words; a row matches when every word occurs in its caption or its path, case folded (every character is literal: no wildcards or operators). Rows whose caption equals the words come first, then those whose caption holds every word, then the rest; within each, by catalogue id and row.
Output: txt (CDNAME, KIND, SIZE, PATH, CAPTION separated by tabs), csv or json (with the catalogue&apos;s id and the row&apos;s position, from 0).
Exit status: 0 something was found, 1 nothing was found, 2 trouble.</source>
        <translation>Durchsucht alle Kataloge der Bibliothek. TEXT wird an Leerzeichen in Wörter geteilt; eine Zeile passt, wenn jedes Wort in ihrem Namen oder ihrem Pfad vorkommt, ohne Unterschied der Groß- und Kleinschreibung (jedes Zeichen gilt wörtlich: keine Platzhalter oder Operatoren). Zuerst kommen die Zeilen, deren Name den Wörtern gleicht, dann die, deren Name jedes Wort enthält, dann die übrigen; innerhalb jeder Gruppe nach Katalog-ID und Zeile.
Ausgabe: txt (CDNAME, KIND, SIZE, PATH, CAPTION durch Tabulatoren getrennt), csv oder json (mit der ID des Katalogs und der Position der Zeile, ab 0).
Rückgabewert: 0 etwas wurde gefunden, 1 nichts wurde gefunden, 2 Fehler.</translation>
    </message>
</context>
<context>
    <name>common::FileDialog</name>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>diskory::CatalogueModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>diskory::CommandLine</name>
    <message>
        <source>Usage: diskory [options] [FILE.dkx | FOLDER]</source>
        <translation>Aufruf: diskory [Optionen] [DATEI.dkx | ORDNER]</translation>
    </message>
    <message>
        <source>diskory: %1 (see diskory --help)</source>
        <translation>diskory: %1 (siehe diskory --help)</translation>
    </message>
    <message>
        <source>Catalogues a CD or any folder tree: scans it into a list of folders (and files) with their
sizes, lets the list be edited, saves it as an HTML page, a text listing or a catalogue file
(.dkx) and prints a CD cover. Without an argument the window opens empty.</source>
        <translation>Katalogisiert eine CD oder einen beliebigen Ordnerbaum: liest ihn in eine Liste von Ordnern (und
Dateien) mit ihren Größen ein, lässt die Liste bearbeiten, speichert sie als HTML-Seite, Textliste
oder Katalogdatei (.dkx) und druckt ein CD-Cover. Ohne Argument öffnet sich das Fenster leer.</translation>
    </message>
    <message>
        <source>A catalogue file to open, as Load opens it.</source>
        <translation>Eine zu öffnende Katalogdatei, wie Laden sie öffnet.</translation>
    </message>
    <message>
        <source>A folder to put in the path field; it is not scanned.</source>
        <translation>Ein Ordner für das Pfadfeld; er wird nicht durchsucht.</translation>
    </message>
    <message>
        <source>Only one file or folder can be opened, not %1.</source>
        <translation>Es kann nur eine Datei oder ein Ordner geöffnet werden, nicht %1.</translation>
    </message>
    <message>
        <source>The library that Find searches and Add to library adds to: an SQLite file, or a PostgreSQL database as postgresql://... or pg:KEY=VALUE... (passwords from ~/.pgpass).</source>
        <translation>Die Bibliothek, in der das Fenster &quot;In der Bibliothek suchen&quot; sucht und der &quot;Zur Bibliothek hinzufügen&quot; die Liste hinzufügt: eine SQLite-Datei oder eine PostgreSQL-Datenbank als postgresql://... oder pg:SCHLÜSSEL=WERT... (Passwörter aus ~/.pgpass).</translation>
    </message>
</context>
<context>
    <name>diskory::CompareMarkDelegate</name>
    <message>
        <source>Added since %1.</source>
        <translation>Hinzugekommen seit %1.</translation>
    </message>
    <message>
        <source>Changed since %1. It was %2.</source>
        <translation>Geändert seit %1. Vorher: %2.</translation>
    </message>
</context>
<context>
    <name>diskory::CompareMarks</name>
    <message>
        <source>%1 added, %2 removed, %3 changed</source>
        <translation>%1 hinzugekommen, %2 entfernt, %3 geändert</translation>
    </message>
</context>
<context>
    <name>diskory::Files</name>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>%1 kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>%1 kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Not all of the data could be written</source>
        <translation>Nicht alle Daten konnten geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot create a file in the folder %1: %2</source>
        <translation>Im Ordner %1 kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>No file name given</source>
        <translation>Kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; %3</source>
        <translation>Zeile %1: &quot;%2&quot; %3</translation>
    </message>
    <message>
        <source>is out of range</source>
        <translation>liegt außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>is not a number</source>
        <translation>ist keine Zahl</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Nicht genug Speicher</translation>
    </message>
    <message>
        <source>The file is larger than %1 bytes</source>
        <translation>Die Datei ist größer als %1 Bytes</translation>
    </message>
    <message>
        <source>The folder is a symbolic link</source>
        <translation>Der Ordner ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>Not a folder</source>
        <translation>Kein Ordner</translation>
    </message>
    <message>
        <source>The folder belongs to another user</source>
        <translation>Der Ordner gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>The folder&apos;s permissions cannot be set to 0700: %1</source>
        <translation>Die Rechte des Ordners können nicht auf 0700 gesetzt werden: %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>a double quote inside a field that is not in quotes</source>
        <translation>ein doppeltes Anführungszeichen in einem Feld ohne Anführungszeichen</translation>
    </message>
    <message>
        <source>a carriage return inside a field that is not in quotes</source>
        <translation>ein Wagenrücklauf in einem Feld ohne Anführungszeichen</translation>
    </message>
    <message>
        <source>the double quote that opens a field here is never closed</source>
        <translation>das doppelte Anführungszeichen, das hier ein Feld öffnet, wird nie geschlossen</translation>
    </message>
    <message>
        <source>a field in double quotes goes on after its closing quote</source>
        <translation>ein Feld in doppelten Anführungszeichen geht nach seinem schließenden Anführungszeichen weiter</translation>
    </message>
    <message>
        <source>line 1: the first line is not %1</source>
        <translation>Zeile 1: die erste Zeile ist nicht %1</translation>
    </message>
    <message>
        <source>line %1: %2 instead of 4 (kind,caption,size,path)</source>
        <translation>Zeile %1: %2 statt 4 (kind,caption,size,path)</translation>
    </message>
    <message>
        <source>1 field</source>
        <translation>1 Feld</translation>
    </message>
    <message>
        <source>%1 fields</source>
        <translation>%1 Felder</translation>
    </message>
    <message>
        <source>line %1, column %2</source>
        <translation>Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>row %1: </source>
        <translation>Zeile %1: </translation>
    </message>
    <message>
        <source>is not a string</source>
        <translation>ist keine Zeichenkette</translation>
    </message>
    <message>
        <source>is not a whole number in the 64-bit range</source>
        <translation>ist keine ganze Zahl im 64-Bit-Bereich</translation>
    </message>
    <message>
        <source>the file holds no JSON object</source>
        <translation>die Datei enthält kein JSON-Objekt</translation>
    </message>
    <message>
        <source>is not an object</source>
        <translation>ist kein Objekt</translation>
    </message>
    <message>
        <source>&quot;rows&quot; is missing</source>
        <translation>&quot;rows&quot; fehlt</translation>
    </message>
    <message>
        <source>is not an array</source>
        <translation>ist kein Array</translation>
    </message>
    <message>
        <source>row %1 is not an object</source>
        <translation>Zeile %1 ist kein Objekt</translation>
    </message>
</context>
<context>
    <name>diskory::FontChooser</name>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Unterstrichen</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>Schrift&amp;art:</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>&amp;Größe:</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>Fa&amp;rbe:</translation>
    </message>
    <message>
        <source>Style and effects</source>
        <translation>Stil und Effekte</translation>
    </message>
</context>
<context>
    <name>diskory::ListFilter</name>
    <message>
        <source>Close the filter and show every row.</source>
        <translation>Den Filter schließen und alle Zeilen zeigen.</translation>
    </message>
    <message>
        <source>Close the filter</source>
        <translation>Den Filter schließen</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>Shows only the rows whose name or path contain this text, with the headlines above them.
Save, Preview and Print still use the whole list. (Ctrl+F)</source>
        <translation>Zeigt nur die Zeilen, deren Name oder Pfad diesen Text enthält, mit den Überschriften darüber.
Speichern, Vorschau und Drucken verwenden weiter die ganze Liste. (Strg+F)</translation>
    </message>
    <message>
        <source>Type a text to show only the rows that contain it.</source>
        <translation>Einen Text eingeben, um nur die Zeilen zu zeigen, die ihn enthalten.</translation>
    </message>
    <message>
        <source>%1 of %2 rows</source>
        <translation>%1 von %2 Zeilen</translation>
    </message>
</context>
<context>
    <name>diskory::RemovedRowsModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>diskory::RemovedRowsPanel</name>
    <message>
        <source>The rows of the compared file that this list no longer has.</source>
        <translation>Die Zeilen der verglichenen Datei, die diese Liste nicht mehr hat.</translation>
    </message>
    <message>
        <source>Rows removed since %1: %2</source>
        <translation>Seit %1 entfernte Zeilen: %2</translation>
    </message>
</context>
<context>
    <name>diskory::TFormFind</name>
    <message>
        <source>Find in the library</source>
        <translation>In der Bibliothek suchen</translation>
    </message>
    <message>
        <source>Words of a name or a path</source>
        <translation>Wörter eines Namens oder Pfads</translation>
    </message>
    <message>
        <source>CD name</source>
        <translation>CD-Name</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Add to library</source>
        <translation>Zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>Add the main window&apos;s list to the library. (Ctrl+Shift+L)</source>
        <translation>Die Liste des Hauptfensters der Bibliothek hinzufügen. (Strg+Umschalt+L)</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 Treffer</translation>
    </message>
    <message>
        <source>%1+ matches</source>
        <translation>%1+ Treffer</translation>
    </message>
    <message>
        <source>%1%2 matches</source>
        <translation>%1%2 Treffer</translation>
    </message>
    <message>
        <source>Choose the library. (Ctrl+,)</source>
        <translation>Die Bibliothek wählen. (Strg+,)</translation>
    </message>
</context>
<context>
    <name>diskory::TFormFindSettings</name>
    <message>
        <source>Library settings</source>
        <translation>Bibliothekseinstellungen</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Library (*.sqlite)</source>
        <translation>Bibliothek (*.sqlite)</translation>
    </message>
    <message>
        <source>Library:</source>
        <translation>Bibliothek:</translation>
    </message>
    <message>
        <source>Empty: the default. --library and DISKORY_LIBRARY win over this setting.</source>
        <translation>Leer: die Vorgabe. --library und DISKORY_LIBRARY haben Vorrang vor dieser Einstellung.</translation>
    </message>
    <message>
        <source>This location holds a password, and the settings keep none: leave it out and put it in ~/.pgpass (or PGPASSWORD, or a service file).</source>
        <translation>Dieser Ort enthält ein Passwort, und die Einstellungen speichern keines: bitte weglassen und in ~/.pgpass ablegen (oder in PGPASSWORD oder einer Dienstdatei).</translation>
    </message>
    <message>
        <source>This PostgreSQL location cannot be read: check its form.</source>
        <translation>Dieser PostgreSQL-Ort ist nicht lesbar: bitte seine Form prüfen.</translation>
    </message>
</context>
<context>
    <name>diskory::TFormHeadline</name>
    <message>
        <source>Insert or Edit Headline</source>
        <translation>Überschrift einfügen oder bearbeiten</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <source>Headline Size</source>
        <translation>Überschriftgröße</translation>
    </message>
    <message>
        <source>1 to 6 corresponds to H1..H6, 7 corresponds to normal text</source>
        <translation>1 bis 6 entspricht H1..H6, 7 entspricht normalem Text</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>center</source>
        <translation>zentriert</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>diskory::TFormInfo</name>
    <message>
        <source>Catalogues the folders and files of a CD or any folder tree.</source>
        <translation>Katalogisiert die Ordner und Dateien einer CD oder eines beliebigen Ordnerbaums.</translation>
    </message>
    <message>
        <source>Written by the Diskory developers</source>
        <translation>Geschrieben von den Diskory-Entwicklern</translation>
    </message>
    <message>
        <source>Written in 2026</source>
        <translation>Geschrieben 2026</translation>
    </message>
    <message>
        <source>Made by the Diskory project</source>
        <translation>Ein Werk des Diskory-Projekts</translation>
    </message>
    <message>
        <source>Home page: the help page diskory-help.html installed with the program</source>
        <translation>Homepage: die mit dem Programm installierte Hilfeseite diskory-help.html</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>diskory::TFormOptions</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>HeadLine</source>
        <translation>Überschrift</translation>
    </message>
    <message>
        <source>CD-Name</source>
        <translation>CD-Name</translation>
    </message>
    <message>
        <source>Standard Headline-Size &lt;h?&gt; ... &lt;/h?&gt;</source>
        <translation>Standard-Überschriftgröße &lt;h?&gt; ... &lt;/h?&gt;</translation>
    </message>
    <message>
        <source>Document Colors</source>
        <translation>Dokumentfarben</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Table Header Colors</source>
        <translation>Farben Tabellenkopf</translation>
    </message>
    <message>
        <source>Table Text Colors</source>
        <translation>Farben Tabellentext</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>De&amp;fault</source>
        <translation>S&amp;tandard</translation>
    </message>
    <message>
        <source>Search-Options</source>
        <translation>Suchoptionen</translation>
    </message>
    <message>
        <source>Wildcard:</source>
        <translation>Muster:</translation>
    </message>
    <message>
        <source>Serching Depth:</source>
        <translation>Suchtiefe:</translation>
    </message>
    <message>
        <source>The folder searching-depth.</source>
        <translation>Die Suchtiefe in den Ordnern.</translation>
    </message>
    <message>
        <source>only &amp;Directories</source>
        <translation>nur &amp;Verzeichnisse</translation>
    </message>
    <message>
        <source>Search only directories on/off.</source>
        <translation>Nur Verzeichnisse suchen an/aus.</translation>
    </message>
    <message>
        <source>Files to looking for.</source>
        <translation>Die gesuchten Dateien.</translation>
    </message>
    <message>
        <source>Table Border Width</source>
        <translation>Tabellenrahmen</translation>
    </message>
    <message>
        <source>HTML-border width.</source>
        <translation>HTML-Rahmenbreite.</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>diskory::TFormPrintPrev</name>
    <message>
        <source>Printer Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Save Cover as PDF</source>
        <translation>Cover als PDF speichern</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>PDF-Datei (*.pdf)</translation>
    </message>
    <message>
        <source>Print Prevue</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Spalten:</translation>
    </message>
    <message>
        <source>&amp;Fonts</source>
        <translation>&amp;Schriften</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>the PDF page could not be started</source>
        <translation>die PDF-Seite konnte nicht begonnen werden</translation>
    </message>
    <message>
        <source>Could not print on the printer &quot;%1&quot;.</source>
        <translation>Auf dem Drucker &quot;%1&quot; konnte nicht gedruckt werden.</translation>
    </message>
</context>
<context>
    <name>diskory::TFrmFont</name>
    <message>
        <source>Print Fonts</source>
        <translation>Druckschriften</translation>
    </message>
    <message>
        <source>Click on a Text to change the Font.</source>
        <translation>Auf einen Text klicken, um seine Schrift zu ändern.</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>diskory::TMainWindow</name>
    <message>
        <source>Searching ...</source>
        <translation>Suche läuft ...</translation>
    </message>
    <message>
        <source>Please enter a folder.</source>
        <translation>Bitte einen Ordner eingeben.</translation>
    </message>
    <message>
        <source>The scan of %1 failed: %2</source>
        <translation>Das Einlesen von %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Please choose a folder!</source>
        <translation>Bitte einen Ordner wählen!</translation>
    </message>
    <message>
        <source>The help page %1 cannot be opened: it does not exist.</source>
        <translation>Die Hilfeseite %1 kann nicht geöffnet werden: sie existiert nicht.</translation>
    </message>
    <message>
        <source>Load File</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <source>DISKORY-file (*.dkx)</source>
        <translation>DISKORY-Datei (*.dkx)</translation>
    </message>
    <message>
        <source>Saving ...</source>
        <translation>Speichern ...</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Saved as html-file.</source>
        <translation>Als HTML-Datei gespeichert.</translation>
    </message>
    <message>
        <source>Item(s) deleted.</source>
        <translation>Eintrag/Einträge gelöscht.</translation>
    </message>
    <message>
        <source>Item inserted.</source>
        <translation>Eintrag eingefügt.</translation>
    </message>
    <message>
        <source>Start the process.</source>
        <translation>Den Vorgang starten.</translation>
    </message>
    <message>
        <source>Stop the process.</source>
        <translation>Den Vorgang anhalten.</translation>
    </message>
    <message>
        <source>Load a diskory-file.</source>
        <translation>Eine Diskory-Datei laden.</translation>
    </message>
    <message>
        <source>Save the result.</source>
        <translation>Das Ergebnis speichern.</translation>
    </message>
    <message>
        <source>Delete items from the list.</source>
        <translation>Einträge aus der Liste löschen.</translation>
    </message>
    <message>
        <source>Insert an item to the list.</source>
        <translation>Einen Eintrag in die Liste einfügen.</translation>
    </message>
    <message>
        <source>Prints a cd-cover.</source>
        <translation>Druckt ein CD-Cover.</translation>
    </message>
    <message>
        <source>Preview (html).</source>
        <translation>Vorschau (HTML).</translation>
    </message>
    <message>
        <source>Options.</source>
        <translation>Optionen.</translation>
    </message>
    <message>
        <source>About this programm.</source>
        <translation>Über dieses Programm.</translation>
    </message>
    <message>
        <source>Help.</source>
        <translation>Hilfe.</translation>
    </message>
    <message>
        <source>Exit.</source>
        <translation>Beenden.</translation>
    </message>
    <message>
        <source>Return in the path field</source>
        <translation>Eingabetaste im Pfadfeld</translation>
    </message>
    <message>
        <source>That&apos;s the path the index will be created from.</source>
        <translation>Aus diesem Pfad wird das Verzeichnis erstellt.</translation>
    </message>
    <message>
        <source>Browse for a folder.</source>
        <translation>Einen Ordner suchen.</translation>
    </message>
    <message>
        <source>Here you can edit, delete, insert and move items.</source>
        <translation>Hier können Einträge bearbeitet, gelöscht, eingefügt und verschoben werden.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Move the mouse over a button to get a short help.</source>
        <translation>Die Maus über eine Schaltfläche bewegen, um eine kurze Hilfe zu erhalten.</translation>
    </message>
    <message>
        <source>HTML-File (*.htm *.html)</source>
        <translation>HTML-Datei (*.htm *.html)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Saved as text-file.</source>
        <translation>Als Textdatei gespeichert.</translation>
    </message>
    <message>
        <source>DISKORY-File (*.dkx)</source>
        <translation>DISKORY-Datei (*.dkx)</translation>
    </message>
    <message>
        <source>Saved as diskory-file (intern format).</source>
        <translation>Als Diskory-Datei gespeichert (internes Format).</translation>
    </message>
    <message>
        <source>Clear Recent Files</source>
        <translation>Zuletzt geöffnete Dateien leeren</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>%1.
It has been removed from the recent files.</source>
        <translation>%1.
Sie wurde aus den zuletzt geöffneten Dateien entfernt.</translation>
    </message>
    <message>
        <source>Loaded diskory-file (intern format).</source>
        <translation>diskory-Datei (internes Format) geladen.</translation>
    </message>
    <message>
        <source>Find in the library.</source>
        <translation>In der Bibliothek suchen.</translation>
    </message>
    <message>
        <source>Saved. The library holds the older copy (Ctrl+Shift+L adds this one).</source>
        <translation>Gespeichert. Die Bibliothek enthält die ältere Fassung (Strg+Umschalt+L fügt diese hinzu).</translation>
    </message>
    <message>
        <source>Adding to the library ...</source>
        <translation>Wird der Bibliothek hinzugefügt ...</translation>
    </message>
    <message>
        <source>Not added to the library.</source>
        <translation>Nicht zur Bibliothek hinzugefügt.</translation>
    </message>
    <message>
        <source>Replaced with %1 rows to the library %2.</source>
        <translation>In der Bibliothek %2 durch %1 Zeilen ersetzt.</translation>
    </message>
    <message>
        <source>Added %1 rows to the library %2.</source>
        <translation>%1 Zeilen der Bibliothek %2 hinzugefügt.</translation>
    </message>
    <message>
        <source>Opened from the library.</source>
        <translation>Aus der Bibliothek geöffnet.</translation>
    </message>
    <message>
        <source>Compare with...</source>
        <translation>Vergleichen mit...</translation>
    </message>
    <message>
        <source>Mark what changed in the list since a diskory-file.</source>
        <translation>Markieren, was sich in der Liste seit einer DISKORY-Datei geändert hat.</translation>
    </message>
    <message>
        <source>Compare With</source>
        <translation>Vergleichen mit</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Saved as csv-file.</source>
        <translation>Als CSV-Datei gespeichert.</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>Saved as json-file.</source>
        <translation>Als JSON-Datei gespeichert.</translation>
    </message>
</context>
<context>
    <name>diskory::library::LibraryStore</name>
    <message>
        <source>No library given.</source>
        <translation>Keine Bibliothek angegeben.</translation>
    </message>
    <message>
        <source>Cannot open the library %1: it is a folder, not a library file.</source>
        <translation>Die Bibliothek %1 kann nicht geöffnet werden: sie ist ein Ordner, keine Bibliotheksdatei.</translation>
    </message>
    <message>
        <source>Cannot open the library %1: %2</source>
        <translation>Die Bibliothek %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the library %1: %2</source>
        <translation>Die Bibliothek %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the library</source>
        <translation>Lesefehler in der Bibliothek</translation>
    </message>
    <message>
        <source>Cannot write to the library</source>
        <translation>Schreibfehler in der Bibliothek</translation>
    </message>
    <message>
        <source>Cannot write to the library %1: not enough memory.</source>
        <translation>In die Bibliothek %1 kann nicht geschrieben werden: nicht genug Speicher.</translation>
    </message>
    <message>
        <source>Cannot open the library</source>
        <translation>Fehler beim Öffnen der Bibliothek</translation>
    </message>
    <message>
        <source>Cannot open the library %1: it was written by a newer diskory (library format %2; this one reads format %3 and older).</source>
        <translation>Die Bibliothek %1 kann nicht geöffnet werden: sie wurde von einem neueren diskory geschrieben (Bibliotheksformat %2; dieses liest Format %3 und ältere).</translation>
    </message>
    <message>
        <source>Cannot open the library %1: it is an SQLite database, but not a diskory library.</source>
        <translation>Die Bibliothek %1 kann nicht geöffnet werden: sie ist eine SQLite-Datenbank, aber keine diskory-Bibliothek.</translation>
    </message>
    <message>
        <source>Cannot write to the library %1: the folder %2 cannot be made.</source>
        <translation>In die Bibliothek %1 kann nicht geschrieben werden: der Ordner %2 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Cannot write to the library %1: a catalogue of %2 rows is more than it can hold.</source>
        <translation>In die Bibliothek %1 kann nicht geschrieben werden: ein Katalog mit %2 Zeilen ist mehr, als sie fassen kann.</translation>
    </message>
    <message>
        <source>Cannot write to the library %1: it has run out of catalogue numbers.</source>
        <translation>In die Bibliothek %1 kann nicht geschrieben werden: ihr sind die Katalognummern ausgegangen.</translation>
    </message>
    <message>
        <source>Cannot make the library</source>
        <translation>Fehler beim Anlegen der Bibliothek</translation>
    </message>
    <message>
        <source>The library %1 holds no catalogue %2.</source>
        <translation>Die Bibliothek %1 enthält keinen Katalog %2.</translation>
    </message>
    <message>
        <source>%1 %2: %2 is not a diskory library: run diskory-cli library init</source>
        <translation>%1 %2: %2 ist keine diskory-Bibliothek: diskory-cli library init ausführen</translation>
    </message>
    <message>
        <source>%1 %2: it was written by a newer diskory (library format %3; this one reads format %4 and older).</source>
        <translation>%1 %2: sie wurde von einem neueren diskory geschrieben (Bibliotheksformat %3; dieses liest Format %4 und ältere).</translation>
    </message>
    <message>
        <source>%1 %2: another program has been writing to it for more than a minute</source>
        <translation>%1 %2: ein anderes Programm schreibt seit mehr als einer Minute in sie</translation>
    </message>
    <message>
        <source>%1 %2: the connection to the server was lost</source>
        <translation>%1 %2: die Verbindung zum Server ist abgerissen</translation>
    </message>
    <message>
        <source>%1 %2: this role may only read it</source>
        <translation>%1 %2: diese Rolle darf sie nur lesen</translation>
    </message>
    <message>
        <source>Cannot open the library %1: not enough memory.</source>
        <translation>Die Bibliothek %1 kann nicht geöffnet werden: nicht genug Speicher.</translation>
    </message>
</context>
</TS>
