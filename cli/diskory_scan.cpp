#include "diskory_commands.h"

#include <cstdio>

namespace diskory::cli {

int runScan(const QStringList&)
{
    std::fputs("diskory-cli: scan is not available yet\n", stderr);
    return 1;
}

} // namespace diskory::cli
