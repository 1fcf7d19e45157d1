/*
 * Checks how a program sees its own path and arguments once a machine is attached. The fixture
 * puts host-style UTF-8 strings into the configuration, and the tests read them back as DOS
 * strings through the platform calls. A last test leaves the path unset and expects the running
 * executable instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/boot.h"
#include "platform/dos.h"

namespace {

class ProgramCommandLine : public ::testing::Test {
 protected:
  ProgramCommandLine() : m(Config()) { platform::AttachMachine(&m); }
  ~ProgramCommandLine() override { platform::AttachMachine(nullptr); }

  static machine::MachineConfig Config() {
    machine::MachineConfig config;
    config.programPath = "/opt/Jox/bin/jox";
    // The accented letter is two bytes in UTF-8 and the single byte 0x82 in CP437. The third
    // argument has no CP437 character and arrives as a question mark.
    config.arguments = {"Pak0.PAK", "caf\xC3\xA9", "\xE6\x97\xA5"};
    return config;
  }

  machine::Machine m;
};

TEST_F(ProgramCommandLine, ProgramPathIsTheHostPathOnDriveC) {
  EXPECT_EQ(platform::ProgramPath(), "C:\\opt\\Jox\\bin\\jox");
  EXPECT_EQ(platform::ParamStr(0), platform::ProgramPath());
}

TEST_F(ProgramCommandLine, ArgumentsReachTheProgramAsCp437) {
  EXPECT_EQ(platform::ParamCount(), 3);
  EXPECT_EQ(platform::ParamStr(1), "Pak0.PAK");
  EXPECT_EQ(platform::ParamStr(2), "caf\x82");
  EXPECT_EQ(platform::ParamStr(3), "?");
  // Indexes past the last argument or below zero give an empty string and no error.
  EXPECT_EQ(platform::ParamStr(4), "");
  EXPECT_EQ(platform::ParamStr(-1), "");
}

TEST(ProgramPath, WithoutAConfiguredPathIsTheRunningExecutable) {
  machine::Machine m{machine::MachineConfig{}};
  platform::AttachMachine(&m);
  const std::string path = platform::ProgramPath();
  platform::AttachMachine(nullptr);
  EXPECT_EQ(path.rfind("C:\\", 0), 0u) << path;
  // This ties the test to the name of its executable; renaming that target breaks it.
  EXPECT_NE(path.find("jox_platform_tests"), std::string::npos) << path;
}

}  // namespace
