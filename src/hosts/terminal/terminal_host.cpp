#include "hosts/terminal/terminal_host.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>

#include "hosts/environment.h"
#include "hosts/real_time_host.h"
#include "hosts/terminal/terminal_draw.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_screen.h"
#include "hosts/terminal/terminal_signals.h"
#include "hosts/terminal/terminal_wake.h"

namespace hosts {
namespace {

// Curses draws characters beyond ASCII only in a UTF-8 locale; the console
// text is UTF-8 as well. Set before the CPU thread exists (setlocale is not
// thread-safe).
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalHost final : public RealTimeHost {
 public:
  explicit TerminalHost(std::unique_ptr<SdlAudio> audio) : RealTimeHost(HostSignals()) { audio_ = std::move(audio); }

 private:
  void Wake() override { wake_.Wake(); }

  void BeforeRun() override {
    UseUtf8Locale();
    signals_.Catch(wake_.SignalEnd());
  }
  void AfterRun() override { signals_.Release(); }

  void AwaitEvents(machine::Machine& m) override {
    readable_ = wake_.Wait(ReadsInput() ? STDIN_FILENO : -1, caught_, EscapeWaitMs());
    for (int number : caught_) HandleSignal(m, number);
    caught_.clear();
  }

  void Update(machine::Machine& m, std::optional<machine::Frame> frame) override {
    if (frame) Show(std::move(*frame));
    if (readable_ && ReadsInput()) ReadInput(m);
    ExpireEscape(m);
  }

  void GiveScreenBack() override { screen_.Leave(); }

  // Keys are read full screen only, until the input ends.
  bool ReadsInput() const { return screen_.Active() && !inputEnded_; }

  // How long an Esc may wait for the rest of its sequence; -1: none waits.
  int EscapeWaitMs() const {
    if (!decoder_.Holding()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
  }

  void HandleSignal(machine::Machine& m, int number) {
    switch (ActionOf(number)) {
      case SignalAction::Break:
        m.Keys().PressCtrlBreak();
        break;
      case SignalAction::Resize:
        Resize();
        break;
      case SignalAction::Suspend:
        Suspend();
        break;
      case SignalAction::Resume:
        Resume();
        break;
      case SignalAction::End: {
        // Give the terminal back, then end at once: the program cannot be
        // asked to stop in the middle of what it does.
        screen_.Leave();
        PrintConsoleText(Runner().Collect().echo);
        _exit(128 + number);
      }
    }
  }

  // Ctrl-Z or SIGTSTP: the shell's screen back, stop, and full screen again
  // once continued.
  void Suspend() {
    if (!signals_.CanStop()) return;
    screen_.Suspend();
    std::fflush(stdout);
    signals_.StopHere();
    Resume();
  }

  void Resume() {
    if (!screen_.Active()) return;
    screen_.Resume();
    shown_ = CellGrid();
    Draw();
  }

  void Resize() {
    winsize size {};
    if (!screen_.Active() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
    screen_.Resize(size.ws_col, size.ws_row);
    shown_ = CellGrid();
    Draw();
  }

  void Show(machine::Frame frame) {
    if (!frame.modeSet) return;
    if (!screen_.Active()) {
      screen_.Enter(ChooseTerminalType(Env("TERM"), Env("COLORTERM")), stdout, stdin);
      shown_ = CellGrid();
    }
    last_ = std::move(frame);
    Draw();
  }

  void Draw() {
    if (last_) DrawFrame(screen_, shown_, *last_);
  }

  // One read of what the terminal sent. Its end (EOF, or EIO once the
  // terminal is gone) ends the program as Ctrl-Break does.
  void ReadInput(machine::Machine& m) {
    char bytes[4096];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      inputEnded_ = true;
      m.Keys().PressCtrlBreak();
      return;
    }
    std::vector<KeyEvent> events;
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
    if (decoder_.Holding())
      escapeDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(KeyDecoder::kWaitMs);
    Deliver(m, events);
  }

  void ExpireEscape(machine::Machine& m) {
    if (!decoder_.Holding() || std::chrono::steady_clock::now() < escapeDeadline_) return;
    std::vector<KeyEvent> events;
    decoder_.Expire(events);
    Deliver(m, events);
  }

  void Deliver(machine::Machine& m, const std::vector<KeyEvent>& events) {
    for (const KeyEvent& event : events) {
      switch (event.kind) {
        case KeyEvent::Kind::Keystroke:
          Runner().Keys().Press(m.Keys(), event.keystroke);
          break;
        case KeyEvent::Kind::Break:
          m.Keys().PressCtrlBreak();
          break;
        case KeyEvent::Kind::Suspend:
          Suspend();
          break;
        case KeyEvent::Kind::None:
          break;
      }
    }
  }

  WakePipe wake_;
  SignalRoute signals_;
  std::vector<int> caught_;
  bool readable_ = false;
  CursesScreen screen_;
  CellGrid shown_;
  std::optional<machine::Frame> last_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point escapeDeadline_;
  bool inputEnded_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeTerminalHost() {
  CheckTerminalType(ChooseTerminalType(Env("TERM"), Env("COLORTERM")));
  return std::make_unique<TerminalHost>(SdlAudio::OpenOrSaySo());
}

}  // namespace hosts
