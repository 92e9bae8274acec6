#pragma once
// The subcommands of diskory-cli. Each takes the whole argument list (program name first, then the
// subcommand's name and its own arguments), writes errors to stderr and returns the exit status.

#include <QStringList>

namespace diskory::cli {

int runScan(const QStringList& arguments);
int runConvert(const QStringList& arguments);
int runCover(const QStringList& arguments);

} // namespace diskory::cli
