/*
 * Loads the program's SVG pictures from the compiled-in resources. Each lookup goes through
 * namedIcon, which registers the resources first, and stateIcon keeps its row pictures in a table.
 */
#include "diskory/ui/icons.h"

#include "diskory/core/catalogue.h"

#include <array>

// The resources of a static library are only registered when someone calls their initialiser.
static void initDiskoryUiResources()
{
    Q_INIT_RESOURCE(diskory_ui);
}

namespace diskory {

void initUiResources()
{
    // The comma expression makes the static true after one registration; later calls skip it.
    static const bool done = (initDiskoryUiResources(), true);
    (void)done;
}

QIcon namedIcon(const QString& name)
{
    initUiResources();
    return QIcon(QStringLiteral(":/diskory/icons/%1.svg").arg(name));
}

const QIcon& stateIcon(int stateIndex)
{
    static const std::array<QIcon, kPlainEntry + 1> icons = [] {
        std::array<QIcon, kPlainEntry + 1> made;
        // Code 0 loads "state-h1", code 5 "state-h6"; the plain picture takes slot 6.
        for (int code = kFirstHeadline; code <= kLastHeadline; ++code)
            made[static_cast<std::size_t>(code)] = namedIcon(QStringLiteral("state-h%1").arg(code + 1));
        made[kPlainEntry] = namedIcon(QStringLiteral("state-plain"));
        return made;
    }();
    if (stateIndex < kFirstHeadline || stateIndex > kPlainEntry)
        stateIndex = kPlainEntry;
    return icons[static_cast<std::size_t>(stateIndex)];
}

} // namespace diskory
