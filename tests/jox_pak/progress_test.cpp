// The progress bar: on a terminal, once the work has taken a while, wiped
// when the work ends; never when standard error is no terminal or with -q.
#include <gtest/gtest.h>

#include <cstdio>

#include "jox_pak/console.h"

namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

struct Bar {
  std::FILE* file = std::tmpfile();
  Time now{};
  ~Bar() { std::fclose(file); }
  std::string Written() {
    std::fflush(file);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

std::string WorkOn(Bar& bar, jox_pak::Verbosity verbosity, bool terminal) {
  jox_pak::Console console(verbosity, terminal, false, bar.file, [&] { return bar.now; });
  console.StartProgress(100u << 20);
  console.Advance(10u << 20);  // at once: nothing yet
  bar.now += milliseconds(500);
  console.Advance(40u << 20);
  bar.now += milliseconds(50);  // too soon to draw again
  console.Advance(10u << 20);
  bar.now += milliseconds(100);
  console.Advance(40u << 20);
  console.EndProgress();
  return bar.Written();
}

TEST(Progress, ShowsOnATerminalAfterAWhileAndIsWipedAtTheEnd) {
  Bar bar;
  EXPECT_EQ(WorkOn(bar, jox_pak::Verbosity::Normal, true),
            "\r[####################....................]  50%  50 of 100 MB"
            "\r[########################################] 100%  100 of 100 MB"
            "\r\033[K");
}

TEST(Progress, NothingWhenNotATerminalOrQuietOrVerbose) {
  for (const auto& [verbosity, terminal] : {std::pair{jox_pak::Verbosity::Normal, false},
                                            std::pair{jox_pak::Verbosity::Quiet, true},
                                            std::pair{jox_pak::Verbosity::Verbose, true}}) {
    Bar bar;
    EXPECT_EQ(WorkOn(bar, verbosity, terminal), "");
  }
}

}  // namespace
