/*
 * Checks that loading SDL at run time either yields a function table or returns null with a
 * message naming the library and the cause.
 */
#include "hosts/sdl_library.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlLibrary, MissingLibrarySaysWhichAndWhy) {
  std::string problem;
  EXPECT_EQ(hosts::LoadSdlLibrary("libjox-absent-sdl.so.0", problem), nullptr);
  EXPECT_NE(problem.find("cannot load SDL2"), std::string::npos) << problem;
  EXPECT_NE(problem.find("libjox-absent-sdl.so.0"), std::string::npos) << problem;
}

TEST(SdlLibrary, LibraryWithoutTheFunctionsNamesTheFirstMissing) {
  std::string problem;
  // The maths library loads but exports no SDL functions, so the failure comes from the symbol
  // lookup, which stops at SDL_Init.
  EXPECT_EQ(hosts::LoadSdlLibrary("libm.so.6", problem), nullptr);
  EXPECT_EQ(problem, "cannot load SDL2: libm.so.6 has no SDL_Init");
}

TEST(SdlLibrary, InstalledLibraryHasEveryFunctionTheHostsCall) {
  std::string problem;
  const hosts::SdlFunctions* sdl = hosts::LoadSdl(problem);
  ASSERT_NE(sdl, nullptr) << problem;
  EXPECT_EQ(&hosts::Sdl(), sdl);
  // The table calls the same library the test is linked with.
  EXPECT_EQ(sdl->SDL_GetError, &SDL_GetError);
}

}  // namespace
