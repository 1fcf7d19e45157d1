// F2: every entry below a base directory the user names, flat or as the
// tree the names describe.
#pragma once

// Refuses when the current drive holds less than TrueSize; asks to proceed,
// for the base directory (again until it exists; "." or an empty line keep
// the current one) and whether to recreate the tree, which is then made in
// full before the first file. Entries whose names are unsafe (safe_names.h)
// are skipped, with no directory made for them, and the closing message
// counts them. Ends in the directory it started in. Every directory and
// file operation is checked.
void ExtractAll();
