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
        <source>a command is needed</source>
        <translation>ein Befehl fehlt</translation>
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
    <message>
        <source>&quot;%1&quot; is too large: the largest number is %2.</source>
        <translation>&quot;%1&quot; ist zu groß: die größte Zahl ist %2.</translation>
    </message>
    <message>
        <source>List, count, test and factor numbers.

  list [START] STOP  the results file of every prime p with START &lt;= p &lt; STOP (standard
                     output, or -o FILE); without START, of every prime below STOP
  count [START] STOP the number of those primes
  test X             TRUE when X is prime, otherwise FALSE and its smallest prime divisor
  factor X...        a line &quot;X: p q ...&quot; with the prime factors of each X, ascending,
                     repeats included; the numbers of standard input when none are given
  nth K              the K-th prime (nth 1 is 2), for K up to 37607912018, whose prime is
                     the last below 10^12; within a second

Every number is a whole number from 0 to 18446744073709551615 (STOP alone and X from 2);
blanks around it, a leading + and leading zeros are allowed. START = STOP gives no primes.
count sieves the interval on every thread, about 4 * 10^9 numbers a second per thread
below 10^13, 10^9 near 10^18 and 0.6 * 10^9 near 2^64, plus the time of the
sieving primes, up to 3 processor seconds near 2^64 however short the interval; in at
most 500 MB of memory on one thread, 1 GB on more. list with START, or with STOP above
4294967295, counts first, then sieves again as it writes. test and factor answer any
64-bit number within a millisecond. Ctrl+C ends any command at once.

Exit status: 0 done, 1 the work failed (a bad number, a failed write), 2 the command line was
wrong. test --status follows the Unix model instead: 0 prime, 1 composite, 2 bad input.
factor answers every good number and exits with 1 when any was bad.</source>
        <translation>Primzahlen auflisten, zählen, prüfen und Zahlen zerlegen.

  list [START] STOP  die Ergebnisdatei jeder Primzahl p mit START &lt;= p &lt; STOP (Standard-
                     ausgabe oder -o DATEI); ohne START jeder Primzahl unter STOP
  count [START] STOP die Anzahl dieser Primzahlen
  test X             TRUE, wenn X prim ist, sonst FALSE und sein kleinster Primteiler
  factor X...        eine Zeile &quot;X: p q ...&quot; mit den Primfaktoren jedes X, aufsteigend,
                     mit Wiederholungen; ohne Zahlen die der Standardeingabe
  nth K              die K-te Primzahl (nth 1 ist 2), für K bis 37607912018, dessen Primzahl
                     die letzte unter 10^12 ist; binnen einer Sekunde

Jede Zahl ist eine ganze Zahl von 0 bis 18446744073709551615 (STOP allein und X ab 2);
Leerzeichen darum, ein führendes + und führende Nullen sind erlaubt. START = STOP ergibt keine Primzahlen.
count siebt das Intervall auf allen Threads, etwa 4 * 10^9 Zahlen je Sekunde und Thread
unter 10^13, 10^9 bei 10^18 und 0,6 * 10^9 bei 2^64, dazu die Zeit der
Siebprimzahlen, bis zu 3 Prozessorsekunden bei 2^64, wie kurz das Intervall auch ist; mit
höchstens 500 MB Speicher auf einem Thread, 1 GB auf mehreren. list mit START oder mit STOP
über 4294967295 zählt zuerst und siebt dann beim Schreiben noch einmal. test und factor
beantworten jede 64-Bit-Zahl binnen einer Millisekunde. Strg+C beendet jeden Befehl sofort.

Rückgabewert: 0 erledigt, 1 die Arbeit schlug fehl (eine falsche Zahl, ein fehlgeschlagenes Schreiben),
2 die Befehlszeile war falsch. test --status folgt stattdessen dem Unix-Muster: 0 prim, 1 zusammengesetzt,
2 falsche Eingabe. factor beantwortet jede gute Zahl und endet mit 1, wenn eine falsch war.</translation>
    </message>
    <message>
        <source>list, count, test, factor or nth</source>
        <translation>list, count, test, factor oder nth</translation>
    </message>
    <message>
        <source>[START] STOP, X (factor: any number of X) or K</source>
        <translation>[START] STOP, X (factor: beliebig viele X) oder K</translation>
    </message>
    <message>
        <source>Usage: vardel-cli [options] command numbers</source>
        <translation>Aufruf: vardel-cli [Optionen] Befehl Zahlen</translation>
    </message>
    <message>
        <source>the command must be list, count, test, factor or nth</source>
        <translation>der Befehl muss list, count, test, factor oder nth sein</translation>
    </message>
    <message>
        <source>the command takes one number, or two</source>
        <translation>der Befehl nimmt eine Zahl oder zwei</translation>
    </message>
    <message>
        <source>nth counts from 1: the first prime, 2, is nth 1.</source>
        <translation>nth zählt ab 1: die erste Primzahl, 2, ist nth 1.</translation>
    </message>
    <message>
        <source>nth answers up to %1, whose prime 999999999989 is the last below 10^12.</source>
        <translation>nth antwortet bis %1, dessen Primzahl 999999999989 die letzte unter 10^12 ist.</translation>
    </message>
    <message>
        <source>Not enough memory to find the prime.</source>
        <translation>Nicht genug Speicher, um die Primzahl zu finden.</translation>
    </message>
    <message>
        <source>The start %1 is above the stop %2.</source>
        <translation>Der Anfang %1 liegt über dem Ende %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number from 0 to 18446744073709551615.</source>
        <translation>&quot;%1&quot; ist keine ganze Zahl von 0 bis 18446744073709551615.</translation>
    </message>
    <message>
        <source>Not enough memory to sieve from %1 upto %2.</source>
        <translation>Nicht genug Speicher, um von %1 bis %2 zu sieben.</translation>
    </message>
    <message>
        <source>counting</source>
        <translation>zählt</translation>
    </message>
    <message>
        <source>sieving</source>
        <translation>siebt</translation>
    </message>
    <message>
        <source>listing</source>
        <translation>listet</translation>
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
    <name>vardel::Prompter</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
</context>
</TS>
