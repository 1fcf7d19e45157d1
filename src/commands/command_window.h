// The command window that every command talks in, with the texts and waits
// that several commands share.
#pragma once
#include <cstdint>
#include <string_view>

// Columns 2-79, rows 16-24, yellow on black, output from its second row.
void OpenCommandWindow();

// Polls the keyboard until y, Y, n or N is read; every other key is read and
// ignored, nothing is echoed. Returns 'Y' or 'N'.
uint8_t WaitForYesNo();
// Writes the text and a line end, drops keys typed ahead and waits for a
// key, which is consumed.
void ShowAndWaitForKey(std::string_view text);
// The refusal of the commands that need the directory at the end of the
// file; waits for any key after dropping those typed ahead.
void ShowDirectoryNotAtEnd();
// A refusal in the same form: its text, an empty row, the same wait.
void ShowRefusal(std::string_view text);
