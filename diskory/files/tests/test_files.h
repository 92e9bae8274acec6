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

class TempFolder {
public:
    TempFolder() { EXPECT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace diskory::test
