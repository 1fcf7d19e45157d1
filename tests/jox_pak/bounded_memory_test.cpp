// The memory a verb takes follows the directory the pack really holds, not
// what its records make of it: a sparse file of a few KiB on disk whose
// header names 64 MiB of records (a million entries, all but the first of
// empty names, each a finding) is listed, checked, extracted and changed by
// the real program, and its peak resident size is read from the kernel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "support/le_bytes.h"
#include "support/scratch_directory.h"

namespace {

constexpr uint64_t kDirectoryBytes = 64ull << 20;
constexpr uint64_t kEntries = kDirectoryBytes / 64;
constexpr uint64_t kSlack = 16ull << 20;

// A pack whose header names kDirectoryBytes of records behind it, none of
// them written but the first, an empty entry "a": the file is sparse.
void MakeSparsePack(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string header = "PACK" + Le(12, 4) + Le(static_cast<uint32_t>(kDirectoryBytes), 4) + "a";
  ASSERT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(12 + kDirectoryBytes)), 0);
  ::close(fd);
}

struct Finished {
  uint64_t peakBytes = 0;
  int exitCode = -1;
};

// Runs jox-pak in `dir` with its output thrown away: its peak resident size
// in bytes and its exit code.
Finished RunJoxPak(const std::string& dir, const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(jox_test::kJoxPak.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_LT(WEXITSTATUS(status), 126) << "jox-pak did not run";
  return {static_cast<uint64_t>(usage.ru_maxrss) * 1024, WEXITSTATUS(status)};
}

// A sanitizer's shadow memory and quarantine are resident too: there the
// figure says nothing of the program's own memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(BoundedMemory, VerbsStayWithinTheDirectorysOwnSize) {
  if (kSanitized) GTEST_SKIP() << "peak resident size is not the program's own under AddressSanitizer";
  jox_test::ScratchDirectory dir;
  MakeSparsePack(dir.Path("sparse.pak"));
  const uint64_t streamed = kSlack;
  const uint64_t held = kDirectoryBytes + 8 * kEntries + kSlack;
  const struct Case {
    std::vector<std::string> arguments;
    uint64_t bound;
  } cases[] = {
      {{"list", "sparse.pak"}, streamed},
      {{"list", "--json", "sparse.pak"}, streamed},
      {{"info", "sparse.pak"}, streamed},
      {{"cat", "sparse.pak", "x"}, streamed},
      {{"check", "sparse.pak"}, held},
      {{"check", "--json", "sparse.pak"}, held},
      {{"extract", "-C", "out", "sparse.pak"}, held},
  };
  ASSERT_EQ(::mkdir(dir.Path("out").c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    EXPECT_LE(RunJoxPak(dir.Path(), c.arguments).peakBytes, c.bound);
  }
}

// A change (or a compact copy) holds the directory once as it was read and
// writes the new one in pieces: all else it holds stays within a second D.
TEST(BoundedMemory, ChangesStayWithinTwiceTheDirectorysOwnSize) {
  if (kSanitized) GTEST_SKIP() << "peak resident size is not the program's own under AddressSanitizer";
  jox_test::ScratchDirectory dir;
  dir.Put("one.txt", "hi\n");
  const uint64_t bound = 2 * kDirectoryBytes + kSlack;
  const std::vector<std::string> changes[] = {
      {"rename", "sparse.pak", "a", "b"},
      {"remove", "sparse.pak", "a"},
      {"add", "sparse.pak", "one.txt"},
      {"rebuild", "sparse.pak"},
  };
  for (const std::vector<std::string>& arguments : changes) {
    SCOPED_TRACE(arguments[0]);
    MakeSparsePack(dir.Path("sparse.pak"));
    const Finished run = RunJoxPak(dir.Path(), arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LE(run.peakBytes, bound);
  }
}

}  // namespace
