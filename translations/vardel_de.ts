<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>VardelCli</name>
    <message>
        <source> (see vardel-cli --help)</source>
        <translation> (siehe vardel-cli --help)</translation>
    </message>
    <message>
        <source>Please enter a positive integer.</source>
        <translation>Bitte eine positive ganze Zahl eingeben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large: the largest number is 4294967295.</source>
        <translation>&quot;%1&quot; ist zu groß: die größte Zahl ist 4294967295.</translation>
    </message>
    <message>
        <source>List, count and test prime numbers.

  list N    the results file of every prime below N (standard output, or -o FILE)
  count N   the number of primes below N
  test X    TRUE when X is prime, otherwise its smallest divisor

N and X are whole numbers from 2 to 4294967295; blanks around them, a leading + and leading
zeros are allowed.

Exit status: 0 done, 1 the work failed (a bad number, a failed write), 2 the command line was
wrong. test --status follows the Unix model instead: 0 prime, 1 composite, 2 bad input.</source>
        <translation>Primzahlen auflisten, zählen und prüfen.

  list N    die Ergebnisdatei aller Primzahlen unter N (Standardausgabe oder -o DATEI)
  count N   die Anzahl der Primzahlen unter N
  test X    TRUE, wenn X prim ist, sonst sein kleinster Teiler

N und X sind ganze Zahlen von 2 bis 4294967295; Leerzeichen darum, ein führendes + und führende
Nullen sind erlaubt.

Rückgabewert: 0 erledigt, 1 die Arbeit schlug fehl (eine ungültige Zahl, ein fehlgeschlagenes
Schreiben), 2 die Befehlszeile war falsch. test --status folgt stattdessen dem Unix-Modell:
0 prim, 1 zusammengesetzt, 2 ungültige Eingabe.</translation>
    </message>
    <message>
        <source>Write the results file of list to &lt;file&gt;; - is standard output.</source>
        <translation>Die Ergebnisdatei von list nach &lt;file&gt; schreiben; - ist die Standardausgabe.</translation>
    </message>
    <message>
        <source>Sieve and format with &lt;k&gt; threads (default: one per CPU).</source>
        <translation>Mit &lt;k&gt; Threads sieben und formatieren (Vorgabe: einer je CPU).</translation>
    </message>
    <message>
        <source>test: exit with 0 for a prime, 1 for a composite, 2 for bad input.</source>
        <translation>test: mit 0 für eine Primzahl, 1 für eine zusammengesetzte Zahl, 2 für ungültige Eingabe enden.</translation>
    </message>
    <message>
        <source>list, count or test</source>
        <translation>list, count oder test</translation>
    </message>
    <message>
        <source>N or X</source>
        <translation>N oder X</translation>
    </message>
    <message>
        <source>Usage: vardel-cli [options] command number</source>
        <translation>Aufruf: vardel-cli [Optionen] Befehl Zahl</translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation>ein Befehl fehlt</translation>
    </message>
    <message>
        <source>the command must be list, count or test</source>
        <translation>der Befehl muss list, count oder test sein</translation>
    </message>
    <message>
        <source>the command takes exactly one number</source>
        <translation>der Befehl nimmt genau eine Zahl</translation>
    </message>
    <message>
        <source>-o applies to list only</source>
        <translation>-o gilt nur für list</translation>
    </message>
    <message>
        <source>--status applies to test only</source>
        <translation>--status gilt nur für test</translation>
    </message>
    <message>
        <source>--threads takes a whole number from 1 to 1024.</source>
        <translation>--threads nimmt eine ganze Zahl von 1 bis 1024.</translation>
    </message>
    <message>
        <source>Please input an integer &gt; 1</source>
        <translation>Bitte eine ganze Zahl &gt; 1 eingeben</translation>
    </message>
</context>
<context>
    <name>vardel::CAboutDlg</name>
    <message>
        <source>	Vardel

Version 1.0.0.1

A small tool about prime numbers.

Please email any suggestions or comments

	The Vardel maintainers
	12 Sieve Lane
	Primeton, EX 10007

	vardel@example.org
	https://vardel.example.org/
</source>
        <translation>	Vardel

Version 1.0.0.1

Ein kleines Werkzeug rund um Primzahlen.

Vorschläge und Anmerkungen bitte per E-Mail an

	The Vardel maintainers
	12 Sieve Lane
	Primeton, EX 10007

	vardel@example.org
	https://vardel.example.org/
</translation>
    </message>
</context>
<context>
    <name>vardel::CVardelDlg</name>
    <message>
        <source>Please enter a positive integer.</source>
        <translation>Bitte eine positive ganze Zahl eingeben.</translation>
    </message>
    <message>
        <source>Please input an integer &gt; 1</source>
        <translation>Bitte eine ganze Zahl &gt; 1 eingeben</translation>
    </message>
    <message>
        <source>Vardel</source>
        <translation>Vardel</translation>
    </message>
    <message>
        <source>&amp;Generate</source>
        <translation>&amp;Erzeugen</translation>
    </message>
    <message>
        <source>&amp;Prime?</source>
        <translation>&amp;Primzahl?</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Failed to open </source>
        <translation>Öffnen fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Not enough memory to list the primes below %1.</source>
        <translation>Nicht genug Speicher, um die Primzahlen unter %1 aufzulisten.</translation>
    </message>
    <message>
        <source>Disk full while accessing %1.</source>
        <translation>Datenträger voll beim Zugriff auf %1.</translation>
    </message>
    <message>
        <source>Failed to write %1: %2</source>
        <translation>Schreiben von %1 fehlgeschlagen: %2</translation>
    </message>
</context>
<context>
    <name>vardel::CommandLine</name>
    <message>
        <source>Usage: vardel [options]</source>
        <translation>Aufruf: vardel [Optionen]</translation>
    </message>
    <message>
        <source>vardel: %1 (see vardel --help)</source>
        <translation>vardel: %1 (siehe vardel --help)</translation>
    </message>
    <message>
        <source>Lists every prime below a number, tests a number for primality (naming its smallest
divisor) and saves the listed primes to a text file. For batch use see vardel-cli.</source>
        <translation>Listet jede Primzahl unter einer Zahl auf, prüft eine Zahl auf Primalität (mit ihrem kleinsten
Teiler) und speichert die aufgelisteten Primzahlen in eine Textdatei. Für Stapelbetrieb siehe vardel-cli.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>vardel::FileDialog</name>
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
    <name>vardel::Prompter</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
</context>
</TS>
