#include "commands/copy_progress.h"

#include "toolkit/console.h"
#include "toolkit/screen.h"

void ShowCopyProgress(int column, std::string_view lead, int32_t copied, int32_t size) {
  SetCursorPos(column, 19);
  ClearToLineEnd();
  if (!lead.empty()) WriteText(lead);
  WriteNumber(copied, 0);
  WriteText(" bytes of ");
  WriteNumber(size, 0);
  WriteText(" copied.");
}
