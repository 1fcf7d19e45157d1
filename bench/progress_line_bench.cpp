// The progress line a copy shows after every block (cursor placed, line
// cleared to the window's edge, two numbers and three texts written), on a
// headless machine in text mode: the cost of one line. A 200 MB extraction
// draws some 50,000 of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "commands/copy_progress.h"
#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"
#include "toolkit/console.h"
#include "toolkit/screen.h"

namespace {

void ProgressLine(benchmark::State& state) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  {
    hosts::ProgramRun run(hosts::MakeHeadlessHost({"", "", sink}), machine::MachineConfig{});
    run.Run([&] {
      SetTextMode();
      InitConsole();
      SetWindow(2, 16, 79, 24);
      int32_t copied = 0;
      const int32_t size = 123'456'789;
      for (auto _ : state) {
        copied += 4072;
        ShowCopyProgress(1, true, copied, size);
      }
    });
  }
  std::fclose(sink);
}
BENCHMARK(ProgressLine);

}  // namespace

BENCHMARK_MAIN();
