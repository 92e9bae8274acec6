#pragma once
// Helpers shared by the file layer's tests.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/files/catalogue_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <ostream>
#include <string_view>

namespace diskory {

inline void PrintTo(const CatalogueEntry& row, std::ostream* os)
{
    *os << "{" << row.StateIndex << ", \"" << row.Caption.toStdString() << "\", \"" << row.Size.toStdString()
        << "\", \"" << row.Path.toStdString() << "\"}";
}

inline void PrintTo(const StoredSettings& s, std::ostream* os)
{
    const ColourSet& c = s.Colours;
    *os << "{\"" << s.HeadLineText.toStdString() << "\", \"" << s.CDName.toStdString() << "\", " << s.TotalSize
        << ", \"" << s.ScanPath.toStdString() << "\", {" << c.DocTextColor << ", " << c.DocBackColor << ", "
        << c.HeadTextColor << ", " << c.HeadBackColor << ", " << c.TableTextColor << ", " << c.TableBackColor << "}}";
}

} // namespace diskory

namespace diskory::test {

// The lines joined, each followed by CR LF.
inline QByteArray crlfLines(std::initializer_list<std::string_view> lines)
{
    QByteArray bytes;
    for (std::string_view line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n");
    }
    return bytes;
}

inline QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

inline void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline CatalogueEntry entry(int code, const char* caption, const char* size, const char* path)
{
    return {QString::fromUtf8(caption), code, QString::fromUtf8(size), QString::fromUtf8(path)};
}

// A catalogue of every kind of row: headlines of two levels and entries below them.
inline Catalogue sampleCatalogue()
{
    Catalogue catalogue;
    catalogue.append(entry(2, "Docs", "3KB", "/Docs"));
    catalogue.append(entry(6, "a.txt", "10Byte", "/Docs/a.txt"));
    catalogue.append(entry(6, "b.txt", "2KB", "/Docs/b.txt"));
    catalogue.append(entry(0, "Music", "12MB", "/Music"));
    catalogue.append(entry(6, "song.ogg", "12MB", "/Music/song.ogg"));
    return catalogue;
}

// Rows whose texts break careless writers and readers: separators, quotes and line ends of every
// format, formula starts, escapes, control characters (NUL and Ctrl-Z too), byte order marks, text
// beyond the first plane, empty and very long texts, every kind code.
inline Catalogue hostileCatalogue()
{
    const auto text = [](const char16_t* units, qsizetype size = -1) {
        return size < 0 ? QString::fromUtf16(units) : QString::fromUtf16(units, size);
    };
    const QString texts[] = {
        text(u"a,b"),
        text(u"say \"hi\""),
        text(u"\""),
        text(u"\"\""),
        text(u"\"quoted\""),
        text(u"two\r\nlines"),
        text(u"lf\nonly"),
        text(u"cr\ronly"),
        text(u"ends in a line feed\n"),
        text(u"\r\n"),
        text(u"=SUM(A1:A2)"),
        text(u"+1,-1,@x"),
        text(u"tab\there"),
        text(u"C:\\dir\\ \\u0041 \\\""),
        text(u"</script> &amp; <b>"),
        text(u"Caf\u00e9 \u65e5\u672c\u8a9e \U0001F600 \u05e2\u05d1\u05e8\u05d9\u05ea e\u0301"),
        text(u"\u2028\u2029\u200d\ufffd"),
        text(u"\ufeffbyte order mark first"),
        text(u"nul\0inside", 10),
        text(u"\x01\x1f\x7f\x1a controls"),
        text(u""),
        text(u"  padded  "),
        text(u"1,5KB"),
        QString(10000, u'x') + text(u",\""),
    };
    Catalogue catalogue;
    int code = 0;
    for (const QString& t : texts) {
        catalogue.append({t, code, t, QStringLiteral("/") + t});
        catalogue.append({QStringLiteral("plain"), kPlainEntry, t, t});
        code = (code + 1) % (kPlainEntry + 1);
    }
    return catalogue;
}

// Settings to go with it: texts of the same kind, numbers at the ends of their range.
inline CatalogueSettings hostileSettings()
{
    CatalogueSettings settings;
    settings.HeadLineText = QString::fromUtf16(u"Head \"line\",\r\n\\ \U0001F600");
    settings.CDName = QString::fromUtf16(u"CD \u00e9\t{}[]");
    settings.TotalSize = std::numeric_limits<std::int64_t>::max();
    settings.ScanPath = QString::fromUtf16(u"/media/\"cd\"/");
    settings.Colours.DocTextColor = -1;
    settings.Colours.DocBackColor = std::numeric_limits<std::int64_t>::min();
    settings.Colours.HeadTextColor = (std::int64_t{1} << 53) + 1;  // no double holds it
    settings.Colours.TableBackColor = 0x7fffffff;
    return settings;
}

class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace diskory::test
