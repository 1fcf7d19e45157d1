#include "support/fuzz_run.h"

#include <stdlib.h>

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
std::string MakeRunDirectory() {
  const char* chosen = std::getenv("JOX_FUZZ_SCRATCH");
  for (const char* parent : {chosen != nullptr ? chosen : "/dev/shm", "/tmp"}) {
    std::string pattern = std::string(parent) + "/jox-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  }
  throw std::runtime_error("cannot make a directory for the fuzzed runs");
}

}  // namespace

FuzzRun::FuzzRun() : dir_(MakeRunDirectory()) {}

FuzzRun::~FuzzRun() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FuzzRun::Start(const std::string& name, const uint8_t* data, size_t size) const {
  for (const auto& item : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(item.path());
  std::FILE* file = std::fopen((dir_ + "/" + name).c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    throw std::runtime_error("cannot write the fuzzed input into " + dir_);
}

int FuzzRun::Run(const RunSetup& setup, const std::function<void()>& program) const {
  machine::MachineConfig config;
  config.programPath = JOX_BINARY;
  config.startDirectory = dir_;
  config.arguments = setup.arguments;
  config.hostFiles = std::make_shared<ConfinedFileSystem>(dir_);
  config.soundBlasterBase = setup.soundBlaster;
  hosts::ProgramRun run(hosts::MakeHeadlessHost({setup.keys, "", nullptr}), std::move(config));
  const std::optional<machine::ProgramEnd> end = run.Run(program);
  return end ? end->exitCode : -1;
}

}  // namespace jox_fuzz
