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

// The line goes out as one text with the clearing behind it: the cells and
// the cursor end as after clearing first and writing the pieces in turn, but
// each cell is written once, so a frame shown meanwhile never has the line
// blank, and only the digits that changed since the last block are built.
void ShowCopyProgress(int column, bool indent, int32_t copied, int32_t size) {
  // A copy shows the same size after every block: its text is made once.
  static int32_t tailSize = 0;
  static char tail[kLineRoom];
  static size_t tailLength = 0;
  if (tailLength == 0 || size != tailSize) {
    char* tailEnd = Append(tail, tail + kLineRoom, " bytes of ");
    tailEnd = std::to_chars(tailEnd, tail + kLineRoom, size).ptr;
    tailEnd = Append(tailEnd, tail + kLineRoom, " copied.");
    tailSize = size;
    tailLength = static_cast<size_t>(tailEnd - tail);
  }
  SetCursorPos(column, 19);
  char line[kLineRoom];
  char* const limit = line + kLineRoom;
  char* end = Append(line, limit, indent ? "  " : "");
  end = std::to_chars(end, limit, copied).ptr;
  end = Append(end, limit, std::string_view(tail, tailLength));
  WriteLineToEnd(std::string_view(line, static_cast<size_t>(end - line)));
}
