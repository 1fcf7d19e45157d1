// The executable: picks the host, builds the virtual PC, runs the program on
// it and ends with the program's exit code.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <exception>
#include <stdexcept>
#include <string>

#include "hosts/environment.h"
#include "hosts/host_table.h"
#include "hosts/memory_setting.h"
#include "hosts/program_file.h"
#include "hosts/program_run.h"
#include "main/jox.h"
#include "machine/blaster_setting.h"
#include "machine/program_end.h"

namespace {

constexpr int kUsageExit = 64;
// An output (snapshots, audio file, standard output) lost some of what went to it.
constexpr int kOutputExit = 74;

std::string ExecutablePath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = 0;
  return path;
}

// The directory JOX was started in, which becomes DOS's current directory.
// Never guessed: a directory that was removed, or one too deep to name,
// would leave JOX writing somewhere else.
std::string StartDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr || path[0] != '/')
    throw std::runtime_error(std::string("the current directory cannot be known (") + std::strerror(errno) +
                             "); start JOX from a directory that exists");
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<hosts::Host> host;
  machine::MachineConfig config;
  try {
    config.programPath = ExecutablePath();
    config.startDirectory = StartDirectory();
    hosts::CheckProgramFile(config.programPath);
    host = hosts::MakeHost(hosts::Env("JOX_HOST"), argc > 1 ? argv[1] : "");
    if (const std::string memory = hosts::Env("JOX_MEMORY"); !memory.empty()) config.conventionalMemory = hosts::MemorySetting(memory);
    config.soundBlasterBase = machine::SoundBlasterBase(std::getenv("BLASTER"), host->PlaysAudio());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jox: %s\n", e.what());
    return kUsageExit;
  }
  for (int i = 1; i < argc; ++i) config.arguments.emplace_back(argv[i]);

  hosts::ProgramRun run(std::move(host), std::move(config));
  const machine::ProgramEnd end = run.Run(RunJox).value_or(machine::ProgramEnd{});
  std::fflush(stdout);
  if (!end.report.empty()) std::printf("%s\n", end.report.c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "jox: writing to standard output failed (%s)\n", std::strerror(errno));
    return kOutputExit;
  }
  return run.TheHost().OutputsWritten() ? end.exitCode : kOutputExit;
}
