// Runs program code on a fresh virtual PC in a scratch directory.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"
#include "machine/machine.h"
#include "machine/program_end.h"
#include "platform/bios.h"
#include "support/scratch_directory.h"
#include "toolkit/console.h"

struct Ended {
  int exitCode = -1;  // -1: the code returned without ending the program
  std::string report;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot({}, ""); }

  void TearDown() override {
    run_.reset();
    if (echo_ != nullptr) std::fclose(echo_);
    std::free(echoBuffer_);
    echo_ = nullptr;
    echoBuffer_ = nullptr;
  }

  // A fresh machine with these arguments and key script (JOX_KEYS syntax).
  void Boot(std::vector<std::string> arguments, const std::string& keys, uint32_t memory = 563200) {
    run_.reset();
    if (echo_ == nullptr) echo_ = open_memstream(&echoBuffer_, &echoSize_);
    machine::MachineConfig config;
    config.startDirectory = dir_;
    config.programPath = programPath_;
    config.arguments = std::move(arguments);
    config.conventionalMemory = memory;
    config.hostFiles = hostFiles_;
    config.soundBlasterBase = soundBlaster_;
    run_ = std::make_unique<hosts::ProgramRun>(hosts::MakeHeadlessHost({keys, "", echo_}), std::move(config));
    InitConsole();
  }

  // Runs f through the host, as jox runs the program; reports how the
  // program ended, if it did.
  Ended Run(const std::function<void()>& f) {
    const std::optional<machine::ProgramEnd> end = run_->Run(f);
    if (!end) return {};
    return {end->exitCode, end->report};
  }

  std::string Echoed() {
    std::fflush(echo_);
    return std::string(echoBuffer_, echoSize_);
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void WriteHostFile(const std::string& name, const std::string& bytes) const { scratch_.Put(name, bytes); }
  std::string ReadHostFile(const std::string& name) const { return scratch_.Get(name); }

  // Screen contents: characters of a row (0-based), attribute of a cell.
  static std::string Row(int row) {
    const uint8_t* cells = platform::TextFrameBuffer();
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(cells[160 * row + 2 * c]);
    return text;
  }
  static uint8_t AttributeAt(int column, int row) { return platform::TextFrameBuffer()[160 * row + 2 * column + 1]; }
  static std::pair<int, int> CursorAt() {
    uint8_t c = 0, r = 0;
    platform::BiosGetCursorPosition(c, r);
    return {c, r};
  }

  machine::Machine& M() { return run_->Machine(); }
  // The machine goes, as at the end of the program: DOS closes its files.
  void PowerOff() { run_.reset(); }

  jox_test::ScratchDirectory scratch_;
  const std::string dir_ = scratch_.Path();
  std::string programPath_ = JOX_BINARY;
  std::optional<uint16_t> soundBlaster_;  // the card of the next Boot
  // The host file system under the next Boot (null: the real one).
  std::shared_ptr<host_files::FileSystem> hostFiles_;
  std::unique_ptr<hosts::ProgramRun> run_;
  std::FILE* echo_ = nullptr;
  char* echoBuffer_ = nullptr;
  size_t echoSize_ = 0;
};
