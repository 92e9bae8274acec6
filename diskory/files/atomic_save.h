#pragma once
// Whole-or-nothing saving of a file, shared by the writers.

#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QFileDevice;
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

// Writes fileName through a temporary file beside it that replaces the target only after write
// succeeded and the data reached the disk; on any failure the target stays as it was. A target
// that exists and is not writable, or is a folder, is refused. Returns the error text naming the
// file and the system's reason, or nothing on success.
[[nodiscard]] std::optional<QString> saveAtomically(const QString& fileName,
                                                    const std::function<bool(QIODevice&)>& write);

// Why a write into file failed, in the system's words. A block that the disk takes only in part
// fails without a reason from the system, which Qt reports as "Unknown error"; the rest is written
// once more to learn the reason (a full disk, a file size limit).
[[nodiscard]] QString writeFailureReason(QFileDevice& file);

// "Cannot save FILE: REASON" and "Cannot load FILE: REASON", the two error texts of the file layer.
[[nodiscard]] QString saveError(const QString& fileName, const QString& reason);
[[nodiscard]] QString loadError(const QString& fileName, const QString& reason);

} // namespace diskory
