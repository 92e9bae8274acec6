#include "diskory_commands.h"

#include <cstdio>

namespace diskory::cli {

int runConvert(const QStringList&)
{
    std::fputs("diskory-cli: convert is not available yet\n", stderr);
    return 1;
}

} // namespace diskory::cli
