// The loader of libraries a verb needs only sometimes: a library or a
// function that is not there is told in words, naming the library and the
// Debian package that has it.
#include "paklib/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "paklib/formats/archive_library.h"
#include "paklib/formats/png_library.h"

namespace {

// The smallest table a LoadedLibrary can be given: a pointer member for one function, and Slots,
// which lists what the loader has to look up.
struct StringFunctions {
  JOX_LIBRARY_POINTER(strlen)
  std::vector<paklib::LibraryFunction> Slots() { return {JOX_LIBRARY_SLOT(strlen)}; }
};

TEST(SharedLibrary, AMissingLibraryOrFunctionIsToldInWords) {
  void* slot = nullptr;
  const paklib::LibraryFunction wanted[] = {{"jox_no_such_function", &slot}};
  struct Case {
    paklib::LibraryOrigin origin;
    std::vector<std::string> words;
  };
  // The first case fails on the library itself; the second finds the library and fails on the
  // function, so the two messages differ.
  const Case cases[] = {
      {{"libjox-no-such.so.7", "libjox-none7"}, {"cannot load libjox-no-such.so.7", "Debian's libjox-none7"}},
      {{"libc.so.6", "libc6"}, {"libc.so.6 (Debian's libc6) has no jox_no_such_function"}},
  };
  for (const Case& c : cases) {
    const std::string problem = paklib::OpenLibrary(c.origin, wanted);
    for (const std::string& word : c.words) EXPECT_NE(problem.find(word), std::string::npos) << problem;
  }
}

TEST(SharedLibrary, AVerbNeedingAMissingLibraryFailsAsAnIoFailure) {
  // Building the object for an absent library does not throw. The failure appears on use: Get
  // returns null and fills in the problem, while Require throws a Failure with the same words.
  const paklib::LoadedLibrary<StringFunctions> missing({"libjox-no-such.so.7", "libjox-none7"});
  std::string problem;
  EXPECT_EQ(missing.Get(problem), nullptr);
  EXPECT_NE(problem.find("libjox-no-such.so.7"), std::string::npos) << problem;
  try {
    missing.Require();
    ADD_FAILURE() << "a missing library was given as loaded";
  } catch (const paklib::Failure& failure) {
    EXPECT_EQ(failure.Code(), paklib::ExitCode::Io);
    EXPECT_EQ(failure.what(), problem);
  }
}

TEST(SharedLibrary, AFoundLibraryGivesItsFunctions) {
  const paklib::LoadedLibrary<StringFunctions> libc({"libc.so.6", "libc6"});
  // Calling through the pointer shows that it was really filled in, not merely that no problem was
  // reported.
  EXPECT_EQ(libc.Require().strlen("pak0"), 4u);
}

TEST(SharedLibrary, LoadsEveryFunctionTheFormatsCall) {
  // These load the real libraries, so the test passes only where they are installed.
  EXPECT_NO_THROW(paklib::formats::Archive());
  EXPECT_NO_THROW(paklib::formats::Png());
}

}  // namespace
