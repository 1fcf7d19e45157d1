// Every test binary's main. The settings a user may have exported to run
// the program by hand are cleared first: a test that wants one sets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  for (const char* name : {"JOX_HOST", "JOX_KEYS", "JOX_SCREEN", "JOX_AUDIO_OUT", "JOX_MEMORY", "BLASTER"})
    ::unsetenv(name);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
