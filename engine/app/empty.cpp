// Keeps the game library non-empty before any game area has sources.
