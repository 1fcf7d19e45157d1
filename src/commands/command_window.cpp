/*
 * Sets up the text window and holds the waits used in it; both refusals end in ShowAndWaitForKey.
 */
#include "commands/command_window.h"

#include "toolkit/console.h"
#include "toolkit/keyboard.h"

void OpenCommandWindow() {
  SetWindow(2, 16, 79, 24);
  SetTextColour(14);
  SetBackColour(0);
  ClearWindow();
  NewLine();
}

uint8_t WaitForYesNo() {
  // Zero is no answer, so the loop polls before it can return.
  uint8_t answer = 0;
  for (;;) {
    // Only a to z are folded: n, 110, becomes 110 - 97 + 65 = 78, N.
    const uint8_t upper = answer >= 'a' && answer <= 'z' ? static_cast<uint8_t>(answer - 'a' + 'A') : answer;
    if (upper == 'Y' || upper == 'N') return upper;
    if (KeyWaiting()) answer = ReadKeyChar();
  }
}

void ShowAndWaitForKey(std::string_view text) {
  WriteText(text);
  NewLine();
  // Flushed after the text is written, so an earlier key cannot dismiss it unread.
  FlushKeys();
  ReadKeyChar();
}

void ShowRefusal(std::string_view text) {
  WriteText(text);
  NewLine();
  NewLine();
  ShowAndWaitForKey(" Press a key to continue...");
}

void ShowDirectoryNotAtEnd() {
  WriteText(" In order to remove a file, the pak directory must be at the");
  NewLine();
  WriteText(" end of the file. To rectify this select the 'F7=Rebuild Pack'");
  NewLine();
  WriteText(" option on the main menu.");
  NewLine();
  NewLine();
  ShowAndWaitForKey(" Press a key to continue...");
}
