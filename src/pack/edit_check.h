// The tests every in-place edit (remove, insert, rename) passes before it
// writes a byte, so that a pack is never damaged by an edit the program
// cannot make safely. Each returns the refusal to show, or null.
#pragma once

// The pack is open read only for this run (PackOpenAs).
const char* EditAccessRefusal();
// Just before the first write of an in-place edit, with the directory at
// the end: the pack's name no longer leads to the file the program holds
// (another program replaced or removed it), the header on disk is no
// longer the one the program holds (another program changed the pack), or
// rewriting the pack from its directory on would overwrite the header or
// another entry's data (core/in_place_edit.h). Reads the header; a failed
// read, or a failed look at the name other than its absence, is checked.
const char* InPlaceRefusal();
// The first of those tests alone, for an edit that waits for the user
// between its first write and its last (the insert's name prompt).
const char* ReplacedRefusal();
