/*
 * Puts its questions first and then extracts the entries one by one through ExtractEntry in quiet
 * mode. The process's current directory is the state the steps share: relative names resolve
 * against it, so the base becomes current before any directory or file is made. The starting
 * directory is noted early and restored before the closing message.
 */
#include "commands/extract_all.h"

#include <string>

#include "commands/command_window.h"
#include "commands/extract_entry.h"
#include "pack/directory_placement.h"
#include "pack/entry_dirs.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace {

void NotEnoughRoom() {
  WriteText(" Sorry: I have detected that there is not enough room on the");
  NewLine();
  WriteText(" current drive to write the files. Please rectify the problem");
  NewLine();
  WriteText(" and try again.");
  NewLine();
  NewLine();
  WriteText(" Press a key...");
  NewLine();
  // Drops keys typed ahead, so that the notice stays up until a fresh key arrives.
  FlushKeys();
  ReadKeyChar();
}

// "." stands for the directory current at the start.
std::string AskBaseDirectory(const std::string& start) {
  for (;;) {
    WriteText("Enter the base directory for files ('.' for current):");
    NewLine();
    ShowCursor();
    std::string line = ReadLine();
    HideCursor();
    if (line == ".") line = start;
    if (DirExists(line)) return line;
  }
}

// Sets its colours on each call because ExtractEntry ends with white on blue.
void CountLine(uint16_t i) {
  SetTextColour(15);
  SetBackColour(0);
  SetCursorPos(2, 17);
  WriteText("File: ");
  WriteNumber(i, 3);
  WriteText(" of ");
  WriteNumber(Directory.count, 0);
  NewLine();
}

// Extracts 1..count in quiet mode; returns how many were skipped.
uint16_t ExtractEach(bool withPaths, const std::string& base) {
  uint16_t skipped = 0;
  for (uint16_t i = 1; i <= Directory.count; ++i) {
    CountLine(i);
    if (!ExtractEntry(i, true, withPaths)) ++skipped;
    // Names with paths are relative to the base, so the base is made current again before the next
    // entry.
    if (withPaths) platform::ChangeDirectory(base);
  }
  return skipped;
}

// Opens the command window again, since the last ExtractEntry left the whole screen as window.
void ClosingMessage(uint16_t skipped) {
  OpenCommandWindow();
  NewLine();
  WriteText(" Phew! All Done, Press a key...");
  NewLine();
  if (skipped > 0) {
    WriteText(" Skipped ");
    WriteNumber(skipped, 0);
    WriteText(skipped == 1 ? " entry whose name is unsafe or cannot be written."
                           : " entries whose names are unsafe or cannot be written.");
    NewLine();
  }
  ReadKeyChar();
}

}  // namespace

// A refusal for lack of room or a 'N' returns before the current directory has been changed, so
// those exits have nothing to restore.
void ExtractAll() {
  OpenCommandWindow();
  if (static_cast<int32_t>(platform::DosFreeSpace()) < TrueSize()) {
    NotEnoughRoom();
    return;
  }
  const std::string start = platform::CurrentDirectory();
  WriteText("Are you SURE you want to proceed? (y/n)  ");
  if (WaitForYesNo() == 'N') return;
  WriteText("Yeah!");
  NewLine();
  NewLine();
  platform::ChangeDirectory(AskBaseDirectory(start));
  // The answer may be relative; the tree loop comes back here by full path.
  const std::string base = platform::CurrentDirectory();
  WriteText("Do you want to extract with full paths? (dirs)(y/n)  ");
  NewLine();
  const bool withPaths = WaitForYesNo() == 'Y';
  if (withPaths) {
    WriteText("Yeah!");
    NewLine();
    NewLine();
    WriteText(" Constructing Directory Tree...");
    NewLine();
    // Runs while the base is current, so that the tree grows below it.
    for (uint16_t i = 1; i <= Directory.count; ++i) MakeEntryDirs(i);
  }
  ClearWindow();
  const uint16_t skipped = ExtractEach(withPaths, base);
  platform::ChangeDirectory(start);
  ClosingMessage(skipped);
  SetWindow(1, 1, 80, 25);
  SetTextColour(15);
  SetBackColour(1);
}
