#include "diskory_commands.h"

#include <cstdio>

namespace diskory::cli {

int runCover(const QStringList&)
{
    std::fputs("diskory-cli: cover is not available yet\n", stderr);
    return 1;
}

} // namespace diskory::cli
