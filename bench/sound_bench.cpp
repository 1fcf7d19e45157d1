// What playing a sound costs: host CPU per second of playback of the real
// program in a pseudo-terminal (SDL's dummy audio driver unless
// SDL_AUDIODRIVER names another), idle and while the list scrolls; and, in
// process, how many of the DSP's samples reached the audio output after
// their time had played (late events) and how often the output had to jump
// to catch up (resyncs) while the user browses during playback.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "hosts/sdl_audio.h"
#include "machine/machine.h"
#include "machine/program_end.h"
#include "main/jox.h"
#include "platform/boot.h"
#include "pty_program.h"
#include "support/demo_directory.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kDownToTheLongSound = 17;  // from entry 5 to sound/music/theme.wav (5.8 s)
constexpr auto kPlayback = std::chrono::seconds(5);

void UseQuietAudio() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  unsetenv("BLASTER");
}

// Reads what the program draws for this long, whether or not it draws.
void Drain(const PtyProgram& jox, milliseconds span) {
  const auto deadline = std::chrono::steady_clock::now() + span;
  char buffer[65536];
  for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
    pollfd fd{jox.master, POLLIN, 0};
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - now).count();
    if (poll(&fd, 1, static_cast<int>(left) + 1) > 0 && read(jox.master, buffer, sizeof buffer) <= 0) return;
  }
}

void Send(const PtyProgram& jox, const std::string& keys, milliseconds pause) {
  if (write(jox.master, keys.data(), keys.size()) < 0) return;
  Drain(jox, pause);
}

// CPU seconds per second of playback; `browse` scrolls the list meanwhile.
void PlaybackCpuInTheTerminalHost(benchmark::State& state, bool browse) {
  UseQuietAudio();
  const jox_test::DemoDirectory demo("jox-sound-bench", "demo.pak");
  const fs::path dir = demo.Path();
  for (auto _ : state) {
    PtyProgram jox(dir, "demo.pak", 80, 25, "xterm-256color");
    if (!jox.ReadUntil("ESC=Quit", std::chrono::seconds(10))) {
      state.SkipWithError("the main screen did not appear");
      break;
    }
    for (int i = 0; i < kDownToTheLongSound; ++i) Send(jox, "\x1b[B", milliseconds(20));
    Send(jox, "\x1b[15~", milliseconds(100));
    const double before = jox.CpuSeconds();
    const auto end = std::chrono::steady_clock::now() + kPlayback;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
      if (browse)
        Send(jox, i % 2 ? "\x1b[A" : "\x1b[B", milliseconds(50));
      else
        Drain(jox, milliseconds(50));
    }
    state.counters["cpu_per_playback_second"] = (jox.CpuSeconds() - before) / 5.0;
  }
}
BENCHMARK_CAPTURE(PlaybackCpuInTheTerminalHost, Idle, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(PlaybackCpuInTheTerminalHost, Browsing, true)->Iterations(1)->Unit(benchmark::kSecond);

// Draws nothing; notes when the main screen is up.
class Unseen : public machine::Frontend {
 public:
  void Present(const machine::Frame& frame) override {
    std::string characters;
    for (size_t i = 0; i < frame.text.size(); i += 2) characters += static_cast<char>(frame.text[i]);
    if (characters.find("ESC=Quit") != std::string::npos) mainScreen = true;
  }
  std::atomic<bool> mainScreen{false};
  void Echo(std::string_view) override {}
  uint64_t KeyWanted(machine::Machine&, bool) override { return machine::kForever; }
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program on a real-time machine with SDL audio, keys pressed every
// `state.range(0)` ms for the whole playback.
void UnderrunsWhileBrowsing(benchmark::State& state) {
  UseQuietAudio();
  const jox_test::DemoDirectory demo("jox-underrun-bench", "demo.pak");
  const fs::path dir = demo.Path();
  for (auto _ : state) {
    std::string problem;
    std::unique_ptr<hosts::SdlAudio> audio = hosts::SdlAudio::Open(problem);
    if (!audio) {
      state.SkipWithError(("no audio output: " + problem).c_str());
      break;
    }
    machine::MachineConfig config;
    config.time = machine::TimeMode::Real;
    config.programPath = JOX_BINARY;
    config.startDirectory = dir.string();
    config.arguments = {"demo.pak"};
    config.soundBlasterBase = 0x220;
    machine::Machine m(config);
    Unseen front;
    m.SetFrontend(&front);
    platform::AttachMachine(&m);
    audio->Start(m);
    machine::ProgramEnd ended{-1, {}};
    std::thread cpu([&ended] {
      try {
        RunJox();
      } catch (const machine::ProgramEnd& e) {
        ended = e;
      }
    });
    const auto press = [&m](uint16_t key, int pauseMs) {
      m.Keys().Push(key);
      std::this_thread::sleep_for(milliseconds(pauseMs));
    };
    while (!front.mainScreen) std::this_thread::sleep_for(milliseconds(10));
    for (int i = 0; i < kDownToTheLongSound; ++i) press(0x5000, 5);
    press(0x3F00, 100);
    const hosts::SdlAudio::Statistics before = audio->Stats();
    const double cpuBefore = ProcessCpuSeconds();
    const auto end = std::chrono::steady_clock::now() + kPlayback;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) press(i % 2 ? 0x4800 : 0x5000, static_cast<int>(state.range(0)));
    const hosts::SdlAudio::Statistics after = audio->Stats();
    const double cpuAfter = ProcessCpuSeconds();
    m.Keys().Push(0x011B);
    cpu.join();
    audio->Stop();
    platform::AttachMachine(nullptr);
    if (ended.exitCode != 0) state.SkipWithError(("the program ended with " + std::to_string(ended.exitCode) + " " + ended.report).c_str());
    state.counters["late_events"] = static_cast<double>(after.lateEvents - before.lateEvents);
    state.counters["events"] = static_cast<double>(after.events - before.events);
    state.counters["held_samples"] = static_cast<double>(after.held - before.held);
    state.counters["resyncs"] = static_cast<double>(after.resyncs - before.resyncs);
    state.counters["seconds_rendered"] = static_cast<double>(after.samples - before.samples) / 44100.0;
    state.counters["cpu_per_playback_second"] = (cpuAfter - cpuBefore) / 5.0;
  }
}
BENCHMARK(UnderrunsWhileBrowsing)->Arg(100)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
