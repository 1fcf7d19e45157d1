#include "support/fuzz_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"
#include "support/confined_files.h"

namespace jox_fuzz {
namespace {

// Memory-backed when the host has it: a run writes every entry it extracts.
// JOX_FUZZ_SCRATCH names another parent (scripts/fuzz.sh removes its own
// afterwards, since a process that ends on a finding removes nothing).
std::string RunParent() {
  if (const char* chosen = std::getenv("JOX_FUZZ_SCRATCH")) return chosen;
  return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
}

}  // namespace

FuzzRun::FuzzRun() : dir_("jox-fuzz", RunParent()) {}

void FuzzRun::Start(const std::string& name, const uint8_t* data, size_t size) const {
  for (const auto& item : std::filesystem::directory_iterator(Dir())) std::filesystem::remove_all(item.path());
  std::FILE* file = std::fopen(dir_.Path(name).c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    throw std::runtime_error("cannot write the fuzzed input into " + Dir());
}

int FuzzRun::Run(const RunSetup& setup, const std::function<void()>& program) const {
  machine::MachineConfig config;
  config.programPath = JOX_BINARY;
  config.startDirectory = Dir();
  config.arguments = setup.arguments;
  config.hostFiles = std::make_shared<ConfinedFileSystem>(Dir());
  config.soundBlasterBase = setup.soundBlaster;
  hosts::ProgramRun run(hosts::MakeHeadlessHost({setup.keys, "", nullptr}), std::move(config));
  const std::optional<machine::ProgramEnd> end = run.Run(program);
  return end ? end->exitCode : -1;
}

}  // namespace jox_fuzz
