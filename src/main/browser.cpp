/*
 * Runs the main screen's keyboard loop. A function key runs a command on the pack or on the
 * highlighted entry, then the whole screen is redrawn; other keys but Esc go to MoveHighlight, and
 * only the list is redrawn when it reports a change. BrowserState carries page and highlight
 * between keys, and FitToCount brings them back into range.
 */
#include "main/browser.h"

#include "commands/extract_all.h"
#include "commands/extract_entry.h"
#include "commands/insert_file.h"
#include "commands/pack_information.h"
#include "commands/rebuild_pack.h"
#include "commands/remove_entry.h"
#include "commands/rename_entry.h"
#include "main/main_screen.h"
#include "pack/pack_directory.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"
#include "toolkit/scan_codes.h"
#include "toolkit/screen.h"
#include "viewers/view_entry.h"

namespace {

// With fewer than ten entries there is one page, and the highlight stays on
// the entries; count - 9 would wrap in 16 bits.
bool ShortPack(uint16_t count) { return count < 10; }

// The last page is a full one: 25 entries give top 16, showing 16 to 25.
uint16_t LastTop(uint16_t count) { return ShortPack(count) ? 1 : static_cast<uint16_t>(count - 9); }

// An empty pack still has row 1, as rows count from 1.
uint16_t LastRow(uint16_t count) { return ShortPack(count) ? (count == 0 ? 1 : count) : 10; }

}  // namespace

// Up and Down scroll the page first and move the highlight only once the page can go no further;
// Left and Right move the highlight within the page. With 25 entries, Down from top 1, row 5
// scrolls to top 16, then goes to row 6.
bool MoveHighlight(BrowserState& s, uint8_t scanCode, uint16_t count) {
  const uint16_t lastTop = LastTop(count);
  switch (scanCode) {
    case kUp:
      if (s.top != 1) {
        --s.top;
      } else if (s.row != 1) {
        --s.row;
      } else {
        return false;
      }
      return true;
    case kDown:
      if (s.top < lastTop) {
        ++s.top;
      } else if (s.row < LastRow(count)) {
        ++s.row;
      } else {
        return false;
      }
      return true;
    case kPgUp:
      s.top = s.top <= 10 ? 1 : static_cast<uint16_t>(s.top - 10);
      return true;
    case kPgDn:
      // A step of ten is taken only if it stays short of the last page: with 25 entries top goes
      // from 1 to 11, then to 16 instead of 21.
      if (!ShortPack(count)) s.top = static_cast<uint16_t>(s.top + 20) < count ? static_cast<uint16_t>(s.top + 10) : lastTop;
      return true;
    case kHome:
      s.top = 1;
      return true;
    case kEnd:
      s.top = lastTop;
      return true;
    case kLeft:
      if (s.row == 1) return false;
      --s.row;
      return true;
    case kRight:
      if (s.row >= LastRow(count)) return false;
      ++s.row;
      return true;
    default:
      return false;
  }
}

void FitToCount(BrowserState& s, uint16_t count) {
  // Below nine entries count - 9 wraps to a large number and the first test may fail, so ShortPack
  // is needed as well.
  if (static_cast<uint16_t>(count - 9) <= s.top || ShortPack(count)) s.top = LastTop(count);
  if (s.row > LastRow(count)) s.row = LastRow(count);
}

void BrowseEntries() {
  BrowserState s;
  FitToCount(s, Directory.count);
  HideCursor();
  DrawMenuPanel();
  DrawEntryList(s.top, s.row);
  for (;;) {
    while (!KeyWaiting()) {
    }
    const uint8_t scanCode = ReadScanCode();
    if (scanCode == kEsc) return;
    if (scanCode >= kF1 && scanCode <= kF8) {
      // The screen comes back in full after every command. The one-entry
      // commands run only with the highlight on an entry (never on an
      // empty pack).
      const uint16_t entry = static_cast<uint16_t>(s.top + s.row - 1);
      // Top and row both count from 1, so top 11 with row 5 is entry 15.
      const bool onEntry = entry >= 1 && entry <= Directory.count;
      switch (scanCode) {
        case kF1:
          if (onEntry) ExtractEntry(entry, false, false);
          break;
        case kF2:
          ExtractAll();
          break;
        case kF3:
          if (onEntry) RemoveEntry(entry);
          // The removed entry may have been the last: going from ten entries to nine moves the
          // highlight from row 10 to row 9.
          FitToCount(s, Directory.count);
          break;
        case kF4:
          InsertFile();
          break;
        case kF5:
          if (onEntry) ViewEntry(entry);
          break;
        case kF6:
          PackInformation();
          break;
        case kF7:
          RebuildPack();
          break;
        case kF8:
          if (onEntry) RenameEntry(entry);
          break;
        default:
          break;
      }
      RedrawMainScreen(s.top, s.row);
    } else if (MoveHighlight(s, scanCode, Directory.count)) {
      DrawEntryList(s.top, s.row);
    }
  }
}
