#pragma once
// Texts that share one buffer instead of each holding a copy. The scanner gives all the paths of a
// folder's rows one buffer, and each row's caption (the end of its path) no buffer of its own: on a
// large tree that saves about 75 bytes a row. Private to diskory/core.
//
// The strings made here are ordinary implicitly shared QStrings: changing one gives it a buffer of
// its own first and leaves the others as they were. Making them sets QString's data pointer
// directly, which Qt does not document, hence the version fence below.

#include <QString>
#include <QtGlobal>

// Re-run SharedText.* in diskory_core_tests before widening this range to a new Qt version.
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "shared_text.h sets QString's data pointer directly; it was checked against Qt 6.4 only");

namespace diskory::detail {

// The `length` characters of buffer from `begin` on, sharing buffer's storage. begin must point
// into buffer's own characters, obtained through data() before the first slice was taken (data()
// on a shared buffer would give it a copy); the buffer's characters may still be written through
// that pointer where no slice covers them.
[[nodiscard]] inline QString sharedSlice(const QString& buffer, const QChar* begin, qsizetype length)
{
    QString::DataPointer slice = buffer.data_ptr();  // holds a reference to the buffer
    if (slice.d_ptr() == nullptr)
        return QString(begin, length);  // not a buffer of its own (a literal): a copy is as cheap
    slice.setBegin(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(begin)));
    slice.size = length;
    return QString(std::move(slice));
}

// The last `length` characters of text, sharing text's storage.
[[nodiscard]] inline QString sharedTail(const QString& text, qsizetype length)
{
    return sharedSlice(text, text.constData() + (text.size() - length), length);
}

} // namespace diskory::detail
