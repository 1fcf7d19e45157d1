#include "mount/fuse_library.h"

#include <dlfcn.h>

#include <memory>

namespace pack_mount {
namespace {

struct Loaded {
  std::unique_ptr<FuseFunctions> functions;
  std::string problem;
};

Loaded Load() {
  Loaded loaded;
  void* library = dlopen(kFuseLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    loaded.problem = std::string("FUSE is missing: cannot load ") + kFuseLibrary + " (Debian's libfuse3-3): " +
                     (why != nullptr ? why : "not found");
    return loaded;
  }
  auto functions = std::make_unique<FuseFunctions>();
  struct Slot {
    const char* name;
    void** pointer;
  };
  const Slot slots[] = {
#define JOX_FUSE_SLOT(name) {#name, reinterpret_cast<void**>(&functions->name)},
      JOX_FUSE_FUNCTIONS(JOX_FUSE_SLOT)
#undef JOX_FUSE_SLOT
  };
  for (const Slot& slot : slots) {
    *slot.pointer = dlsym(library, slot.name);
    if (*slot.pointer == nullptr) {
      loaded.problem = std::string("FUSE is missing: ") + kFuseLibrary + " has no " + slot.name;
      dlclose(library);
      return loaded;
    }
  }
  loaded.functions = std::move(functions);
  return loaded;
}

const Loaded& Process() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const FuseFunctions* LoadFuse(std::string& problem) {
  const Loaded& loaded = Process();
  if (!loaded.functions) problem = loaded.problem;
  return loaded.functions.get();
}

const FuseFunctions& Fuse() { return *Process().functions; }

}  // namespace pack_mount
