#include "toolkit/console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>

#include "platform/bios.h"
#include "platform/ports.h"
#include "platform/runtime.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr size_t kMaxLine = 126;

struct ConsoleWindow {
  int left = 1, top = 1, right = kColumns, bottom = kRows;
};

ConsoleWindow Window;
uint8_t Attribute = 0x07;

// The cells WriteLineToEnd left from its column to the window's edge, and
// the text in them: a line written again there (a copy's progress, once a
// block) builds only the cells whose character changed.
struct KeptLine {
  int row = -1, column = 0, right = 0;
  uint8_t attribute = 0;
  size_t length = 0;
  std::array<char, kColumns> text{};
  std::array<uint8_t, 2 * kColumns> cells{};
};
KeptLine Kept;

struct Cursor {
  int column;  // 0-based, absolute
  int row;
};

Cursor GetCursor() {
  uint8_t column = 0, row = 0;
  platform::BiosGetCursorPosition(column, row);
  return {column, row};
}

void SetCursor(Cursor c) {
  platform::BiosSetCursorPosition(static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row));
}

// Blanks in the current attribute. (Locals, not the globals: a store
// through a byte pointer could change any of them, so the compiler would
// read them again after each cell.)
void FillCells(int row, int fromColumn, int toColumn) {
  uint8_t* cell = platform::TextFrameBuffer() + 160 * row + 2 * fromColumn;
  const uint8_t attribute = Attribute;
  for (int c = 0; c <= toColumn - fromColumn; ++c) {
    cell[2 * c] = ' ';
    cell[2 * c + 1] = attribute;
  }
}

// The first (lowest-addressed) and the last byte that differ in two
// 8-byte words read from memory.
size_t FirstByteOf(uint64_t difference) {
  return static_cast<size_t>((std::endian::native == std::endian::little ? __builtin_ctzll(difference)
                                                                          : __builtin_clzll(difference)) / 8);
}
size_t LastByteOf(uint64_t difference) {
  return 7 - static_cast<size_t>((std::endian::native == std::endian::little ? __builtin_clzll(difference)
                                                                              : __builtin_ctzll(difference)) / 8);
}

// Where a and b first differ (n if nowhere), and the end of their last
// difference (0 if none): eight bytes at a time, as a line differs in a
// few digits only.
size_t FirstDifference(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return i + FirstByteOf(x ^ y);
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

size_t LastDifferenceEnd(const char* a, const char* b, size_t n) {
  size_t end = n;
  for (; end >= 8; end -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a + end - 8, 8);
    std::memcpy(&y, b + end - 8, 8);
    if (x != y) return end - 8 + LastByteOf(x ^ y) + 1;
  }
  for (; end > 0; --end)
    if (a[end - 1] != b[end - 1]) return end;
  return 0;
}

void ScrollWindowUp() {
  uint8_t* cells = platform::TextFrameBuffer();
  const int left = Window.left - 1, right = Window.right - 1;
  for (int row = Window.top - 1; row < Window.bottom - 1; ++row)
    std::copy(cells + 160 * (row + 1) + 2 * left, cells + 160 * (row + 1) + 2 * (right + 1),
              cells + 160 * row + 2 * left);
  FillCells(Window.bottom - 1, left, right);
}

void LineFeed(Cursor& c) {
  if (c.row + 1 > Window.bottom - 1) {
    ScrollWindowUp();
    c.row = Window.bottom - 1;
  } else {
    ++c.row;
  }
}

void Bell() {
  ToneOn(800);
  DelayMs(120);
  ToneOff();
}

// One byte of output at c into the text cells, moving c on.
void PutByte(Cursor& c, uint8_t b, uint8_t* cells) {
  switch (b) {
    case 7:
      Bell();
      break;
    case 8:
      if (c.column > Window.left - 1) --c.column;
      break;
    case 13:
      c.column = Window.left - 1;
      break;
    case 10:
      LineFeed(c);
      break;
    default:
      if (c.column < kColumns && c.row < kRows) {
        cells[160 * c.row + 2 * c.column] = b;
        cells[160 * c.row + 2 * c.column + 1] = Attribute;
      }
      if (++c.column > Window.right - 1) {
        c.column = Window.left - 1;
        LineFeed(c);
      }
      break;
  }
}

// A whole text in one pass: the cursor is read and set once, and the echo
// goes out in as few pieces as the text allows (a backspace is not echoed;
// a bell sounds after the text before it has gone out).
void Output(std::string_view text) {
  Cursor c = GetCursor();
  uint8_t* cells = platform::TextFrameBuffer();
  size_t echoFrom = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == 7 || b == 8) {
      platform::BiosEcho(text.substr(echoFrom, i - echoFrom));
      echoFrom = b == 8 ? i + 1 : i;
    }
    // Plain bytes that stay on the cursor's row (the usual text) go in
    // without the per-byte control checks.
    if (b > 13 && c.row < kRows) {
      const size_t room = static_cast<size_t>(std::max(0, Window.right - 1 - c.column));
      const size_t end = std::min(text.size(), i + room);
      const uint8_t attribute = Attribute;
      uint8_t* cell = cells + 160 * c.row + 2 * c.column;
      size_t n = 0;
      while (i + n < end && static_cast<uint8_t>(text[i + n]) > 13) {
        cell[2 * n] = static_cast<uint8_t>(text[i + n]);
        cell[2 * n + 1] = attribute;
        ++n;
      }
      if (n > 0) {
        c.column += static_cast<int>(n);
        i += n - 1;
        continue;
      }
    }
    PutByte(c, b, cells);
  }
  platform::BiosEcho(text.substr(echoFrom));
  SetCursor(c);
}

// Ctrl-Break: drop the typed keys, say so and end.
[[noreturn]] void BreakOut() {
  platform::TakeBreak();
  platform::BiosClearKeyboard();
  Output(platform::kBreakText);
  Output("\r\n");
  platform::HaltOnBreak();
}

void CheckBreak() {
  if (platform::BreakPending()) BreakOut();
}

void BreakHandler() { BreakOut(); }

void WritePadded(std::string_view text, int width) {
  CheckBreak();
  if (width <= static_cast<int>(text.size())) {
    Output(text);
    return;
  }
  // One piece of output, so that the echo keeps its order; short fields
  // (a number's) are put together on the stack.
  const size_t blanks = static_cast<size_t>(width) - text.size();
  std::array<char, 64> small;
  if (static_cast<size_t>(width) <= small.size()) {
    std::fill_n(small.begin(), blanks, ' ');
    std::copy(text.begin(), text.end(), small.begin() + static_cast<std::ptrdiff_t>(blanks));
    Output(std::string_view(small.data(), static_cast<size_t>(width)));
    return;
  }
  std::string padded(blanks, ' ');
  padded.append(text);
  Output(padded);
}

}  // namespace

void InitConsole() {
  Cursor c = GetCursor();
  Window = ConsoleWindow{};
  Attribute = platform::TextFrameBuffer()[160 * c.row + 2 * c.column + 1] & 0x7F;
  platform::SetBreakHandler(BreakHandler);
}

void ResetConsole() {
  Window = ConsoleWindow{};
  Attribute = 0x07;
}

void SetWindow(int left, int top, int right, int bottom) {
  if (left > right || top > bottom || left < 1 || top < 1 || right > kColumns || bottom > kRows) return;
  Window = {left, top, right, bottom};
  SetCursor({left - 1, top - 1});
}

void ClearWindow() {
  CheckBreak();
  for (int row = Window.top - 1; row <= Window.bottom - 1; ++row) FillCells(row, Window.left - 1, Window.right - 1);
  SetCursor({Window.left - 1, Window.top - 1});
}

void ClearToLineEnd() {
  CheckBreak();
  Cursor c = GetCursor();
  if (c.row < kRows) FillCells(c.row, std::min(c.column, kColumns), Window.right - 1);
}

void WriteLineToEnd(std::string_view text) {
  CheckBreak();
  const Cursor c = GetCursor();
  const int right = Window.right;
  const size_t n = text.size();
  KeptLine& k = Kept;
  const bool same = k.row == c.row && k.column == c.column && k.right == right && k.attribute == Attribute;
  // The changed characters: [from, to) against the kept text. (Kept text is
  // plain, so only those need the check below.)
  size_t from = 0, to = n;
  if (same) {
    from = FirstDifference(text.data(), k.text.data(), std::min(n, k.length));
    if (n == k.length) to = from + LastDifferenceEnd(text.data() + from, k.text.data() + from, n - from);
  }
  const bool plain =
      std::all_of(text.begin() + from, text.begin() + to, [](char b) { return static_cast<uint8_t>(b) > 13; });
  // Text that would wrap or holds control codes takes the general path, in
  // the order that holds for any text: clearing after it would blank the
  // row it wrapped into.
  if (!plain || c.row >= kRows || c.column + static_cast<int>(n) > right - 1) {
    k.row = -1;
    ClearToLineEnd();
    Output(text);
    return;
  }
  const size_t width = static_cast<size_t>(right - c.column);
  if (!same) k = KeptLine{c.row, c.column, right, Attribute, 0, {}, {}};
  const uint8_t attribute = Attribute;
  std::copy(text.begin() + from, text.begin() + to, k.text.begin() + from);
  for (size_t i = from; i < to; ++i) {
    k.cells[2 * i] = static_cast<uint8_t>(k.text[i]);
    k.cells[2 * i + 1] = attribute;
  }
  // Beyond the text the kept cells are blank already, past the old text's end.
  for (size_t i = n; i < (same ? std::max(n, k.length) : width); ++i) {
    k.cells[2 * i] = ' ';
    k.cells[2 * i + 1] = attribute;
  }
  k.length = n;
  uint8_t* cells = platform::TextFrameBuffer() + 160 * c.row + 2 * c.column;
  std::memcpy(cells, k.cells.data(), 2 * n);
  platform::BiosEcho(text);
  SetCursor({c.column + static_cast<int>(n), c.row});
  CheckBreak();
  std::memcpy(cells + 2 * n, k.cells.data() + 2 * n, 2 * (width - n));
}

void SetTextColour(uint8_t colour) {
  Attribute = static_cast<uint8_t>((Attribute & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0x00));
}

void SetBackColour(uint8_t colour) { Attribute = static_cast<uint8_t>((Attribute & 0x8F) | ((colour & 7) << 4)); }

uint8_t TextAttribute() { return Attribute; }

void WriteText(std::string_view text, int width) { WritePadded(text, width); }

void WriteNumber(int32_t number, int width) {
  char digits[12];  // "-2147483648"
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  WritePadded(std::string_view(digits, static_cast<size_t>(end - digits)), width);
}

void WriteChar(char c, int width) { WritePadded(std::string_view(&c, 1), width); }

void NewLine() {
  CheckBreak();
  Output("\r\n");
}

std::string ReadLine() {
  std::string line;
  for (;;) {
    CheckBreak();
    const uint16_t key = platform::BiosReadKey();
    CheckBreak();
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    const uint8_t scan = static_cast<uint8_t>(key >> 8);
    if (ch == 13) break;
    if (ch == 8) {
      if (!line.empty()) {
        line.pop_back();
        Output("\b \b");
      }
    } else if (ch == 27) {
      while (!line.empty()) {
        line.pop_back();
        Output("\b \b");
      }
    } else if (ch >= 32 && !(ch == 0xE0 && scan != 0) && line.size() < kMaxLine) {
      line += static_cast<char>(ch);
      Output(std::string_view(&line.back(), 1));
    }
  }
  Output("\r\n");
  return line;
}

bool KeyWaiting() {
  CheckBreak();
  uint16_t key = 0;
  return platform::BiosKeyWaiting(key);
}

void DelayMs(uint32_t ms) { platform::WaitMicroseconds(ms * 1000u); }

void ToneOn(uint32_t hz) {
  if (hz < 19) return;
  const uint32_t divisor = 1193181u / hz;
  platform::PortOut(0x43, 0xB6);
  platform::PortOut(0x42, static_cast<uint8_t>(divisor & 0xFF));
  platform::PortOut(0x42, static_cast<uint8_t>((divisor >> 8) & 0xFF));
  platform::PortOut(0x61, platform::PortIn(0x61) | 3);
}

void ToneOff() { platform::PortOut(0x61, platform::PortIn(0x61) & static_cast<uint8_t>(~3)); }
