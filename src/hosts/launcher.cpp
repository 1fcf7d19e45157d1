// The executable: picks the host, builds the virtual PC, runs the program on
// it and ends with the program's exit code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "hosts/headless_host.h"
#include "hosts/terminal_host.h"
#include "main/jox.h"
#include "machine/blaster_setting.h"
#include "machine/program_end.h"
#include "platform/boot.h"

namespace {

constexpr int kUsageExit = 64;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string ExecutablePath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = 0;
  return path;
}

std::unique_ptr<hosts::Host> ChooseHost() {
  std::string kind = Env("JOX_HOST");
  if (kind.empty()) kind = (isatty(0) && isatty(1)) ? "terminal" : "headless";
  if (kind == "headless") return hosts::MakeHeadlessHost({Env("JOX_KEYS"), Env("JOX_SCREEN"), stdout, Env("JOX_AUDIO_OUT")});
  if (kind == "terminal") return hosts::MakeTerminalHost();
  throw std::invalid_argument("JOX_HOST must be terminal or headless, not '" + kind + "'");
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<hosts::Host> host;
  machine::MachineConfig config;
  try {
    host = ChooseHost();
    std::string memory = Env("JOX_MEMORY");
    if (!memory.empty()) {
      char* end = nullptr;
      unsigned long long bytes = std::strtoull(memory.c_str(), &end, 10);
      if (end == memory.c_str() || *end != 0 || bytes > 655360)
        throw std::invalid_argument("JOX_MEMORY must be a number of bytes up to 655360, not '" + memory + "'");
      config.conventionalMemory = static_cast<uint32_t>(bytes);
    }
    config.soundBlasterBase = machine::SoundBlasterBase(std::getenv("BLASTER"), host->PlaysAudio());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jox: %s\n", e.what());
    return kUsageExit;
  }
  config.time = host->Time();
  config.programPath = ExecutablePath();
  for (int i = 1; i < argc; ++i) config.arguments.emplace_back(argv[i]);

  machine::Machine m(std::move(config));
  m.SetFrontend(&host->Front());
  platform::AttachMachine(&m);
  machine::ProgramEnd end;
  host->Run(m, [&] {
    try {
      RunJox();
    } catch (const machine::ProgramEnd& e) {
      end = e;
    }
  });
  platform::AttachMachine(nullptr);
  std::fflush(stdout);
  if (!end.report.empty()) std::printf("%s\n", end.report.c_str());
  std::fflush(stdout);
  return end.exitCode;
}
