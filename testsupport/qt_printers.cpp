/*
 * Writes text quoted as unescaped UTF-8, and bytes with quotes, backslashes and non-printable
 * values as hex escapes.
 */
#include "qt_printers.h"

#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "QByteArray(\"";
    for (char c : bytes) {
        // Where char is signed, 0xe9 would be negative and u >> 4 a bad index; unsigned, it gives
        // \xe9.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            *os << c;
        } else {
            static const char kHexDigits[] = "0123456789abcdef";
            *os << "\\x" << kHexDigits[u >> 4] << kHexDigits[u & 15];
        }
    }
    *os << "\")";
}
QT_END_NAMESPACE
