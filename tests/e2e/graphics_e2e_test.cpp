// Graphics in a real terminal: the title picture, a picture entry, the text
// screen given back exactly, and the fade of the start-up text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/demo_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kHalfBlock = "\u2580";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Rows of the pane that hold the picture, and the widest run of half blocks.
void PictureExtent(const std::string& screen, int& rows, int& columns) {
  rows = 0;
  columns = 0;
  for (const std::string& line : Lines(screen)) {
    const int n = static_cast<int>(Count(line, kHalfBlock));
    if (n > 0) ++rows;
    columns = std::max(columns, n);
  }
}

std::set<std::string> Colours(const std::string& coloured) {
  std::set<std::string> colours;
  static const std::regex sgr("\x1b\\[[0-9;]*m");
  for (auto it = std::sregex_iterator(coloured.begin(), coloured.end(), sgr); it != std::sregex_iterator(); ++it)
    colours.insert(it->str());
  return colours;
}

// The coloured pane once the program has stopped drawing: the same twice,
// 300 ms apart.
std::string Settled(const TmuxSession& tmux) {
  std::string last = tmux.ColouredScreen();
  tmux.WaitUntil([&](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string now = tmux.ColouredScreen();
    const bool still = now == last;
    last = now;
    return still;
  });
  return last;
}

const std::string kJox = std::string("TERM=tmux-256color COLORTERM=truecolor ") + JOX_BINARY;

}  // namespace

TEST(TerminalGraphics, TitleAndPictureAsPicturesAndTheTextScreenComesBackExactly) {
  const jox_test::DemoDirectory demo("jox-e2e-graphics", "test.pak", true);
  const fs::path dir = demo.Path();
  TmuxSession tmux(80, 25, dir);
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Type(kJox + " test.pak; echo EXIT=$?");

  // The title: 320x200 at the 4:3 of a monitor, two pixel rows per cell.
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return Count(s, kHalfBlock) > 1000; })) << tmux.Screen();
  // Past the fade in, however long a busy machine takes for it.
  int rows = 0, columns = 0;
  std::string title;
  tmux.WaitUntil([&](const std::string& screen) {
    PictureExtent(screen, rows, columns);
    title = tmux.ColouredScreen();
    return rows == 25 && columns == 66 && Colours(title).size() > 40;
  });
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(columns, 66);
  EXPECT_GT(Colours(title).size(), 40u);
  // The ripple moves.
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.ColouredScreen() != title; }));

  // The key that ends the title reaches the browser: Down moves to entry 6.
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) {
    return Lines(s).size() > 9 && Lines(s)[9].rfind(" \u00bb  6. ", 0) == 0;
  })) << tmux.Screen();
  ASSERT_NE(Lines(tmux.Screen())[9].find(".lmp"), std::string::npos) << Lines(tmux.Screen())[9];
  const std::string mainScreen = Settled(tmux);

  // F5 shows the picture; a key with no meaning to the browser leaves it,
  // and the text screen is back cell for cell, colours and all.
  tmux.Keys("F5");
  ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return Count(s, kHalfBlock) > 1000; })) << tmux.Screen();
  tmux.Keys("x");
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.ColouredScreen() == mainScreen; }))
      << tmux.ColouredScreen();

  tmux.Keys("Escape");
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
}

TEST(TerminalGraphics, StartUpTextFadesWithoutATitlePicture) {
  const jox_test::DemoDirectory demo("jox-e2e-fade", "test.pak");
  const fs::path dir = demo.Path();
  TmuxSession tmux(80, 25, dir);
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Command("" + kJox + " test.pak; echo EXIT=$?");
  // The report on the full screen in a grey between light grey and black.
  static const std::regex grey("\x1b\\[38;2;([0-9]+);\\1;\\1m");
  std::string seen;
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) {
    seen = tmux.ColouredScreen();
    if (seen.find("Result:") == std::string::npos || seen.find("ESC=Quit") != std::string::npos) return false;
    // tmux names a colour once where it starts, not again on every line.
    for (auto it = std::sregex_iterator(seen.begin(), seen.end(), grey); it != std::sregex_iterator(); ++it) {
      const int level = std::stoi((*it)[1]);
      if (level > 1 && level < 170) return true;
    }
    return false;
  })) << seen;
  ASSERT_TRUE(tmux.WaitFor("ESC=Quit")) << tmux.Screen();
  tmux.Keys("Escape");
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
}
