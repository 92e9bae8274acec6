#pragma once
// vardel's command line: no argument of its own but --help and --version. It is read before the
// window toolkit starts, so that both answer without a display; the toolkit's own options
// (-platform, -style, -display, ...) are let through to it.

#include <QString>
#include <QStringList>

#include <optional>

namespace vardel {

// Exit status of a wrong command line (an unknown option, any argument).
inline constexpr int kUsageStatus = 2;

// The version of the About box, "1.0.0.1".
[[nodiscard]] QString programVersion();

// Reads the program's arguments (its name first). Nothing when the dialog is to open; otherwise
// the exit status, after --help or --version printed on standard output, or a wrong command line
// one line on standard error ("vardel: " and the problem). Needs a QCoreApplication of any kind.
[[nodiscard]] std::optional<int> readCommandLine(const QStringList& arguments);

} // namespace vardel
