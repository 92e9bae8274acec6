// Filled by the cover layout.
