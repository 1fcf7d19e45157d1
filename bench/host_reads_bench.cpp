// What loading a pack's directory costs through the DOS layer: the 12-byte
// header, a seek to the directory and 950 reads of 64-byte records, in CPU
// time and in read calls that reach the host.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/dos_file_system.h"
#include "support/counting_file_system.h"
#include "support/scratch_directory.h"

namespace {

constexpr uint32_t kEntries = 950;
constexpr uint32_t kRecordSize = 64;
constexpr uint32_t kDataSize = 1 << 20;

// A scratch directory holding a pack-shaped file: header, data, directory.
class PackFile {
 public:
  PackFile() { scratch_.Put("bench.pak", std::string(12 + kDataSize + kEntries * kRecordSize, 'p')); }
  const std::string& Directory() const { return scratch_.Path(); }

 private:
  jox_test::ScratchDirectory scratch_{"jox-bench"};
};

void LoadDirectory(machine::DosFileSystem& dos, benchmark::State& state) {
  uint16_t handle = 0;
  if (dos.Open("bench.pak", 0, handle) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  char header[12];
  char record[kRecordSize];
  uint32_t done = 0;
  dos.Read(handle, header, sizeof header, done);
  dos.Seek(handle, 12 + kDataSize);
  for (uint32_t i = 0; i < kEntries; ++i) dos.Read(handle, record, kRecordSize, done);
  benchmark::DoNotOptimize(record);
  dos.Close(handle);
}

void BM_LoadDirectoryThroughDos(benchmark::State& state) {
  PackFile pack;
  auto host = std::make_shared<jox_test::CountingFileSystem>();
  machine::DosFileSystem dos(host, pack.Directory());
  host->Reset();
  for (auto _ : state) LoadDirectory(dos, state);
  const double loads = static_cast<double>(state.iterations());
  state.counters["host_reads"] = static_cast<double>(host->Calls(jox_test::Call::Read)) / loads;
  state.counters["host_seeks"] = static_cast<double>(host->Calls(jox_test::Call::Seek)) / loads;
}
BENCHMARK(BM_LoadDirectoryThroughDos);

}  // namespace

BENCHMARK_MAIN();
