// Writes the tree of one of the five pack shapes the speed benchmark times,
// the same bytes on every run (a fixed seed), into a directory that must not
// exist yet:
//   a  ~200 MB in 900 files of mixed sizes, in 10 folders
//   b  ~19 MB in 900 files, two thirds under 4 KB
//   c  ~430 MB in 4,000 files in nested folders
//   d  ~1.9 GB in 300 files of megabytes
//   e  ~2.6 MB in 20,000 files of 1-256 bytes, in 20 folders
// DIVISOR divides every file's size (not the count), for a scaled copy.
//
// Usage: pack_shapes a|b|c|d|e DIRECTORY [DIVISOR]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
  std::string name;
  uint64_t size;
};

uint64_t Between(std::mt19937_64& random, uint64_t low, uint64_t high) {
  return std::uniform_int_distribution<uint64_t>(low, high)(random);
}

std::vector<File> Plan(char shape, std::mt19937_64& random) {
  static const char* const kFolders[] = {"maps", "progs", "sound/ambience", "sound/weapons", "gfx", "gfx/menu",
                                         "textures/wall", "demos", "", "skins"};
  std::vector<File> files;
  const auto folder = [&](int i) {
    const std::string dir = kFolders[i % 10];
    return dir.empty() ? dir : dir + "/";
  };
  switch (shape) {
    case 'a':
      for (int i = 0; i < 900; ++i) {
        const uint64_t size = i % 5 < 2   ? Between(random, 0, 4071)
                              : i % 5 < 4 ? Between(random, 4072, 200'000)
                                          : Between(random, 600'000, 1'400'000);
        files.push_back({folder(i) + "entry" + std::to_string(i) + ".dat", size});
      }
      break;
    case 'b':
      for (int i = 0; i < 900; ++i) {
        const uint64_t size = i % 3 == 2 ? Between(random, 4072, 121'000) : Between(random, 0, 4071);
        files.push_back({folder(i) + "entry" + std::to_string(i) + ".dat", size});
      }
      break;
    case 'c':
      for (int i = 0; i < 4000; ++i) {
        const uint64_t size = i % 10 < 3   ? Between(random, 0, 4095)
                              : i % 10 < 8 ? Between(random, 4096, 131'072)
                                           : Between(random, 131'072, 620'000);
        const std::string dir = "d" + std::to_string(i % 8) + "/s" + std::to_string(i % 5) +
                                (i % 3 == 0 ? "" : "/t" + std::to_string(i % 7)) + "/";
        files.push_back({dir + "file" + std::to_string(i) + ".bin", size});
      }
      break;
    case 'd':
      for (int i = 0; i < 300; ++i)
        files.push_back({folder(i) + "big" + std::to_string(i) + ".dat", Between(random, 4'000'000, 8'600'000)});
      break;
    case 'e':
      for (int i = 0; i < 20'000; ++i)
        files.push_back({"f" + std::to_string(i % 20) + "/n" + std::to_string(i), Between(random, 1, 256)});
      break;
    default:
      break;
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]).size() != 1) {
    std::fprintf(stderr, "usage: pack_shapes a|b|c|d|e DIRECTORY [DIVISOR]\n");
    return 2;
  }
  const char shape = argv[1][0];
  const fs::path top = argv[2];
  const uint64_t divisor = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::mt19937_64 random(27);
  const std::vector<File> files = Plan(shape, random);
  if (files.empty() || divisor == 0) {
    std::fprintf(stderr, "pack_shapes: no shape '%c' (a-e), or a divisor of 0\n", shape);
    return 2;
  }
  std::error_code error;
  if (!fs::create_directory(top, error)) {
    std::fprintf(stderr, "pack_shapes: cannot make %s: it exists or its parent is missing\n", top.c_str());
    return 1;
  }
  std::vector<uint64_t> words;
  uint64_t total = 0;
  for (const File& file : files) {
    const fs::path path = top / file.name;
    fs::create_directories(path.parent_path());
    const uint64_t size = file.size / divisor;
    words.resize(size / 8 + 1);
    for (uint64_t& word : words) word = random();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
    if (!out.flush()) {
      std::fprintf(stderr, "pack_shapes: cannot write %s\n", path.c_str());
      return 1;
    }
    total += size;
  }
  std::printf("%zu files, %llu bytes\n", files.size(), static_cast<unsigned long long>(total));
  return 0;
}
