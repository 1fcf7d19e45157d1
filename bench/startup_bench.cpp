// Start-up of a 950-entry pack, headless: CPU time per start-up through
// classification and the host read calls it costs, and CPU time per start-up
// through the title screen (without a title picture the start-up report
// fades out: 64 steps of 256 DAC entries through the ports), which is what
// every headless run pays before its first key (goal: under 2 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hosts/headless/headless_host.h"
#include "machine/dos_host_calls.h"
#include "hosts/program_run.h"
#include "machine/machine.h"
#include "main/jox.h"
#include "title/title_screen.h"

namespace {

std::string MakePack(const std::string& dir, int entries) {
  std::string data, directory;
  const char* names[] = {"maps/e%dm1.bsp", "progs/m%d.mdl", "sound/s%d.wav", "gfx/p%d.lmp", "c%d.cfg"};
  for (int i = 0; i < entries; ++i) {
    char name[56] = {};
    std::snprintf(name, sizeof name, names[i % 5], i);
    std::string record(name, 56);
    const uint32_t offset = 12 + static_cast<uint32_t>(data.size()), size = 16;
    for (int b = 0; b < 4; ++b) record += static_cast<char>((offset >> (8 * b)) & 0xFF);
    for (int b = 0; b < 4; ++b) record += static_cast<char>((size >> (8 * b)) & 0xFF);
    directory += record;
    data += std::string(size, 'd');
  }
  std::string header = "PACK";
  const uint32_t dirOffset = 12 + static_cast<uint32_t>(data.size()), dirLength = static_cast<uint32_t>(directory.size());
  for (int b = 0; b < 4; ++b) header += static_cast<char>((dirOffset >> (8 * b)) & 0xFF);
  for (int b = 0; b < 4; ++b) header += static_cast<char>((dirLength >> (8 * b)) & 0xFF);
  const std::string path = dir + "/big.pak";
  std::ofstream(path, std::ios::binary) << header << data << directory;
  return path;
}

void StartUpOf950Entries(benchmark::State& state) {
  char pattern[] = "/tmp/jox-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  MakePack(dir, 950);
  std::FILE* sink = std::fopen("/dev/null", "w");
  size_t reads = 0, calls = 0;
  for (auto _ : state) {
    auto counting = std::make_shared<machine::CountingFileSystem>();
    machine::MachineConfig config;
    config.startDirectory = dir;
    config.arguments = {"big.pak"};
    config.hostFiles = counting;
    {
      hosts::ProgramRun run(hosts::MakeHeadlessHost({"", "", sink}), config);
      if (const std::optional<machine::ProgramEnd> end = run.Run(StartUp))
        state.SkipWithError(("start-up ended: " + end->report).c_str());
    }
    reads = counting->Calls(machine::HostCall::Read);
    calls = 0;
    for (size_t k = 0; k < machine::kHostCallKinds; ++k) calls += counting->Calls(static_cast<machine::HostCall>(k));
  }
  state.counters["host_reads"] = static_cast<double>(reads);
  state.counters["host_calls"] = static_cast<double>(calls);
  std::fclose(sink);
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartUpOf950Entries)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void StartUpAndTitleOf950Entries(benchmark::State& state) {
  char pattern[] = "/tmp/jox-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  MakePack(dir, 950);
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    machine::MachineConfig config;
    config.startDirectory = dir;
    config.arguments = {"big.pak"};
    hosts::ProgramRun run(hosts::MakeHeadlessHost({"Esc", "", sink}), config);
    if (const std::optional<machine::ProgramEnd> end = run.Run([] {
          StartUp();
          TitleScreen();
        }))
      state.SkipWithError(("start-up ended: " + end->report).c_str());
  }
  std::fclose(sink);
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartUpAndTitleOf950Entries)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
