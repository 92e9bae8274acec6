#pragma once
// Lets GoogleTest print Qt values in failure messages. Include it in every test that compares
// QStrings or QByteArrays.

#include <QByteArray>
#include <QString>

#include <iosfwd>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
QT_END_NAMESPACE
