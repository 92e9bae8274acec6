// The command-line programs under a German locale: their help and messages in German, their
// output and the files they write byte for byte what the C locale gives.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the command-line programs, and the two programs without the -cli suffix, as child
// processes under a chosen locale and compares what they print, write and return. Each check goes
// through run(), which builds the child's environment, waits for the end and hands back an
// Outcome. The first test looks for German text under the German locale and English text under the
// other two settings. The second converts one catalogue and runs vardel-cli under German and under
// C, and compares the bytes once the parts that hold the time of the run are taken out. The tests
// share only the constants, so they can run in either order.
const QString kDiskoryCli = QStringLiteral(DISKORY_CLI);
const QString kVardelCli = QStringLiteral(VARDEL_CLI);
const QString kDiskory = QStringLiteral(DISKORY);
const QString kVardel = QStringLiteral(VARDEL);

// A catalogue file as the window saves it, with two rows.
const QByteArray kCatalogue = "Content of \r\nMyCD\r\n3072\r\n/cd/\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n"
                              "12644592\r\n2\r\nDocs\r\n3KB\r\n/Docs\r\n6\r\na.txt\r\n10Byte\r\n/Docs/a.txt\r\n";

// None is not the same as C: it leaves the four variables unset, where C sets LANG to "C". English
// is expected from both.
enum class Locale { German, C, None };

// A status of -1 marks a process that did not exit normally. The two streams are kept apart
// because messages are looked for in err, while help and results are looked for in out.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The child gets the test's own environment with only the language variables replaced, so things
// such as PATH stay as they were.
Outcome run(Locale locale, const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These go first because LC_ALL overrides LANG and LC_MESSAGES, and LANGUAGE comes before them
    // when a translation is picked. A value left over from the developer's shell would otherwise
    // decide the language instead of the test.
    for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    // LANGUAGE picks the translation and LANG the locale as a whole, so German needs both.
    // Locale::None matches neither branch and adds nothing.
    if (locale == Locale::German) {
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    } else if (locale == Locale::C) {
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A child that reads standard input sees its end at once and cannot hang waiting for it.
    process.closeWriteChannel();
    // EXPECT and not ASSERT, since an ASSERT macro returns without a value and does not compile in
    // a function that returns one. A child still running after 120 seconds marks the test as
    // failed, and the test goes on.
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

TEST(CliLanguage, helpAndMessagesFollowTheLocale)
{
    // The texts are compared as prefixes. An entry may therefore stop before a part it does not
    // want to fix, as "Cannot load /nonexistent/in.dkx: " stops before the reason.
    struct Case {
        QString program;
        QStringList arguments;
        QByteArray german;   // in standard error, or in standard output for --help
        QByteArray english;
    };
    // Each of these command lines has to be refused, because the loop below demands a status other
    // than 0. The comparison is by bytes, so umlauts must come out in the encoding of this source
    // file.
    const Case cases[] = {
        {kVardelCli, {QStringLiteral("list"), QStringLiteral("x")},
         "vardel-cli: Bitte eine positive ganze Zahl eingeben.\n", "vardel-cli: Please enter a positive integer.\n"},
        {kVardelCli, {QStringLiteral("frobnicate"), QStringLiteral("7")},
         "vardel-cli: der Befehl muss list, count, test, factor oder nth sein (siehe vardel-cli --help)\n",
         "vardel-cli: the command must be list, count, test, factor or nth (see vardel-cli --help)\n"},
        {kDiskoryCli, {QStringLiteral("convert")}, "diskory-cli: Keine Katalogdatei angegeben.\n",
         "diskory-cli: No catalogue file given.\n"},
        {kDiskoryCli, {QStringLiteral("convert"), QStringLiteral("/nonexistent/in.dkx"), QStringLiteral("--format"),
                       QStringLiteral("txt")},
         "diskory-cli: /nonexistent/in.dkx kann nicht geladen werden: ", "diskory-cli: Cannot load /nonexistent/in.dkx: "},
        {kDiskoryCli, {QStringLiteral("find"), QStringLiteral("--headlines"), QStringLiteral("--entries"), QStringLiteral("x")},
         "diskory-cli: --headlines und --entries schließen einander aus.\n",
         "diskory-cli: --headlines and --entries exclude each other.\n"},
        {kDiskoryCli, {QStringLiteral("library"), QStringLiteral("frobnicate")},
         "diskory-cli: Unbekannte Bibliotheksaktion \"frobnicate\"", "diskory-cli: Unknown library action \"frobnicate\""},
        {kDiskoryCli, {QStringLiteral("library"), QStringLiteral("copy"), QStringLiteral("--from"), QStringLiteral("a.sqlite")},
         "diskory-cli: library copy braucht --from BIBLIOTHEK und --to BIBLIOTHEK.\n",
         "diskory-cli: library copy needs --from LIBRARY and --to LIBRARY.\n"},
        {kDiskoryCli, {QStringLiteral("library"), QStringLiteral("init"), QStringLiteral("x")},
         "diskory-cli: library init nimmt keine Argumente.\n", "diskory-cli: library init takes no arguments.\n"},
        {kDiskoryCli, {QStringLiteral("--library"), QStringLiteral("/"), QStringLiteral("library"), QStringLiteral("list")},
         "diskory-cli: Die Bibliothek / kann nicht geöffnet werden: sie ist ein Ordner",
         "diskory-cli: Cannot open the library /: it is a folder"},
        {kDiskory, {QStringLiteral("a.dkx"), QStringLiteral("b.dkx")},
         "diskory: Es kann nur eine Datei oder ein Ordner geöffnet werden, nicht 2. (siehe diskory --help)\n",
         "diskory: Only one file or folder can be opened, not 2. (see diskory --help)\n"},
        {kVardel, {QStringLiteral("x")}, "vardel: Unerwartetes Argument \"x\". (siehe vardel --help)\n",
         "vardel: Unexpected argument 'x'. (see vardel --help)\n"},
    };
    for (const Case& c : cases) {
        // Names the command line in a failure message, which otherwise would show only the line
        // inside the loop.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The German run comes first because its status is what the two English runs are measured
        // against.
        const Outcome german = run(Locale::German, c.program, c.arguments);
        EXPECT_NE(german.status, 0);
        EXPECT_TRUE(german.err.startsWith(c.german)) << german.err.toStdString();
        for (Locale locale : {Locale::C, Locale::None}) {
            const Outcome english = run(locale, c.program, c.arguments);
            // The language may change the wording but not the exit status, which scripts depend
            // on.
            EXPECT_EQ(english.status, german.status);
            EXPECT_TRUE(english.err.startsWith(c.english)) << english.err.toStdString();
        }
    }

    // Help is an answer and not an error, so it is read from standard output. The prefix spans the
    // usage line and the description below it, which shows that both are translated.
    const Outcome germanHelp = run(Locale::German, kVardelCli, {QStringLiteral("--help")});
    EXPECT_TRUE(germanHelp.out.startsWith("Aufruf: vardel-cli [Optionen] Befehl Zahlen\n"
                                          "Primzahlen auflisten, zählen, prüfen und Zahlen zerlegen.\n"))
        << germanHelp.out.toStdString();
    const Outcome englishHelp = run(Locale::C, kVardelCli, {QStringLiteral("--help")});
    EXPECT_TRUE(englishHelp.out.startsWith("Usage: vardel-cli [options] command numbers\n"
                                           "List, count, test and factor numbers.\n"))
        << englishHelp.out.toStdString();
    // Option texts stand somewhere inside the help page, so these checks use contains() where
    // those on the usage line use startsWith().
    EXPECT_TRUE(run(Locale::German, kDiskoryCli, {QStringLiteral("scan"), QStringLiteral("--help")})
                    .out.contains("Der einzulesende Ordner."));
    EXPECT_TRUE(run(Locale::None, kDiskoryCli, {QStringLiteral("scan"), QStringLiteral("--help")})
                    .out.contains("The folder to scan."));
    EXPECT_TRUE(run(Locale::German, kDiskoryCli, {QStringLiteral("library"), QStringLiteral("--help")})
                    .out.startsWith("Aufruf: diskory-cli library add [--library PFAD] DATEI.dkx...\n"));
    EXPECT_TRUE(run(Locale::German, kDiskoryCli, {QStringLiteral("find"), QStringLiteral("--help")})
                    .out.contains("Die zu suchenden Wörter."));
    EXPECT_TRUE(run(Locale::German, kDiskory, {QStringLiteral("--help")})
                    .out.startsWith("Aufruf: diskory [Optionen] [DATEI.dkx | ORDNER]\nKatalogisiert eine CD"));
    EXPECT_TRUE(run(Locale::C, kDiskory, {QStringLiteral("--help")})
                    .out.startsWith("Usage: diskory [options] [FILE.dkx | FOLDER]\nCatalogues a CD"));
    EXPECT_TRUE(run(Locale::German, kVardel, {QStringLiteral("--help")}).out.startsWith("Aufruf: vardel [Optionen]\n"));
}

// A file that does not open marks the test as failed and gives an empty array, so a caller that
// needs content has to check for it.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The text listing's creation stamp is the moment of the run in the regional date and time
// formats, which follow the locale as they always have; its two values are left out, every other
// byte is compared.
QByteArray withoutCreationStamp(QByteArray bytes)
{
    // Splitting at '\n' and joining with '\n' gives back the same bytes, so lines that are not cut
    // stay exactly as they were, '\r' included.
    QList<QByteArray> lines = bytes.split('\n');
    // Both labels are 18 bytes long (2 spaces, 8 letters, a space, 4 letters, then " : "), so the
    // cut keeps the label and drops the value with any '\r' after it. The line itself stays, so a
    // listing that lacks it still differs. A label of another length would need its own cut.
    for (QByteArray& line : lines)
        if (line.startsWith("  Craetion Date : ") || line.startsWith("  Craetion Time : "))
            line.truncate(18);
    return lines.join('\n');
}

// The catalogue file, the HTML page and the text listing that convert writes, and the results
// file, the count and the test answer of vardel-cli: the same bytes under German as under C.
TEST(CliLanguage, outputAndFilesAreTheSameBytesInEveryLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner block closes the file before the first child starts. Without it the bytes
        // could still sit in QFile's buffer and convert would read a file that is too short.
        QFile in(dir.filePath(QStringLiteral("in.dkx")));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(kCatalogue);
    }
    for (const char* format : {"dkx", "html", "txt"}) {
        SCOPED_TRACE(format);
        QByteArray written[2];
        // Index 0 is the German run and index 1 the C run.
        for (int i = 0; i < 2; ++i) {
            // The index keeps the second run from overwriting the first: for "txt" the files are
            // out0.txt and out1.txt.
            const QString out = dir.filePath(QStringLiteral("out%1.%2").arg(i).arg(QLatin1String(format)));
            const Outcome r = run(i == 0 ? Locale::German : Locale::C, kDiskoryCli,
                              {QStringLiteral("convert"), dir.filePath(QStringLiteral("in.dkx")),
                               QStringLiteral("--format"), QLatin1String(format), QStringLiteral("-o"), out});
            // Stops the test here, since without a successful convert there is no file worth
            // comparing.
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            written[i] = withoutCreationStamp(readAll(out));
        }
        // Two empty files would be equal as well, so one of them must be shown to have content.
        EXPECT_FALSE(written[0].isEmpty());
        EXPECT_EQ(written[0], written[1]);
        // Standard output too.
        const QStringList toStdout = {QStringLiteral("convert"), dir.filePath(QStringLiteral("in.dkx")),
                                      QStringLiteral("--format"), QLatin1String(format)};
        // Without -o the result goes to standard output, a path that could convert text by locale
        // even where the file does not.
        EXPECT_EQ(withoutCreationStamp(run(Locale::German, kDiskoryCli, toStdout).out),
                  withoutCreationStamp(run(Locale::C, kDiskoryCli, toStdout).out));
    }

    // The results file's stamp line holds the time of the run; every other line is compared.
    const auto withoutStamp = [](QByteArray bytes) {
        // The stamp line is dropped whole, and the lists of remaining lines are compared. A line
        // added or lost elsewhere still shows.
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeIf([](const QByteArray& line) { return line.contains("Saved on "); });
        return lines;
    };
    // As above, index 0 is German and index 1 is C.
    const QString results[2] = {dir.filePath(QStringLiteral("de.txt")), dir.filePath(QStringLiteral("c.txt"))};
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(i == 0 ? Locale::German : Locale::C, kVardelCli,
                      {QStringLiteral("list"), QStringLiteral("1000"), QStringLiteral("-o"), results[i]})
                      .status,
                  0);
    const QByteArray german = readAll(results[0]);
    // Guards the filter. If the wording of the stamp changed, withoutStamp would remove nothing,
    // and the comparison below would fail only when the clock moved on between the two runs.
    EXPECT_TRUE(german.contains("Saved on ")) << "the stamp line is no longer found";
    EXPECT_EQ(withoutStamp(german), withoutStamp(readAll(results[1])));
    // 1000 and 999 are both composite, divisible by 2 and by 3, so test has to give its answer in
    // words with the divisor, where a translation or a digit separator would show.
    for (const char* command : {"count", "test"})
        for (const char* number : {"1000", "999"}) {
            const QStringList arguments = {QLatin1String(command), QLatin1String(number)};
            EXPECT_EQ(run(Locale::German, kVardelCli, arguments).out, run(Locale::C, kVardelCli, arguments).out);
        }
}

} // namespace
