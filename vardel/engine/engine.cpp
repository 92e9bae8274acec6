// Filled by the prime engine.
