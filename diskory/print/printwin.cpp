// Filled by the print windows.
