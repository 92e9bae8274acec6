<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>VardelCli</name>
    <message>
        <source> (see vardel-cli --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a positive integer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large: the largest number is 4294967295.</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the results file of list to &lt;file&gt;; - is standard output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sieve and format with &lt;k&gt; threads (default: one per CPU).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>test: exit with 0 for a prime, 1 for a composite, 2 for bad input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list, count or test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N or X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: vardel-cli [options] command number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the command must be list, count or test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the command takes exactly one number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-o applies to list only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--status applies to test only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--threads takes a whole number from 1 to 1024.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input an integer &gt; 1</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vardel::CVardelDlg</name>
    <message>
        <source>Please enter a positive integer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input an integer &gt; 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vardel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Prime?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vardel::FileDialog</name>
    <message>
        <source>%1 is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vardel::Prompter</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
