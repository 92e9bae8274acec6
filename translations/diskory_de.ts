<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DiskoryCli</name>
    <message>
        <source>Each subcommand takes --help. A FILE of &quot;-&quot; is standard input, &quot;-o -&quot; standard output;
a file named &quot;-&quot; is given as &quot;./-&quot;.
Exit status: 0 done, 1 the work failed, 2 the command line was wrong.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (see diskory-cli --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown command &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (see diskory-cli %2 --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: diskory-cli </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes a catalogue file (.dkx) as a catalogue file, an HTML page or a text listing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue file to read; &quot;-&quot; reads standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The form to write: dkx, html or txt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file to write; standard output without it or with &quot;-&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No catalogue file given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only one catalogue file can be converted at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No format given: use --format dkx, html or txt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;: use dkx, html or txt.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes the CD cover of a catalogue file as a PDF page: A4 landscape, the cover at true size, the rows in the default print fonts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of row columns, 1 to 8 (default 3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD name for the spines and the title, in place of the one stored in the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF file to write; &quot;-&quot; writes standard output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue file; &quot;-&quot; reads standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no catalogue file given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one catalogue file only, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--columns must be a whole number from 1 to 8, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no output file given (-o FILE.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF page could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 folders listed, %2 read: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans a folder tree into a catalogue, as the window&apos;s Start button does, and writes it as a catalogue file (.dkx), an HTML page or a text listing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder to scan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels of folders to list, 1 to 100 (default 2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List files as well as folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CD name (default &quot;MyCD&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The headline text (default &quot;Content of &quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The form to write: dkx, html or txt (default dkx).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders read at once, 1 to 64 (default one per processor); 1 reads them one at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only one folder can be scanned at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad depth &quot;%1&quot;: give a whole number from %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad thread count &quot;%1&quot;: give a whole number from 1 to 64.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot scan %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::CatalogueModel</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::FileDialog</name>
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
    <name>diskory::Files</name>
    <message>
        <source>Cannot save %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not all of the data could be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create a file in the folder %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder&apos;s permissions cannot be set to 0700: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::FontChooser</name>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style and effects</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TFormHeadline</name>
    <message>
        <source>Insert or Edit Headline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headline Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 to 6 corresponds to H1..H6, 7 corresponds to normal text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TFormInfo</name>
    <message>
        <source>Catalogues the folders and files of a CD or any folder tree.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written by the Diskory developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written in 2026</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made by the Diskory project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home page: the help page diskory-help.html installed with the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TFormOptions</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HeadLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD-Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard Headline-Size &lt;h?&gt; ... &lt;/h?&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Header Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Text Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>De&amp;fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search-Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wildcard:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serching Depth:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder searching-depth.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only &amp;Directories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search only directories on/off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to looking for.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Border Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML-border width.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TFormPrintPrev</name>
    <message>
        <source>Printer Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Cover as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Prevue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the PDF page could not be started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TFrmFont</name>
    <message>
        <source>Print Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on a Text to change the Font.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>diskory::TMainWindow</name>
    <message>
        <source>Searching ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scan of %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose a folder!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help page %1 cannot be opened: it does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISKORY-file (*.dkx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded diskory-file (intern format).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved as html-file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item(s) deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item inserted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load a diskory-file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the result.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete items from the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert an item to the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints a cd-cover.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview (html).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About this programm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return in the path field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That&apos;s the path the index will be created from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse for a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here you can edit, delete, insert and move items.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the mouse over a button to get a short help.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
