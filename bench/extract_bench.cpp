// F2 tree extraction by the real jox, as a whole process, headless with a
// key script, against `tar -xf` of the same tree in the same run. The pack is
// generated, 900 entries in a few directory levels: `large` holds about
// 200 MB, many entries under one 4072-byte block, some of megabytes; `small`
// about 20 MB, two thirds of its entries under 4 KB (where the byte-wise
// copy dominates). Each side runs a few times, alternating, into a fresh
// directory (cleaning up is not timed); the medians and their ratio are
// printed.
//
// Usage: extract_bench [WORK_DIR] [RUNS] [large|small]
//   (default: a new folder in /tmp, 5 runs, large)
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <optional>
#include <vector>

#include "support/pack_builder.h"
#include "support/scratch_directory.h"
#include "support/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 900;

enum class Shape { Large, Small };

// Large: 40% under 4072 bytes, 40% from 4 KB to 200 KB, 20% around 1 MB.
// Small: two thirds under 4072 bytes, the rest from 4 KB to 120 KB.
uint32_t EntrySize(std::mt19937& random, int i, Shape shape) {
  if (shape == Shape::Small)
    return i % 3 == 2 ? std::uniform_int_distribution<uint32_t>(4072, 121'000)(random)
                      : std::uniform_int_distribution<uint32_t>(0, 4071)(random);
  switch (i % 5) {
    case 0:
    case 2:
      return std::uniform_int_distribution<uint32_t>(0, 4071)(random);
    case 1:
    case 3:
      return std::uniform_int_distribution<uint32_t>(4072, 200'000)(random);
    default:
      return std::uniform_int_distribution<uint32_t>(600'000, 1'400'000)(random);
  }
}

std::string EntryName(int i) {
  static const char* const kDirs[] = {"maps", "progs", "sound/ambience", "sound/weapons/heavy", "gfx", "gfx/menu",
                                      "textures/base/wall", "demos", "", "skins"};
  const std::string dir = kDirs[i % 10];
  return (dir.empty() ? "" : dir + "/") + "entry" + std::to_string(i) + ".dat";
}

// Writes the pack; returns its total data size.
uint64_t MakePack(const fs::path& path, Shape shape) {
  std::mt19937 random(7);
  std::ofstream out(path, std::ios::binary);
  PackWriter pack(out);
  uint64_t total = 0;
  std::string data;
  for (int i = 0; i < kEntries; ++i) {
    const uint32_t size = EntrySize(random, i, shape);
    data.resize(size);
    for (uint32_t b = 0; b < size; ++b) data[b] = static_cast<char>(random() & 0xFF);
    pack.Add(EntryName(i), data);
    total += size;
  }
  pack.Finish();
  return total;
}

struct Timing {
  double wall = 0;  // seconds
  double user = 0;  // CPU of the child processes, in the program and in the kernel
  double system = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

Timing Timed(const std::string& command) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_CHILDREN, &after);
  if (status != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(), Seconds(after.ru_utime) - Seconds(before.ru_utime),
          Seconds(after.ru_stime) - Seconds(before.ru_stime)};
}

uint64_t TreeBytes(const fs::path& dir, size_t& files) {
  uint64_t bytes = 0;
  files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    ++files;
    bytes += e.file_size();
  }
  return bytes;
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work;
  std::optional<jox_test::ScratchDirectory> scratch;  // when no WORK_DIR is given
  if (argc > 1) {
    work = argv[1];
    fs::create_directories(work);
  } else {
    work = scratch.emplace("jox-extract-bench").Path();
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string shapeName = argc > 3 ? argv[3] : "large";
  if (shapeName != "large" && shapeName != "small") {
    std::fprintf(stderr, "usage: extract_bench [WORK_DIR] [RUNS] [large|small]\n");
    return 2;
  }
  const Shape shape = shapeName == "small" ? Shape::Small : Shape::Large;
  const fs::path pack = work / "bench.pak", joxOut = work / "jox_out", tarOut = work / "tar_out",
                 tarFile = work / "tree.tar";

  const uint64_t total = MakePack(pack, shape);
  std::printf("%s pack at %s: %d entries, %.1f MB of data, %.1f MB in all\n", shapeName.c_str(),
              work.string().c_str(), kEntries, static_cast<double>(total) / 1e6,
              static_cast<double>(fs::file_size(pack)) / 1e6);

  const std::string jox = "cd " + jox_test::ShellQuote(work.string()) +
                          " && JOX_HOST=headless JOX_KEYS=\"F2 y 'jox_out' Enter y Enter Esc\" " + JOX_BINARY +
                          " bench.pak >/dev/null 2>&1 </dev/null";
  const std::string tar = "tar -xf " + jox_test::ShellQuote(tarFile.string()) + " -C " + jox_test::ShellQuote(tarOut.string());

  // The tar archive holds the tree jox made, so both write the same files.
  Fresh(joxOut);
  Timed(jox);
  size_t files = 0;
  const uint64_t extracted = TreeBytes(joxOut, files);
  if (extracted != total || files != static_cast<size_t>(kEntries)) {
    std::fprintf(stderr, "jox extracted %zu files of %llu bytes, expected %d of %llu\n", files,
                 static_cast<unsigned long long>(extracted), kEntries, static_cast<unsigned long long>(total));
    return 1;
  }
  Timed("tar -cf " + jox_test::ShellQuote(tarFile.string()) + " -C " + jox_test::ShellQuote(joxOut.string()) + " .");
  Fresh(tarOut);
  Timed(tar);  // warms the cache for the archive as the first jox run did for the pack

  std::vector<double> joxWall, joxUser, joxSystem, tarWall, tarUser, tarSystem;
  for (int r = 0; r < runs; ++r) {
    Fresh(joxOut);
    const Timing j = Timed(jox);
    Fresh(tarOut);
    const Timing t = Timed(tar);
    joxWall.push_back(j.wall);
    joxUser.push_back(j.user);
    joxSystem.push_back(j.system);
    tarWall.push_back(t.wall);
    tarUser.push_back(t.user);
    tarSystem.push_back(t.system);
    std::printf("run %d: jox %.3f s (user %.3f, system %.3f), tar %.3f s (user %.3f, system %.3f)\n", r + 1, j.wall,
                j.user, j.system, t.wall, t.user, t.system);
  }
  const double jw = Median(joxWall), tw = Median(tarWall);
  std::printf("median of %d: jox %.3f s (user %.3f, system %.3f), tar -xf %.3f s (user %.3f, system %.3f)\n", runs,
              jw, Median(joxUser), Median(joxSystem), tw, Median(tarUser), Median(tarSystem));
  std::printf("ratio jox / tar: %.2f (goal: at most %.2f)\n", jw / tw, shape == Shape::Small ? 1.2 : 1.0);
  return 0;
}
