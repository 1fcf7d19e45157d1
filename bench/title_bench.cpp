// What the terminal host sustains for the title screen: the frames the
// program publishes while the title fades in, ripples and fades out (taken
// in virtual time from the real TitleScreen on the demo's jox.pcx), drawn
// as the host draws them into ncurses writing to a file. Reports frames per
// second the drawing can keep up with (the program publishes 70) and the
// bytes each frame sends, at 80x25 and 200x60 cells; then the same from the
// real program in a pty.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "file_terminal.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine.h"
#include "machine/program_end.h"
#include "platform/boot.h"
#include "pty_program.h"
#include "support/demo_directory.h"
#include "title/title_screen.h"
#include "toolkit/console.h"

namespace {

class Recorder : public machine::Frontend {
 public:
  explicit Recorder(machine::Frontend& next) : next_(next) {}
  void Present(const machine::Frame& frame) override { frames.push_back(frame); }
  void Echo(std::string_view) override {}
  uint64_t KeyWanted(machine::Machine& m, bool blocking) override { return next_.KeyWanted(m, blocking); }
  std::vector<machine::Frame> frames;

 private:
  machine::Frontend& next_;
};

enum class Part { FadeIn, Ripple, FadeOut };

// The title's frames: 64 of fade in, `rippleFrames` of ripple, 64 of fade out.
const std::vector<machine::Frame>& TitleFrames() {
  static const std::vector<machine::Frame> frames = [] {
    std::unique_ptr<hosts::Host> host = hosts::MakeHeadlessHost({"+3000 x", "", nullptr});
    machine::MachineConfig config;
    config.startDirectory = std::filesystem::path(JOX_BUILD_DIR) / "demo";
    config.programPath = JOX_BINARY;
    machine::Machine m(config);
    Recorder recorder(host->Front());
    m.SetFrontend(&recorder);
    platform::AttachMachine(&m);
    InitConsole();
    TitleScreen();
    platform::AttachMachine(nullptr);
    std::vector<machine::Frame> graphics;
    for (const machine::Frame& f : recorder.frames)
      if (f.mode == 0x13) graphics.push_back(f);
    return graphics;
  }();
  return frames;
}

void DrawTitle(benchmark::State& state, const char* type, Part part) {
  const std::vector<machine::Frame>& all = TitleFrames();
  // The first graphics frame is the mode set's; then 64 fade steps.
  std::vector<machine::Frame> frames;
  if (part == Part::FadeIn) frames.assign(all.begin() + 1, all.begin() + 65);
  if (part == Part::Ripple) frames.assign(all.begin() + 65, all.end() - 64);
  if (part == Part::FadeOut) frames.assign(all.end() - 64, all.end());
  FileTerminal terminal(type, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  terminal.Show(all.front());
  size_t next = 0;
  long bytes = 0;
  for (auto _ : state) {
    bytes += terminal.Show(frames[next]);
    next = (next + 1) % frames.size();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames.size());
}

// The real program in a pty: bytes per second the terminal host sends while
// the title ripples, and its CPU share. Dividing by the bytes of one ripple
// frame drawn the same way gives the frames per second it sustains.
void TitleInAPty(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0)), lines = static_cast<int>(state.range(1));
  const std::vector<machine::Frame>& all = TitleFrames();
  long rippleBytes = 0;
  {
    FileTerminal terminal("xterm-direct", columns, lines);
    terminal.Show(all[64]);
    for (auto f = all.begin() + 65; f != all.end() - 64; ++f) rippleBytes += terminal.Show(*f);
  }
  const double bytesPerFrame = static_cast<double>(rippleBytes) / static_cast<double>(all.size() - 65 - 64);
  const jox_test::DemoDirectory demo("jox-title-bench", "demo.pak", true);
  const std::filesystem::path dir = demo.Path();
  for (auto _ : state) {
    PtyProgram jox(dir, "demo.pak", columns, lines, "xterm-256color", "truecolor");
    if (!jox.ReadUntil("\u2580", std::chrono::seconds(10))) {
      state.SkipWithError("the title did not appear");
      break;
    }
    jox.ReadFor(std::chrono::milliseconds(1200));  // the fade in
    const double cpuBefore = jox.CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const long bytes = jox.ReadFor(std::chrono::milliseconds(3000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = jox.CpuSeconds() - cpuBefore;
    state.counters["bytes_per_second"] = static_cast<double>(bytes) / seconds;
    state.counters["bytes_per_frame"] = bytesPerFrame;
    state.counters["fps"] = static_cast<double>(bytes) / seconds / bytesPerFrame;
    state.counters["cpu_share"] = cpu / seconds;
  }
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(DrawTitle, RippleDirect, "xterm-direct", Part::Ripple)->Apply(Sizes);
BENCHMARK_CAPTURE(DrawTitle, Ripple256, "xterm-256color", Part::Ripple)->Apply(Sizes);
BENCHMARK_CAPTURE(DrawTitle, FadeInDirect, "xterm-direct", Part::FadeIn)->Apply(Sizes);
BENCHMARK_CAPTURE(DrawTitle, FadeIn256, "xterm-256color", Part::FadeIn)->Apply(Sizes);
BENCHMARK(TitleInAPty)->Args({80, 25})->Args({200, 60})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DrawTitle, FadeOutDirect, "xterm-direct", Part::FadeOut)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
