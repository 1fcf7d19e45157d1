// The real program in a desktop window: a private Xvfb, the binary started
// with JOX_HOST=window, keys typed with xdotool, and the window's pixels
// compared with the same screens of a headless run drawn as a VGA monitor.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "hosts/window/vga_monitor.h"
#include "program/run_jox.h"
#include "snapshot_frames.h"
#include "support/demo_directory.h"
#include "support/files.h"
#include "x_display.h"

namespace {

namespace fs = std::filesystem;
using jox_test::Screenshot;

// How long a wait for the program goes on: a loaded machine running the
// sanitizer build can be that slow.
constexpr auto kPatience = std::chrono::seconds(30);

// The program started in a window on `display` (none: DISPLAY unset), in
// `dir`, its standard output and error kept in out.txt and err.txt there.
// SDL's video driver is `videoDriver` (none: SDL_VIDEODRIVER unset, SDL
// picks one as on a user's machine).
class WindowedJox {
 public:
  WindowedJox(const fs::path& dir, const std::optional<std::string>& display, const std::string& pack,
              const std::optional<std::string>& videoDriver = "x11")
      : dir_(dir) {
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
      if (chdir(dir.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_RDONLY);
      const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(out, 1);
      dup2(err, 2);
      setenv("JOX_HOST", "window", 1);
      if (display) setenv("DISPLAY", display->c_str(), 1);
      else unsetenv("DISPLAY");
      if (videoDriver) setenv("SDL_VIDEODRIVER", videoDriver->c_str(), 1);
      else unsetenv("SDL_VIDEODRIVER");
      unsetenv("WAYLAND_DISPLAY");
      // SDL's disk driver plays into a file, on any machine. Its own pace
      // (11 ms per 512-sample buffer) runs 5% ahead of the clock; 12 ms
      // runs just behind it, nearer a sound card.
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", "audio.raw", 1);
      setenv("SDL_DISKAUDIODELAY", "12", 1);
      // SDL's desktop libraries keep allocations until the process ends, in
      // modules SDL has unloaded by then, so a sanitizer build cannot tell
      // them from ours; memory errors are still caught.
      setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
      execl(JOX_BINARY, "jox", pack.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowedJox() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit code, or -1 when it has not ended within kPatience.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  std::string Out() const { return jox_test::ReadFileBytes(dir_ / "out.txt"); }
  void Signal(int signal) const { kill(pid_, signal); }
  // What the window played: 8-bit unsigned mono at 44100 Hz.
  std::string Audio() const { return jox_test::ReadFileBytes(dir_ / "audio.raw"); }
  std::string Err() const { return jox_test::ReadFileBytes(dir_ / "err.txt"); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// What a correct window shows for one screen: the monitor's picture at any
// of the blink phases, scaled by FitMonitor, black around it.
class ExpectedScreen {
 public:
  explicit ExpectedScreen(const machine::Frame& frame) {
    for (bool cursor : {true, false})
      for (bool characters : {true, false}) images_.push_back(hosts::RenderMonitor(frame, {cursor, characters}));
  }

  // Whether the screenshot shows the screen with the cursor's blink on.
  bool CursorOnIn(const Screenshot& shot) const { return DifferenceFrom(images_[0], shot).empty(); }
  bool CursorOffIn(const Screenshot& shot) const { return DifferenceFrom(images_[2], shot).empty(); }

  // Empty when the screenshot matches; else where it first differs.
  std::string Difference(const Screenshot& shot) const {
    if (shot.pixels.empty()) return "no screenshot";
    std::string first;
    for (const hosts::MonitorImage& image : images_) {
      first = DifferenceFrom(image, shot);
      if (first.empty()) return first;
    }
    return first;
  }

 private:
  static std::string DifferenceFrom(const hosts::MonitorImage& image, const Screenshot& shot) {
    const hosts::MonitorPlace place = hosts::FitMonitor(shot.width, shot.height);
    size_t differing = 0;
    std::ostringstream first;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
        const uint32_t expected =
            inside ? image.At((x - place.x) * hosts::kMonitorWidth / place.width,
                              (y - place.y) * hosts::kMonitorHeight / place.height)
                   : 0;
        if (shot.At(x, y) == expected) continue;
        if (differing++ == 0)
          first << "pixel " << x << "," << y << " of " << shot.width << "x" << shot.height << " is " << std::hex
                << shot.At(x, y) << ", expected " << expected << std::dec;
      }
    if (differing == 0) return {};
    first << " (" << differing << " pixels differ)";
    return first.str();
  }

  std::vector<hosts::MonitorImage> images_;
};

// Polls the window until it shows `expected`; the last difference after
// kPatience, or empty.
std::string WaitForScreen(const jox_test::XClient& x, Window w, const ExpectedScreen& expected) {
  std::string difference;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    difference = expected.Difference(x.Take(w));
    if (difference.empty()) return difference;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return difference;
}

class WindowHost : public testing::Test {
 protected:
  void SetUp() override {
    if (!jox_test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    scratch_ = std::make_unique<jox_test::ScratchDirectory>("jox-window");
    dir_ = scratch_->Path();
    const fs::path demo = jox_test::DemoFile("demo.pak");
    ASSERT_TRUE(fs::exists(demo));
    for (const char* sub : {"window", "headless"}) {
      fs::create_directories(dir_ / sub);
      fs::copy_file(demo, dir_ / sub / "test.pak");
    }
    pack_ = jox_test::ReadFileBytes(demo);
    server_ = std::make_unique<jox_test::Xvfb>(1600, 1200);
    ASSERT_FALSE(server_->Name().empty()) << "Xvfb did not start";
    x_ = std::make_unique<jox_test::XClient>(server_->Name());
    ASSERT_TRUE(x_->Connected());
  }
  void TearDown() override {
    x_.reset();
    server_.reset();
    scratch_.reset();
  }

  // The headless program's screens for `keys`, as the window must show them.
  std::vector<jox_test::SnapshotFrame> HeadlessScreens(const std::string& keys, const std::string& extra = "") const {
    RunJoxBinary((dir_ / "headless").string(), "test.pak", keys, extra);
    return jox_test::ReadSnapshotFrames((dir_ / "headless" / "screen.txt").string(), jox_test::ProgramFont(JOX_BINARY));
  }

  // Waits for each screen in turn, typing the keys before it.
  void Follow(const Window w, const std::vector<std::pair<std::string, machine::Frame>>& steps) const {
    for (const auto& [keys, frame] : steps) {
      if (!keys.empty()) Type(keys);
      EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(frame)), "") << "after '" << keys << "'";
    }
  }

  void Type(const std::string& keys) const {
    const std::string command = "DISPLAY=" + server_->Name() + " xdotool key " + keys;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::unique_ptr<jox_test::ScratchDirectory> scratch_;
  fs::path dir_;
  std::string pack_;
  std::unique_ptr<jox_test::Xvfb> server_;
  std::unique_ptr<jox_test::XClient> x_;
};

}  // namespace

TEST_F(WindowHost, ShowsTheHeadlessScreensPixelForPixelAndTakesKeys) {
  const std::vector<jox_test::SnapshotFrame> screens = HeadlessScreens("Down Down Down Esc");
  ASSERT_EQ(screens.size(), 5u);  // one per key and the end

  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Focus(w);
  // The largest whole multiple that fits the 1600x1200 desktop.
  int width = 0, height = 0;
  x_->Size(w, width, height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 800);
  EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(screens[0].frame)), "") << "the main screen";

  // The grey cursor key, the keypad's with NumLock off, and with it on.
  Type("Down");
  EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(screens[1].frame)), "") << "after Down";
  Type("KP_Down");
  EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(screens[2].frame)), "") << "after keypad Down";
  Type("Num_Lock KP_2 Num_Lock");
  EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(screens[3].frame)), "") << "after keypad 2";

  // A window of another size shows the screen at the whole step that fits.
  ASSERT_EQ(std::system(("DISPLAY=" + server_->Name() + " xdotool windowsize " + std::to_string(w) + " 1000 700").c_str()), 0);
  EXPECT_EQ(WaitForScreen(*x_, w, ExpectedScreen(screens[3].frame)), "") << "at 1000x700";

  Type("Escape");
  EXPECT_EQ(jox.Wait(), 0) << jox.Err();
  EXPECT_EQ(x_->Find("JOX"), 0u);
  // The start-up report went to standard output, before the window.
  const std::string out = jox.Out();
  EXPECT_EQ(out.rfind("J∙O∙X v1.1 ─", 0), 0u) << out;
  EXPECT_NE(out.find(" ■ Reading/Init Pack\n"), std::string::npos) << out;
  EXPECT_EQ(jox_test::ReadFileBytes(dir_ / "window" / "test.pak"), pack_);
}

namespace {

// Runs of sound in 8-bit audio: samples off the silent level 80h, apart by
// at most `gap` silent samples.
std::vector<std::string> Sounds(const std::string& audio, size_t gap) {
  std::vector<std::string> sounds;
  size_t start = 0, last = 0;
  bool in = false;
  for (size_t i = 0; i < audio.size(); ++i) {
    if (static_cast<uint8_t>(audio[i]) == 0x80) continue;
    if (in && i - last > gap) {
      sounds.push_back(audio.substr(start, last + 1 - start));
      in = false;
    }
    if (!in) start = i;
    in = true;
    last = i;
  }
  if (in) sounds.push_back(audio.substr(start, last + 1 - start));
  return sounds;
}

// Whether `sound` is the toolkit's beep: at least 15 ms of a 300 Hz square
// wave (whole half periods of 73.5 samples; the first starts wherever the
// tone began).
bool IsBeep(const std::string& sound) {
  if (sound.size() < 44100 * 15 / 1000 - 1 || sound.size() > 44100 * 60 / 1000) return false;
  size_t run = 0, halves = 0;
  for (size_t i = 1; i < sound.size(); ++i) {
    if (sound[i] == sound[i - 1]) {
      ++run;
      continue;
    }
    if (halves++ > 0 && (run + 1 < 73 || run + 1 > 74)) return false;
    run = 0;
  }
  return halves >= 8;
}

// Whether sample i of `heard` is sample j of `wanted` or one beside it:
// real time starts a sound between two output samples.
bool NearSample(const std::string& heard, size_t i, const std::string& wanted, size_t j) {
  return j < wanted.size() && wanted.substr(j == 0 ? 0 : j - 1, j == 0 ? 2 : 3).find(heard[i]) != std::string::npos;
}

// How many samples of `heard` from i on are those of `wanted` from j on, up
// to `most`.
size_t Agreeing(const std::string& heard, size_t i, const std::string& wanted, size_t j, size_t most) {
  size_t n = 0;
  while (n < most && i + n < heard.size() && NearSample(heard, i + n, wanted, j + n)) ++n;
  return n;
}

// Where in `wanted`, from `from` on, sample i of `heard` and those after it
// agree longest (a tone agrees in part a period away); wanted.size() when
// nowhere.
size_t Landing(const std::string& heard, size_t i, const std::string& wanted, size_t from) {
  constexpr size_t kMost = 4096;
  size_t best = wanted.size(), longest = 0;
  for (size_t j = from; j < wanted.size() && longest < kMost; ++j)
    if (const size_t n = Agreeing(heard, i, wanted, j, kMost); n > longest) {
      best = j;
      longest = n;
    }
  return longest >= std::min<size_t>(64, heard.size() - i) ? best : wanted.size();
}

// Empty when `heard` is `wanted` as the window's device plays it: every
// sample in its place, but for jumps forward. SDL's disk driver runs a
// little behind the clock (more so on a busy machine), and a device that
// falls 200 ms behind catches up by a jump: inside the sound it skips more
// than 200 ms; from the silence before it or into the one after, it cuts
// the sound's start or end by any amount. Most of the sound is heard.
std::string PlayedAsWritten(const std::string& heard, const std::string& wanted) {
  constexpr size_t kJump = 44100 / 5;
  if (heard.size() * 2 < wanted.size())
    return std::to_string(heard.size()) + " of " + std::to_string(wanted.size()) + " samples heard";
  size_t j = Landing(heard, 0, wanted, 0);
  for (size_t i = 0; i < heard.size(); ++i, ++j) {
    if (NearSample(heard, i, wanted, j)) continue;
    const size_t landed = Landing(heard, i, wanted, j + kJump);
    if (landed >= wanted.size())
      return "sample " + std::to_string(i) + " of " + std::to_string(heard.size()) + " heard is not sample " +
             std::to_string(j) + " of " + std::to_string(wanted.size()) + " written, nor 200 ms or more past it";
    j = landed;
  }
  return "";
}

}  // namespace

TEST_F(WindowHost, ShowsAPictureAndATextScreenAndSoundsTheirBeeps) {
  const std::string nineDown = "Down Down Down Down Down Down Down Down Down";
  const std::vector<jox_test::SnapshotFrame> screens = HeadlessScreens("Down F5 Space " + nineDown + " F5 +100 Space Esc");
  ASSERT_EQ(screens.size(), 16u);
  ASSERT_EQ(screens[2].frame.mode, 0x13);  // the picture, gfx/landscape.lmp
  ASSERT_EQ(screens[13].key, "Space");      // the text screen, screens/welcome.bin

  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Focus(w);
  Follow(w, {{"", screens[0].frame},
             {"Down", screens[1].frame},
             {"F5", screens[2].frame},
             {"space", screens[3].frame},
             {nineDown, screens[12].frame},
             {"F5", screens[13].frame},
             {"space", screens[14].frame}});
  Type("Escape");
  EXPECT_EQ(jox.Wait(), 0) << jox.Err();

  // Each viewer beeps: 300 Hz from the PC speaker, 147 samples a period,
  // for at least 15 ms. The disk driver is a real-time device like any: on
  // a machine too busy to keep its pace the output skips to catch up, so
  // one whole beep out of the two is enough.
  const std::vector<std::string> sounds = Sounds(jox.Audio(), 100);
  EXPECT_LE(sounds.size(), 2u);
  EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), IsBeep)) << jox.Audio().size() << " bytes of audio";
}

TEST_F(WindowHost, PlaysAWavAsTheHeadlessRunWritesIt) {
  std::string downs;
  for (int i = 0; i < 11; ++i) downs += " Down";
  // sound/misc/chime.wav, entry 16; the headless run writes what it played.
  const std::vector<jox_test::SnapshotFrame> screens = HeadlessScreens(downs + " F5 +3000 Esc", "JOX_AUDIO_OUT=played.wav");
  ASSERT_EQ(screens.size(), 14u);
  const std::string played = jox_test::ReadFileBytes(dir_ / "headless" / "played.wav");
  ASSERT_GT(played.size(), 44u);
  const std::vector<std::string> expected = Sounds(played.substr(44), 100);
  ASSERT_EQ(expected.size(), 1u);

  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Focus(w);
  Follow(w, {{"", screens[0].frame}, {downs, screens[11].frame}});
  Type("F5");
  // The sound plays in the background; it is over once silence follows it.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::vector<std::string> sounds;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string audio = jox.Audio();
    sounds = Sounds(audio, 100);
    if (!sounds.empty() && audio.size() - audio.rfind(sounds.back()) > sounds.back().size() + 4410)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Type("Escape");
  EXPECT_EQ(jox.Wait(), 0) << jox.Err();

  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(PlayedAsWritten(sounds[0], expected[0]), "");
}

TEST_F(WindowHost, BlinksTheCursorOfAPromptInItsShape) {
  // F4 asks for a file name with the text-entry cursor; Enter with none.
  const std::vector<jox_test::SnapshotFrame> screens = HeadlessScreens("F4 +100 Enter +100 Space +100 Esc");
  ASSERT_EQ(screens.size(), 5u);
  ASSERT_EQ(screens[1].frame.cursorStart, 0x05);

  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Focus(w);
  Follow(w, {{"", screens[0].frame}, {"F4", screens[1].frame}});
  const ExpectedScreen prompt(screens[1].frame);
  bool on = false, off = false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!(on && off) && std::chrono::steady_clock::now() < deadline) {
    const Screenshot shot = x_->Take(w);
    on = on || prompt.CursorOnIn(shot);
    off = off || prompt.CursorOffIn(shot);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(on) << "the cursor never showed";
  EXPECT_TRUE(off) << "the cursor never blinked off";
  Follow(w, {{"Return", screens[2].frame}, {"space", screens[3].frame}});
  Type("Escape");
  EXPECT_EQ(jox.Wait(), 0) << jox.Err();
}

TEST_F(WindowHost, ClosingTheWindowEndsAsCtrlBreakAndLeavesThePackWhole) {
  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Close(w);
  EXPECT_EQ(jox.Wait(), 255) << jox.Err();
  const std::string out = jox.Out();
  EXPECT_EQ(out.substr(out.size() - 3), "^C\n") << out;
  EXPECT_EQ(jox_test::ReadFileBytes(dir_ / "window" / "test.pak"), pack_);
}

TEST_F(WindowHost, CtrlCIsCtrlBreak) {
  WindowedJox jox(dir_ / "window", server_->Name(), "test.pak");
  const Window w = x_->WaitFor("JOX");
  ASSERT_NE(w, 0u) << jox.Err();
  x_->Focus(w);
  Type("ctrl+c");
  EXPECT_EQ(jox.Wait(), 255) << jox.Err();
  EXPECT_EQ(jox_test::ReadFileBytes(dir_ / "window" / "test.pak"), pack_);
}

TEST_F(WindowHost, WithoutADesktopSaysSoAndTouchesNothing) {
  // As a user starts it: SDL picks its video driver itself.
  for (const std::optional<std::string>& display : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>(":999")}) {
    SCOPED_TRACE(display.value_or("(unset)"));
    for (const std::optional<std::string>& driver : {std::optional<std::string>(), std::optional<std::string>("x11")}) {
      SCOPED_TRACE(driver.value_or("(SDL_VIDEODRIVER unset)"));
      WindowedJox jox(dir_ / "window", display, "test.pak", driver);
      EXPECT_EQ(jox.Wait(), 64);
      EXPECT_EQ(jox.Out(), "");
      EXPECT_NE(jox.Err().find("jox: cannot open a window"), std::string::npos) << jox.Err();
      EXPECT_EQ(jox_test::ReadFileBytes(dir_ / "window" / "test.pak"), pack_);
    }
  }
}

TEST_F(WindowHost, AVideoDriverTheUserNamesIsTakenEvenIfItShowsNothing) {
  WindowedJox jox(dir_ / "window", std::nullopt, "test.pak", "offscreen");
  // It starts and waits for keys that only a signal can replace.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (jox.Out().find("Sound Blaster") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(jox.Out().find("Sound Blaster"), std::string::npos) << jox.Err();
  jox.Signal(SIGTERM);
  EXPECT_EQ(jox.Wait(), 255) << jox.Err();
}
