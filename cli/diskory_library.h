#pragma once
// What the library's subcommands (library add|list|remove|init|copy, find) share with the rest of
// diskory-cli: the --library option, which every subcommand accepts before or after its name, and
// the add that `scan --add-to-library` makes.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/library/library_store.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <memory>

namespace diskory::cli {

// How many arguments after the program's name are a --library option given before the subcommand
// (0, 1 for "--library=PATH", 2 for "--library PATH"), so that the subcommand's name can be found.
[[nodiscard]] int leadingLibraryArguments(int argc, char** argv);
// arguments with a --library option given before the subcommand moved to just after the
// subcommand's name (after "library ACTION" for the library command), where its parser reads it.
[[nodiscard]] QStringList withLibraryOptionAfterCommand(QStringList arguments);

// The library that parser's --library, DISKORY_LIBRARY or the default name, opened. On failure the
// error has been written to stderr and the result is empty.
[[nodiscard]] std::unique_ptr<library::LibraryStore> openLibraryFor(const QCommandLineParser& parser);

// text for a TAB-separated line: each TAB, CR and LF in it becomes one blank.
[[nodiscard]] QString lineField(const QString& text);

// A note on stderr when the library does not exist yet (it reads as empty).
void noteMissingLibrary(const library::LibraryStore& store);

// "--add-to-library" of scan.
[[nodiscard]] QCommandLineOption addToLibraryOption();
// Adds a scanned catalogue, keyed by outputFile (when the scan wrote one) or else by the scanned
// folder and the CD name. Returns the exit status.
int addScanToLibrary(const QCommandLineParser& parser, Catalogue rows, const CatalogueSettings& settings,
                     const QString& outputFile, const QString& folder);

} // namespace diskory::cli
