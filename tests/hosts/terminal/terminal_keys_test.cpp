#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/keys.h"
#include "hosts/terminal/terminal_keys.h"

namespace {

using Kind = hosts::KeyEvent::Kind;

struct CharacterCase {
  uint32_t code;
  Kind kind;
  uint16_t keystroke;
};

class DecodeCharacterTable : public testing::TestWithParam<CharacterCase> {};

TEST_P(DecodeCharacterTable, GivesTheBiosKeystroke) {
  const CharacterCase& c = GetParam();
  const hosts::KeyEvent event = hosts::DecodeCharacter(c.code);
  EXPECT_EQ(event.kind, c.kind);
  EXPECT_EQ(event.keystroke, c.keystroke);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharacterTable,
    testing::Values(CharacterCase{27, Kind::Keystroke, 0x011B}, CharacterCase{'\r', Kind::Keystroke, 0x1C0D},
                    CharacterCase{'\n', Kind::Keystroke, 0x1C0D}, CharacterCase{127, Kind::Keystroke, 0x0E08},
                    CharacterCase{'\t', Kind::Keystroke, 0x0F09}, CharacterCase{'a', Kind::Keystroke, 0x1E61},
                    CharacterCase{'Y', Kind::Keystroke, 0x1559}, CharacterCase{' ', Kind::Keystroke, 0x3920},
                    CharacterCase{25, Kind::Keystroke, 0x1519},            // Ctrl-Y
                    CharacterCase{U'\u00E9', Kind::Keystroke, 0x0082},     // e acute, CP437 82h
                    CharacterCase{U'\u2591', Kind::Keystroke, 0x00B0},     // light shade
                    CharacterCase{U'\u20AC', Kind::None, 0},               // the euro is not in CP437
                    CharacterCase{3, Kind::Break, 0}, CharacterCase{26, Kind::Suspend, 0}));

// Everything the decoder makes of `bytes`, with the wait for more bytes
// run out at the end.
std::vector<hosts::KeyEvent> Decode(const std::vector<std::string>& reads) {
  hosts::KeyDecoder decoder;
  std::vector<hosts::KeyEvent> events;
  for (const std::string& bytes : reads) decoder.Feed(bytes, events);
  decoder.Expire(events);
  return events;
}

std::vector<uint16_t> Keystrokes(const std::vector<hosts::KeyEvent>& events) {
  std::vector<uint16_t> keys;
  for (const hosts::KeyEvent& e : events) keys.push_back(e.kind == Kind::Keystroke ? e.keystroke : 0xFFFF);
  return keys;
}

// The keystrokes of the keys as the key script names them.
const uint16_t kUp = *hosts::NamedKey("Up"), kDown = *hosts::NamedKey("Down"), kLeft = *hosts::NamedKey("Left"),
               kRight = *hosts::NamedKey("Right"), kHome = *hosts::NamedKey("Home"), kEnd = *hosts::NamedKey("End"),
               kPgUp = *hosts::NamedKey("PgUp"), kPgDn = *hosts::NamedKey("PgDn"), kIns = *hosts::NamedKey("Ins"),
               kDel = *hosts::NamedKey("Del"), kEscKey = *hosts::NamedKey("Esc"), kEnterKey = *hosts::NamedKey("Enter");
uint16_t FunctionKey(int n) { return *hosts::NamedKey("F" + std::to_string(n)); }
const uint16_t kF1 = FunctionKey(1), kF2 = FunctionKey(2), kF3 = FunctionKey(3), kF4 = FunctionKey(4),
               kF5 = FunctionKey(5), kF6 = FunctionKey(6), kF7 = FunctionKey(7), kF8 = FunctionKey(8),
               kF9 = FunctionKey(9), kF10 = FunctionKey(10);

// The sequences of xterm (normal and application mode), tmux/screen,
// rxvt, the Linux console, the VT100 and VT220 for the keys JOX uses.
TEST(KeyDecoder, KnowsTheCommonTerminalsSequences) {
  struct Case {
    const char* bytes;
    uint16_t key;
  } cases[] = {
      {"\x1b[A", kUp},     {"\x1bOA", kUp},     {"\x1b[B", kDown},   {"\x1bOB", kDown},   {"\x1b[C", kRight},
      {"\x1bOC", kRight},  {"\x1b[D", kLeft},   {"\x1bOD", kLeft},   {"\x1b[H", kHome},   {"\x1bOH", kHome},
      {"\x1b[1~", kHome},  {"\x1b[7~", kHome},  {"\x1b[F", kEnd},    {"\x1bOF", kEnd},    {"\x1b[4~", kEnd},
      {"\x1b[8~", kEnd},   {"\x1b[5~", kPgUp},  {"\x1b[6~", kPgDn},  {"\x1b[2~", kIns},   {"\x1b[3~", kDel},
      {"\x1bOP", kF1},     {"\x1bOQ", kF2},     {"\x1bOR", kF3},     {"\x1bOS", kF4},     {"\x1b[11~", kF1},
      {"\x1b[12~", kF2},   {"\x1b[13~", kF3},   {"\x1b[14~", kF4},   {"\x1b[15~", kF5},   {"\x1b[17~", kF6},
      {"\x1b[18~", kF7},   {"\x1b[19~", kF8},   {"\x1b[20~", kF9},   {"\x1b[21~", kF10},  {"\x1b[[A", kF1},
      {"\x1b[[B", kF2},    {"\x1b[[C", kF3},    {"\x1b[[D", kF4},    {"\x1b[[E", kF5},    {"\x1b[1A", kUp},
      {"\x1bOM", kEnterKey}, {"\x1bOq", 0x0231},  // keypad 1 in application mode
  };
  for (const Case& c : cases) EXPECT_EQ(Keystrokes(Decode({c.bytes})), std::vector<uint16_t>{c.key}) << c.bytes + 1;
}

// What is not understood goes whole, and the key typed after it still counts.
TEST(KeyDecoder, DropsWhatItDoesNotKnow) {
  const char* dropped[] = {
      "\x1bx",            // Alt+x
      "\x1b\xc3\xa9",     // Alt+e acute
      "\x1b\x1b[A",       // Alt+Up
      "\x1b[1;5A",        // Ctrl+Up
      "\x1b[1;2P",        // Shift+F1
      "\x1b[15;2~",       // Shift+F5
      "\x1b[23$",         // rxvt Shift+F11
      "\x1b[E",           // keypad 5
      "\x1bOE", "\x1b[G",
      "\x1b[M !!",        // X10 mouse report
      "\x1b[<0;12;7M",    // SGR mouse report
      "\x1b[200~",        // paste brackets
      "\x1b[201~",
      "\x1b[I", "\x1b[O",  // focus in and out
      "\x1b[12;40R",      // cursor position report
      "\x1b]11;rgb:0000/0000/0000\x07",   // colour reply
      "\x1bP1$r0m\x1b\\",                // status string reply
      "\x1b[99~", "\x1b[Z",
  };
  for (const char* bytes : dropped) {
    EXPECT_EQ(Keystrokes(Decode({bytes})), std::vector<uint16_t>{}) << bytes + 1;
    EXPECT_EQ(Keystrokes(Decode({std::string(bytes) + "y"})), std::vector<uint16_t>{0x1579}) << bytes + 1;
  }
}

TEST(KeyDecoder, OnlyALoneEscIsEsc) {
  EXPECT_EQ(Keystrokes(Decode({"\x1b"})), std::vector<uint16_t>{kEscKey});
  // A sequence cut between two reads is still one key.
  EXPECT_EQ(Keystrokes(Decode({"\x1b", "[", "5", "~"})), std::vector<uint16_t>{kPgUp});
  EXPECT_EQ(Keystrokes(Decode({"\x1b[1", "5~\x1bO", "B"})), (std::vector<uint16_t>{kF5, kDown}));
  // Keys typed fast come in one read.
  EXPECT_EQ(Keystrokes(Decode({"\x1b[B\x1b[B\x1b[6~q"})), (std::vector<uint16_t>{kDown, kDown, kPgDn, 0x1071}));
  // A sequence that never ends is not Esc either.
  EXPECT_EQ(Keystrokes(Decode({"\x1b[1;"})), std::vector<uint16_t>{});
  // Bytes that break a sequence off start afresh.
  EXPECT_EQ(Keystrokes(Decode({"\x1b[1\r"})), std::vector<uint16_t>{kEnterKey});
}

TEST(KeyDecoder, HoldsBackOnlyWhatMayStillGrow) {
  hosts::KeyDecoder decoder;
  std::vector<hosts::KeyEvent> events;
  decoder.Feed("a\x1b", events);
  EXPECT_TRUE(decoder.Holding());
  EXPECT_EQ(Keystrokes(events), std::vector<uint16_t>{0x1E61});
  decoder.Feed("[A", events);
  EXPECT_FALSE(decoder.Holding());
  decoder.Feed("\xe2\x96", events);  // two bytes of three of a shade character
  EXPECT_TRUE(decoder.Holding());
  decoder.Feed("\x91", events);
  EXPECT_FALSE(decoder.Holding());
  EXPECT_EQ(Keystrokes(events), (std::vector<uint16_t>{0x1E61, kUp, 0x00B0}));
  decoder.Feed(std::string(100, '\x1b').insert(1, "]"), events);  // a reply that runs on
  EXPECT_FALSE(decoder.Holding());
}

TEST(KeyDecoder, CtrlCAndCtrlZAreNoKeystrokes) {
  const std::vector<hosts::KeyEvent> events = Decode({"\x03\x1a"});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::Break);
  EXPECT_EQ(events[1].kind, Kind::Suspend);
}

}  // namespace
