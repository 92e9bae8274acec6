// Filled by the catalogue file, page and listing writers.
