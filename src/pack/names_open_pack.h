// "Is this the open pack?", asked by every command that writes or reads a
// file the user or the pack names (extraction, insert, rebuild), so that no
// command reads from or writes onto the pack it works on.
#pragma once
#include <string_view>

// Whether `name` leads to the open pack's file, by file identity (any
// spelling, "..", a hard link or a symbolic link). False when nothing of
// that name exists; any other failure of the test is checked.
bool NamesOpenPack(std::string_view name);
