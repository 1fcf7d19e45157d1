#include "commands/copy_progress.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "toolkit/console.h"
#include "toolkit/screen.h"

namespace {

// Room for "  " + 11 digits + " bytes of " + 11 digits + " copied.".
constexpr size_t kLineRoom = 48;

char* Append(char* at, const char* limit, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(limit - at));
  std::memcpy(at, text.data(), n);
  return at + n;
}

}  // namespace

// The line goes out as one text, for a fifth of the console's work (a copy
// shows one per block), and the clearing follows it: the cells and the
// cursor end as after clearing first and writing the pieces in turn, but
// each cell is written once, so a frame shown meanwhile never has the line
// blank.
void ShowCopyProgress(int column, bool indent, int32_t copied, int32_t size) {
  SetCursorPos(column, 19);
  char line[kLineRoom];
  char* const limit = line + kLineRoom;
  char* end = Append(line, limit, indent ? "  " : "");
  end = std::to_chars(end, limit, copied).ptr;
  end = Append(end, limit, " bytes of ");
  end = std::to_chars(end, limit, size).ptr;
  end = Append(end, limit, " copied.");
  WriteText(std::string_view(line, static_cast<size_t>(end - line)));
  ClearToLineEnd();
}
