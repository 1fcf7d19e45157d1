#include "hosts/terminal_host.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>

#include "hosts/cpu_thread.h"
#include "hosts/sdl_audio.h"
#include "hosts/terminal_draw.h"
#include "hosts/terminal_keys.h"
#include "hosts/terminal_screen.h"
#include "hosts/terminal_signals.h"
#include "hosts/terminal_wake.h"

namespace hosts {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Curses draws characters beyond ASCII only in a UTF-8 locale; the console
// text is UTF-8 as well. Set before the CPU thread exists (setlocale is not
// thread-safe).
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(std::unique_ptr<SdlAudio> audio) : audio_(std::move(audio)) {}

  machine::TimeMode Time() const override { return machine::TimeMode::Real; }
  machine::Frontend& Front() override { return runner_; }
  bool PlaysAudio() const override { return audio_ != nullptr; }

  void Run(machine::Machine& m, const std::function<void()>& program) override {
    UseUtf8Locale();
    signals_.Catch(wake_.SignalEnd());
    if (audio_) audio_->Start(m);
    // The CPU thread starts with the host's signals blocked, so that they all
    // reach the host thread's pipe and never interrupt the program's calls.
    runner_.Start(program, HostSignals());
    try {
      HostLoop(m);
    } catch (const std::exception& e) {
      // The terminal cannot show the program: end it as Ctrl-Break would.
      screen_.Leave();
      runner_.EndAfterFailure(m, e);
    }
    runner_.Join();
    if (audio_) audio_->Stop();
    screen_.Leave();
    signals_.Release();
    std::fflush(stdout);
    runner_.RethrowFailure();
  }

 private:
  void HostLoop(machine::Machine& m) {
    std::vector<int> signals;
    for (;;) {
      const bool readable = wake_.Wait(ReadsInput() ? STDIN_FILENO : -1, signals, EscapeWaitMs());
      for (int number : signals) HandleSignal(m, number);
      signals.clear();
      Handover h = runner_.Collect();
      PrintConsoleText(h.echo);
      if (h.frame) Show(std::move(*h.frame));
      if (readable && ReadsInput()) ReadInput(m);
      ExpireEscape(m);
      runner_.Keys().MoveInto(m.Keys());
      if (h.programEnded) return;
    }
  }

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
        PrintConsoleText(runner_.Collect().echo);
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
          runner_.Keys().Press(m.Keys(), event.keystroke);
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

  std::unique_ptr<SdlAudio> audio_;
  WakePipe wake_;
  CpuThread runner_{[this] { wake_.Wake(); }};
  SignalRoute signals_;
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
