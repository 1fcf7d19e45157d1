// A DOS file system whose current directory starts in a fresh scratch
// directory, over the given host file system.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "host_files/posix_file_system.h"
#include "machine/dos_file_system.h"
#include "support/scratch_directory.h"

namespace jox_test {

class DosFixture : public ::testing::Test {
 protected:
  explicit DosFixture(std::shared_ptr<host_files::FileSystem> host = host_files::MakePosixFileSystem())
      : dos(std::move(host), scratch.Path()) {}

  uint16_t OpenExisting(const char* name, uint8_t access) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.Open(name, access, handle), 0) << name;
    return handle;
  }
  uint16_t CreateNew(const char* name) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.Create(name, handle), 0) << name;
    return handle;
  }

  ScratchDirectory scratch;
  machine::DosFileSystem dos;
};

}  // namespace jox_test
