// Loads a pack's directory from bytes written to a scratch file.
#pragma once
#include <string>

#include "pack/open_pack.h"
#include "pack/pack_directory.h"
#include "program_fixture.h"

class LoadDirectoryTest : public ProgramTest {
 protected:
  Ended Load(const std::string& bytes, const std::string& keys = "", const std::string& name = "test.pak") {
    WriteHostFile(name, bytes);
    Boot({name}, keys);
    Directory = PackDirectory{};
    return Run([] {
      OpenPack();
      LoadDirectory();
    });
  }
};
