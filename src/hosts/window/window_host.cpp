#include "hosts/window/window_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "hosts/real_time_host.h"
#include "hosts/sdl_library.h"
#include "hosts/window/vga_monitor.h"
#include "hosts/window/window_keys.h"

namespace hosts {
namespace {

constexpr int kLargestStartScale = 3;
constexpr int kWindowFrame = 64;  // room left for the desktop's title bar and panels

std::runtime_error SdlFailure(const std::string& what) { return std::runtime_error(what + ": " + Sdl().SDL_GetError()); }

// SDL falls back to drivers that draw into memory when it finds no desktop;
// a window there would wait for keys that cannot come. Only a driver the
// user names in SDL_VIDEODRIVER is taken whatever it is.
void RefuseDriversThatShowNothing() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named != nullptr && *named != '\0') return;
  const char* driver = Sdl().SDL_GetCurrentVideoDriver();
  const std::string name = driver == nullptr ? "" : driver;
  if (name != "offscreen" && name != "dummy") return;
  Sdl().SDL_Quit();
  throw std::runtime_error("cannot open a window: no desktop answers (DISPLAY and WAYLAND_DISPLAY name none); SDL "
                           "offers only its '" + name + "' video driver, which shows nothing (name it in "
                           "SDL_VIDEODRIVER to use it all the same)");
}

// The window, its renderer and the texture that holds the monitor's picture.
class MonitorWindow {
 public:
  // Throws std::runtime_error when SDL cannot make one of them.
  MonitorWindow() {
    const int scale = StartScale();
    window_ = Sdl().SDL_CreateWindow("JOX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kMonitorWidth * scale,
                               kMonitorHeight * scale,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) throw SdlFailure("cannot open the window");
    Sdl().SDL_SetWindowMinimumSize(window_, kMonitorWidth / 4, kMonitorHeight / 4);
    renderer_ = Sdl().SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
      Destroy();
      throw SdlFailure("cannot draw in the window");
    }
    texture_ = Sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kMonitorWidth,
                                 kMonitorHeight);
    if (texture_ == nullptr) {
      Destroy();
      throw SdlFailure("cannot draw in the window");
    }
    // Shown only now: a renderer may have to make the window anew for its
    // kind of drawing, and the desktop should only ever see the final one.
    Sdl().SDL_ShowWindow(window_);
  }
  ~MonitorWindow() { Destroy(); }
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;

  void Show(const MonitorImage& image) {
    Sdl().SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), kMonitorWidth * static_cast<int>(sizeof(uint32_t)));
    Present();
  }

  // Draws the picture again into the window as it is sized now.
  void Present() {
    int width = 0, height = 0;
    Sdl().SDL_GetRendererOutputSize(renderer_, &width, &height);
    const MonitorPlace place = FitMonitor(width, height);
    // Whole multiples keep every pixel sharp; a window smaller than the
    // monitor blends pixels rather than dropping lines.
    Sdl().SDL_SetTextureScaleMode(texture_, place.width % kMonitorWidth == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    Sdl().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl().SDL_RenderClear(renderer_);
    Sdl().SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    Sdl().SDL_RenderPresent(renderer_);
  }

 private:
  // The largest whole multiple of the monitor that fits on the desktop.
  static int StartScale() {
    SDL_Rect usable{};
    if (Sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int scale = std::min(usable.w / kMonitorWidth, (usable.h - kWindowFrame) / kMonitorHeight);
    return std::clamp(scale, 1, kLargestStartScale);
  }

  void Destroy() {
    if (texture_ != nullptr) Sdl().SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) Sdl().SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) Sdl().SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// Signals that the CPU thread leaves to the host's threads: SDL turns
// SIGINT and SIGTERM into a quit, which ends the program as Ctrl-Break.
sigset_t HostSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

class WindowHost final : public RealTimeHost {
 public:
  WindowHost() : RealTimeHost(HostSignals()) {
    std::string problem;
    if (LoadSdl(problem) == nullptr) throw std::runtime_error("cannot open a window: " + problem);
    if (Sdl().SDL_Init(SDL_INIT_VIDEO) != 0) throw SdlFailure("cannot open a window");
    RefuseDriversThatShowNothing();
    wakeEvent_ = Sdl().SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<uint32_t>(-1)) {
      Sdl().SDL_Quit();
      throw SdlFailure("cannot open a window");
    }
    audio_ = SdlAudio::OpenOrSaySo();
  }
  ~WindowHost() override {
    audio_.reset();
    window_.reset();
    Sdl().SDL_Quit();
  }

 private:
  // Any thread: makes the host thread's event wait return (one wake event
  // waits in SDL's queue at a time).
  void Wake() override {
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    if (Sdl().SDL_PushEvent(&event) != 1) wakePending_ = false;
  }

  void AwaitEvents(machine::Machine& m) override {
    SDL_Event event;
    if (Sdl().SDL_WaitEventTimeout(&event, WaitMs())) {
      do Handle(m, event);
      while (Sdl().SDL_PollEvent(&event));
    }
  }

  void Update(machine::Machine&, std::optional<machine::Frame> frame) override {
    if (frame)
      Show(std::move(*frame));
    else if (blinks_ && BlinkPhaseAt(HostNs()).cursorOn != shownPhase_.cursorOn)
      Draw();
  }

  void GiveScreenBack() override { window_.reset(); }

  void Handle(machine::Machine& m, const SDL_Event& event) {
    if (event.type == wakeEvent_) {
      wakePending_ = false;
      return;
    }
    switch (event.type) {
      case SDL_KEYDOWN: {
        const WindowKey key = DecodeWindowKey(event.key.keysym.scancode, event.key.keysym.mod);
        if (key.kind == WindowKey::Kind::Keystroke) Runner().Keys().Press(m.Keys(), key.keystroke);
        if (key.kind == WindowKey::Kind::Break) m.Keys().PressCtrlBreak();
        break;
      }
      case SDL_QUIT:
        // The window was closed (or SIGINT/SIGTERM came): Ctrl-Break lets the
        // program end at its next check, its files closed.
        m.Keys().PressCtrlBreak();
        break;
      case SDL_WINDOWEVENT:
        if (window_ && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
          window_->Present();
        break;
      default:
        break;
    }
  }

  void Show(machine::Frame frame) {
    if (!frame.modeSet) return;
    if (!window_) window_ = std::make_unique<MonitorWindow>();
    blinks_ = FrameBlinks(frame);
    last_ = std::move(frame);
    Draw();
  }

  void Draw() {
    shownPhase_ = BlinkPhaseAt(HostNs());
    window_->Show(RenderMonitor(last_, shownPhase_));
  }

  // How long the event wait may last: until the cursor's next blink when
  // something on the screen blinks, else until an event comes.
  int WaitMs() const {
    if (!blinks_) return -1;
    const uint64_t now = HostNs();
    return static_cast<int>((NextBlinkChange(now) - now + 999'999) / 1'000'000);
  }

  uint64_t HostNs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
  }

  uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  std::unique_ptr<MonitorWindow> window_;
  machine::Frame last_;
  bool blinks_ = false;
  BlinkPhase shownPhase_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Host> MakeWindowHost() { return std::make_unique<WindowHost>(); }

}  // namespace hosts
