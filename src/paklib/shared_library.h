// A shared library loaded when a verb first needs it, so that no other verb
// loads it (nor what it brings) and a machine without it runs them all. The
// library's headers still give the types; calls go through a table of
// pointers, one per function, named by an X-macro list:
//
//   #define FUNCTIONS(X) X(name_one) X(name_two)
//   struct Functions {
//     FUNCTIONS(JOX_LIBRARY_POINTER)
//     std::vector<paklib::LibraryFunction> Slots() { return {FUNCTIONS(JOX_LIBRARY_SLOT)}; }
//   };
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "paklib/failure.h"

namespace paklib {

// One function to look up by name and where its address goes.
struct LibraryFunction {
  const char* name;
  void** slot;
};

#define JOX_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define JOX_LIBRARY_SLOT(name) ::paklib::LibraryFunction{#name, reinterpret_cast<void**>(&this->name)},

// Where a library comes from: its soname and the Debian package that has it.
struct LibraryOrigin {
  const char* soname;
  const char* package;
};

// Opens the library and fills every slot. Empty when all went well (the
// library then stays for the life of the process); otherwise the problem,
// naming the library and its package, and the slots are not to be used.
std::string OpenLibrary(const LibraryOrigin& origin, std::span<const LibraryFunction> functions);

// A library's table, loaded by the first Get; once per process for a table
// kept in a function's static.
template <class Functions>
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const LibraryOrigin& origin) : functions_(std::make_unique<Functions>()) {
    problem_ = OpenLibrary(origin, functions_->Slots());
    if (!problem_.empty()) functions_.reset();
  }
  // The table, or nullptr with the reason in `problem`.
  const Functions* Get(std::string& problem) const {
    if (!functions_) problem = problem_;
    return functions_.get();
  }
  // The table, or a Failure (exit code Io) that gives the problem.
  const Functions& Require() const {
    if (!functions_) throw Failure(ExitCode::Io, problem_);
    return *functions_;
  }

 private:
  std::unique_ptr<Functions> functions_;
  std::string problem_;
};

}  // namespace paklib
