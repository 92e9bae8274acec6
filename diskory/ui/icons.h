#pragma once
// The pictures of diskory's windows, drawn as SVG files of the program's own and kept in the
// program's resources (no icon theme needed).

#include <QIcon>
#include <QString>

namespace diskory {

// The state picture of a row code: a badge per headline level for 0 to 5, the plain-entry
// picture for 6. Codes outside 0..6 show the plain-entry picture. Cached: cheap to call per row.
[[nodiscard]] const QIcon& stateIcon(int stateIndex);

// A picture by its file name without the extension: "start", "stop", ..., "diskory" (the program).
[[nodiscard]] QIcon namedIcon(const QString& name);

// Makes the resources of this library available; safe to call more than once.
void initUiResources();

} // namespace diskory
