#pragma once
// The library in a PostgreSQL database, through libpq. Made through openLibrary() for a location
// that begins with postgresql:// or postgres:// (a libpq URI) or pg: (a libpq key=value string).
//
// The tables (library-format.md, "On PostgreSQL") are made by initialise() (diskory-cli library
// init); a database without them is refused by every other call, saying so. Each row keeps its
// caption and path folded by this program, and the searches compare those folded texts character
// by character (LIKE with every wildcard escaped, in the "C" collation), so the database's locale
// never decides a match; pg_trgm GIN indexes over the folded texts find the candidates.

#include "library_store.h"

#include <memory>
#include <optional>

namespace diskory::library {

// Whether location names a PostgreSQL library.
[[nodiscard]] bool isServerLocation(const QString& location);

// The location as it may be shown: a password it holds is left out (the rest is rebuilt from
// libpq's reading of it). Locations without a password come back as they are.
[[nodiscard]] QString shownLocation(const QString& location);

// Whether a server location holds a password (libpq's reading of it, as for shownLocation()); none
// when libpq cannot read it. False for a file's path.
[[nodiscard]] std::optional<bool> holdsPassword(const QString& location);

StoreResult<std::unique_ptr<LibraryStore>> openServerLibrary(const QString& location);

} // namespace diskory::library
