/*
 * Keeps one libfuse table for the process in a function-local static, which LoadFuse and Fuse
 * share.
 */
#include "mount/fuse_library.h"

namespace pack_mount {
namespace {

const paklib::LoadedLibrary<FuseFunctions>& Process() {
  static const paklib::LoadedLibrary<FuseFunctions> loaded(kFuseLibrary);
  return loaded;
}

}  // namespace

const FuseFunctions* LoadFuse(std::string& problem) {
  const FuseFunctions* functions = Process().Get(problem);
  // The loader's own reason stays, after the prefix.
  if (functions == nullptr) problem = "FUSE is missing: " + problem;
  return functions;
}

const FuseFunctions& Fuse() { return Process().Require(); }

}  // namespace pack_mount
