// F4: copies a disk file into the pack as a new last entry. The data goes
// where the directory was and the directory moves behind it.
#pragma once

// Asks for the file and the entry's name. Refuses while the directory is
// not at the end of the file, when it is full, when the file is missing (a
// directory is no file), when it is the open pack itself, or when the pack
// would grow past the 2 GiB its signed offsets reach.
void InsertFile();
