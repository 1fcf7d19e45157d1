// Start-up of a 950-entry pack, headless: CPU time per start-up through
// classification and the host read calls it costs, and CPU time per start-up
// through the title screen (without a title picture the start-up report
// fades out: 64 steps of 256 DAC entries through the ports), which is what
// every headless run pays before its first key (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"
#include "support/counting_file_system.h"
#include "machine/machine.h"
#include "main/jox.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"
#include "title/title_screen.h"

namespace {

// Entries of the kinds a game pack holds, 16 bytes each.
std::vector<TestEntry> GameEntries(int count) {
  const char* names[] = {"maps/e%dm1.bsp", "progs/m%d.mdl", "sound/s%d.wav", "gfx/p%d.lmp", "c%d.cfg"};
  std::vector<TestEntry> entries;
  for (int i = 0; i < count; ++i) {
    char name[56] = {};
    std::snprintf(name, sizeof name, names[i % 5], i);
    entries.push_back({name, std::string(16, 'd')});
  }
  return entries;
}

void StartUpOf950Entries(benchmark::State& state) {
  const jox_test::ScratchDirectory dir("jox-bench");
  dir.Put("big.pak", BuildPack(GameEntries(950)));
  std::FILE* sink = std::fopen("/dev/null", "w");
  size_t reads = 0, calls = 0;
  for (auto _ : state) {
    auto counting = std::make_shared<jox_test::CountingFileSystem>();
    machine::MachineConfig config;
    config.startDirectory = dir.Path();
    config.arguments = {"big.pak"};
    config.hostFiles = counting;
    {
      hosts::ProgramRun run(hosts::MakeHeadlessHost({"", "", sink}), config);
      if (const std::optional<machine::ProgramEnd> end = run.Run(StartUp))
        state.SkipWithError(("start-up ended: " + end->report).c_str());
    }
    reads = counting->Calls(jox_test::Call::Read);
    calls = 0;
    for (size_t k = 0; k < jox_test::kCallKinds; ++k) calls += counting->Calls(static_cast<jox_test::Call>(k));
  }
  state.counters["host_reads"] = static_cast<double>(reads);
  state.counters["host_calls"] = static_cast<double>(calls);
  std::fclose(sink);
}
BENCHMARK(StartUpOf950Entries)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void StartUpAndTitleOf950Entries(benchmark::State& state) {
  const jox_test::ScratchDirectory dir("jox-bench");
  dir.Put("big.pak", BuildPack(GameEntries(950)));
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    machine::MachineConfig config;
    config.startDirectory = dir.Path();
    config.arguments = {"big.pak"};
    hosts::ProgramRun run(hosts::MakeHeadlessHost({"Esc", "", sink}), config);
    if (const std::optional<machine::ProgramEnd> end = run.Run([] {
          StartUp();
          TitleScreen();
        }))
      state.SkipWithError(("start-up ended: " + end->report).c_str());
  }
  std::fclose(sink);
}
BENCHMARK(StartUpAndTitleOf950Entries)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
