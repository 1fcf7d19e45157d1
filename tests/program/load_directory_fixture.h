// Loads a pack's directory from bytes written to a scratch file.
#pragma once
#include <string>

#include "pack/pack_directory.h"
#include "program_fixture.h"

class LoadDirectoryTest : public ProgramTest {
 protected:
  Ended Load(const std::string& bytes) {
    WriteHostFile("test.pak", bytes);
    Boot({"test.pak"}, "");
    Directory = PackDirectory{};
    return Run([] {
      OpenPack();
      LoadDirectory();
    });
  }
};
