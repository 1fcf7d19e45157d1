// The executable: picks the host, builds the virtual PC, runs the program on
// it and ends with the program's exit code.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "hosts/environment.h"
#include "hosts/host_table.h"
#include "hosts/info_request.h"
#include "hosts/memory_setting.h"
#include "hosts/program_file.h"
#include "hosts/program_run.h"
#include "machine/blaster_setting.h"
#include "machine/program_end.h"
#include "main/jox.h"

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
                             "); start JOX in a directory that exists, with a path shorter than " +
                             std::to_string(PATH_MAX) + " bytes");
  return path;
}

// The program looks for its card at 210h to 260h only.
void WarnOfUnprobedBase(std::optional<uint16_t> base) {
  if (base && (*base < 0x210 || *base > 0x260))
    std::fprintf(stderr,
                 "jox: warning: BLASTER puts the Sound Blaster at %Xh, but JOX looks for it at 210h to 260h only: "
                 "it will not find it and plays no WAV sounds\n",
                 *base);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<hosts::Host> host;
  machine::MachineConfig config;
  for (int i = 1; i < argc; ++i) config.arguments.emplace_back(argv[i]);
  if (const std::string info = hosts::InfoAsked(config.arguments); !info.empty()) {
    if (std::fputs(info.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "jox: writing to standard output failed (%s)\n", std::strerror(errno));
      return kOutputExit;
    }
    return 0;
  }
  try {
    config.programPath = ExecutablePath();
    config.startDirectory = StartDirectory();
    hosts::CheckProgramFile(config.programPath);
    // Every setting is checked before a host opens a terminal, a window or a
    // sound device; set but empty is a value like any other.
    if (const char* memory = std::getenv("JOX_MEMORY")) config.conventionalMemory = hosts::MemorySetting(memory);
    const char* blaster = std::getenv("BLASTER");
    if (blaster != nullptr) config.soundBlasterBase = machine::SoundBlasterBase(blaster, false);
    WarnOfUnprobedBase(config.soundBlasterBase);
    host = hosts::MakeHost(hosts::Env("JOX_HOST"), argc > 1 ? argv[1] : "");
    if (blaster == nullptr) config.soundBlasterBase = machine::SoundBlasterBase(nullptr, host->PlaysAudio());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jox: %s\n", e.what());
    return kUsageExit;
  }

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
