// The .ts files against the texts in the sources, and the choice and loading of a translation.

#include "common/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// One text of a .ts file. Context, source and comment together identify it; finished is only its
// state and takes no part in the key.
struct Message {
    QString context;
    QString source;
    QString comment;
    bool finished = false;

    // The separator U+001F keeps the parts apart: without it, context "ab" with source "c" and
    // context "a" with source "bc" would share one key.
    QString key() const { return context + u'\x1f' + source + u'\x1f' + comment; }
    std::string describe() const
    {
        return (context + QStringLiteral(": \"") + source + u'"'
                + (comment.isEmpty() ? QString() : QStringLiteral(" (") + comment + u')'))
            .toStdString();
    }
};

// Reads a .ts file into a map by key(). A file that cannot be opened records a test failure and
// gives an empty map, so the caller carries on with its other checks.
std::map<QString, Message> readTs(const QString& path)
{
    std::map<QString, Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"context") {
            context.clear();
        } else if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            // Starting from a fresh Message keeps the comment of the text before from passing to
            // one that has none. The context comes from the last name element read.
            message = Message{context, {}, {}, false};
        } else if (name == u"source") {
            message.source = xml.readElementText();
        } else if (name == u"comment") {
            message.comment = xml.readElementText();
        } else if (name == u"translation") {
            // The attributes belong to the start element, so they are fetched before
            // readElementText() moves the reader on to the end tag.
            const auto type = xml.attributes().value(QStringLiteral("type"));
            // Plural translations hold child elements, which readElementText() would treat as an
            // error by default. Their texts are joined, so one filled form is enough to make the
            // text non-empty.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Any type attribute, such as "unfinished", makes the text count as untranslated, and
            // so does an empty translation.
            message.finished = type.isEmpty() && !text.isEmpty();
            // The entry is stored at its translation element, so source and comment must come
            // before it. A second entry with the same key replaces the first.
            messages[message.key()] = message;
        }
    }
    // Malformed XML also ends the loop, because atEnd() is true after an error; the entries read
    // until then are still returned.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QStringList tsNames()
{
    QStringList names;
    // Languages "de;fr" would give diskory_de.ts, vardel_de.ts, diskory_fr.ts and vardel_fr.ts, in
    // that order.
    for (const QString& language : QStringLiteral(PROJECT_LANGUAGES).split(u';'))
        for (const char* program : {"diskory", "vardel"})
            names << QString::fromLatin1(program) + u'_' + language + QStringLiteral(".ts");
    return names;
}

QString treeTs(const QString& name)
{
    return QStringLiteral(PROJECT_SOURCE_DIR "/translations/") + name;
}

// Every text the sources hand to the translation functions, as lupdate finds it now, is in the .ts
// files of the tree. The failure names each missing text; `cmake --build build --target
// translations` adds them.
TEST(TranslationFiles, holdEveryTextOfTheSources)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess lupdate;
    // With both channels merged, the readAll() of a failed exit check shows the error output too.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // CMake needs the -D definitions ahead of -P for the script to see them. TS_DIR names the
    // scratch directory, from which the fresh files are read below.
    lupdate.start(QStringLiteral(PROJECT_CMAKE),
                  {QStringLiteral("-DLUPDATE=" PROJECT_LUPDATE), QStringLiteral("-DSOURCE_DIR=" PROJECT_SOURCE_DIR),
                   QStringLiteral("-DTS_DIR=") + scratch.path(), QStringLiteral("-DLANGUAGES=" PROJECT_LANGUAGES),
                   QStringLiteral("-P"), QStringLiteral(PROJECT_SOURCE_DIR "/cmake/lupdate.cmake")});
    // Waits up to two minutes. The result is also false when the process could not start, so the
    // exit code is looked at only after a finished run.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    for (const QString& name : tsNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto fresh = readTs(scratch.filePath(name));
        const auto kept = readTs(treeTs(name));
        // If both maps were empty, the two comparisons below would pass without having compared
        // anything.
        EXPECT_FALSE(fresh.empty());
        std::string missing;
        // Only keys are compared, so an untranslated text is not missing here. Collecting the
        // texts first lets one failure list them all.
        for (const auto& [key, message] : fresh)
            if (kept.find(key) == kept.end())
                missing += "\n  " + message.describe();
        EXPECT_TRUE(missing.empty()) << "texts missing from translations/" << name.toStdString()
                                     << " (run the target `translations`):" << missing;
        std::string stale;
        // The opposite direction. A text reworded in the sources shows up twice: its new wording
        // as missing, its old one as stale.
        for (const auto& [key, message] : kept)
            if (fresh.find(key) == fresh.end())
                stale += "\n  " + message.describe();
        EXPECT_TRUE(stale.empty()) << "texts no longer in the sources:" << stale;
    }
}

// Each text of the tree's .ts files has its translation.
TEST(TranslationFiles, translateEveryText)
{
    for (const QString& name : tsNames()) {
        std::string unfinished;
        for (const auto& [key, message] : readTs(treeTs(name)))
            if (!message.finished)
                unfinished += "\n  " + message.describe();
        EXPECT_TRUE(unfinished.empty()) << "untranslated in translations/" << name.toStdString() << ":"
                                        << unfinished;
    }
}

TEST(MessageLanguages, followTheLocaleVariablesAsTheCLibraryDoes)
{
    // One set of variables and the languages expected from it, in order. A variable left out of
    // the map counts as unset.
    struct Case {
        std::map<std::string, QString> environment;
        QStringList languages;
    };
    // LANGUAGE alone gives nothing, since it counts only beside a locale other than C. With LANG
    // en_US.UTF-8, "fr:de_AT@euro" gives fr, de_AT and then en_US. LC_ALL overrides LANG, and
    // LC_MESSAGES does too.
    const Case cases[] = {
        {{}, {}},
        {{{"LANG", QStringLiteral("C")}}, {}},
        {{{"LANG", QStringLiteral("C.UTF-8")}, {"LANGUAGE", QStringLiteral("de")}}, {}},
        {{{"LANG", QStringLiteral("POSIX")}}, {}},
        {{{"LANGUAGE", QStringLiteral("de")}}, {}},
        {{{"LANG", QStringLiteral("de_DE.UTF-8")}}, {QStringLiteral("de_DE")}},
        {{{"LANG", QStringLiteral("de_DE.UTF-8")}, {"LANGUAGE", QStringLiteral("de")}},
         {QStringLiteral("de"), QStringLiteral("de_DE")}},
        {{{"LANG", QStringLiteral("en_US.UTF-8")}, {"LANGUAGE", QStringLiteral("fr:de_AT@euro")}},
         {QStringLiteral("fr"), QStringLiteral("de_AT"), QStringLiteral("en_US")}},
        {{{"LANG", QStringLiteral("de_DE.UTF-8")}, {"LC_ALL", QStringLiteral("C")}}, {}},
        {{{"LANG", QStringLiteral("C")}, {"LC_MESSAGES", QStringLiteral("de_CH.UTF-8")}},
         {QStringLiteral("de_CH")}},
    };
    for (const Case& c : cases) {
        // The lookup reads the case's map, so the variables of the process running the test have
        // no influence.
        const QStringList got = common::messageLanguages([&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? QString() : found->second;
        });
        EXPECT_EQ(got, c.languages) << got.join(u',').toStdString();
    }
}

TEST(InstallTranslations, loadsTheFirstLanguageThatHasOneAndQtsOwn)
{
    // A text of each catalogue, and of Qt's standard buttons.
    const auto save = [] { return QCoreApplication::translate("vardel::CVardelDlg", "&Save"); };
    // Both texts are functions rather than strings because the lookup must run again after each
    // change of translators.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };

    // The test relies on there being no French catalogue: fr is passed over. The result is the
    // language as asked for, de_DE, even where the file for plain de was the one loaded.
    EXPECT_EQ(common::installTranslations(QStringLiteral("vardel"), {QStringLiteral("fr"), QStringLiteral("de_DE")}),
              QStringLiteral("de_DE"));
    EXPECT_EQ(save(), QStringLiteral("&Speichern"));
    // installTranslations() succeeds without Qt's own file, so the button text is checked only
    // where that file is installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"))) {
        EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    }

    // English first wins over German after it; no language is English.
    EXPECT_EQ(common::installTranslations(QStringLiteral("vardel"), {QStringLiteral("en_GB"), QStringLiteral("de")}),
              QString());
    // The German translators of the first call must be gone by now; translate() returns the source
    // text when no translator has one.
    EXPECT_EQ(save(), QStringLiteral("&Save"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(common::installTranslations(QStringLiteral("vardel"), {}), QString());
    EXPECT_EQ(save(), QStringLiteral("&Save"));
    // Failed expectations do not end the test, so this line is still reached and later tests start
    // without translators.
    common::removeTranslations();
}

} // namespace
