#pragma once
// The dialog's side of saving a results file: whether a chosen path can be opened at all, and the
// write itself on a helper thread while the caller's event loop keeps the window painted.

#include "vardel/engine/results_file.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace vardel {

class PrimeStore;

// False when a save to path is bound to fail at its open: a folder, an existing file that may not
// be written, or a missing or read-only folder for a new file. True does not promise success.
[[nodiscard]] bool canOpenForWriting(const QString& path);

[[nodiscard]] std::tm toTm(const QDateTime& when);

// Saves the results file at path and returns when it is written. The calling thread's event loop
// runs meanwhile without user input, so a long save keeps the window painted but lets no command
// in until it has ended (keys and clicks made meanwhile are handled afterwards).
[[nodiscard]] std::optional<SaveError> saveResults(const QString& path,
                                                   std::shared_ptr<const PrimeStore> primes,
                                                   std::uint32_t number, const std::tm& when);

} // namespace vardel
