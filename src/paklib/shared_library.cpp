/*
 * Loads a library at run time and looks up its functions, handing the first problem back as text.
 */
#include "paklib/shared_library.h"

#include <dlfcn.h>

namespace paklib {

std::string OpenLibrary(const LibraryOrigin& origin, std::span<const LibraryFunction> functions) {
  const std::string named = std::string(origin.soname) + " (Debian's " + origin.package + ")";
  void* library = dlopen(origin.soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return "cannot load " + named + ": " + (why != nullptr ? why : "not found");
  }
  for (const LibraryFunction& function : functions) {
    *function.slot = dlsym(library, function.name);
    if (*function.slot == nullptr) {
      // Slots filled before this one keep addresses into the library just closed, so the caller
      // must drop the whole table.
      dlclose(library);
      return named + " has no " + function.name;
    }
  }
  return {};
}

}  // namespace paklib
