/*
 * Opens SDL2 at run time and fills a table of function pointers from it, all or nothing. The
 * process-wide outcome, table or error text, is kept after the first attempt, so a failed load is
 * not tried again: LoadSdl reports the stored text and Sdl throws it.
 */
#include "hosts/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace hosts {
namespace {

template <typename Pointer>
bool Find(void* handle, const char* name, Pointer& pointer) {
  void* symbol = dlsym(handle, name);
  pointer = reinterpret_cast<Pointer>(symbol);
  return symbol != nullptr;
}

struct ProcessSdl {
  std::unique_ptr<const SdlFunctions> functions;
  std::string problem;
};

// Loaded once; C++ makes the other threads wait for the first.
const ProcessSdl& Loaded() {
  static const ProcessSdl loaded = [] {
    ProcessSdl result;
    result.functions = LoadSdlLibrary(kSdlLibrary, result.problem);
    return result;
  }();
  return loaded;
}

}  // namespace

std::unique_ptr<const SdlFunctions> LoadSdlLibrary(const char* library, std::string& problem) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    problem = std::string("cannot load SDL2: ") + (why != nullptr ? why : library);
    return nullptr;
  }
  auto functions = std::make_unique<SdlFunctions>();
  // The macro expands to one lookup per listed function. After the first miss the rest are
  // skipped, so the message names the first one missing.
  const char* missing = nullptr;
#define JOX_SDL_FIND(name) \
  if (missing == nullptr && !Find(handle, #name, functions->name)) missing = #name;
  JOX_SDL_FUNCTIONS(JOX_SDL_FIND)
#undef JOX_SDL_FIND
  if (missing != nullptr) {
    problem = std::string("cannot load SDL2: ") + library + " has no " + missing;
    // The partly filled table is dropped on this path, so no pointer into the library outlives the
    // close.
    dlclose(handle);
    return nullptr;
  }
  return functions;
}

const SdlFunctions* LoadSdl(std::string& problem) {
  const ProcessSdl& loaded = Loaded();
  if (!loaded.functions) problem = loaded.problem;
  return loaded.functions.get();
}

const SdlFunctions& Sdl() {
  const ProcessSdl& loaded = Loaded();
  if (!loaded.functions) throw std::runtime_error(loaded.problem);
  return *loaded.functions;
}

}  // namespace hosts
