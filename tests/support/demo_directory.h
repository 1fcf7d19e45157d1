// A scratch directory holding a writable copy of the demo pack that the build
// makes (build/demo), and its title picture when asked.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "support/scratch_directory.h"

namespace jox_test {

// A file of the build's demo folder: "demo.pak" or "jox.pcx".
inline std::filesystem::path DemoFile(const char* name) { return std::filesystem::path(JOX_BUILD_DIR) / "demo" / name; }

class DemoDirectory : public ScratchDirectory {
 public:
  // The pack is copied in as `packName`, jox.pcx beside it when `withTitle`.
  DemoDirectory(std::string_view prefix, const std::string& packName, bool withTitle = false)
      : ScratchDirectory(prefix) {
    namespace fs = std::filesystem;
    fs::copy_file(DemoFile("demo.pak"), Path(packName));
    fs::permissions(Path(packName), fs::perms::owner_read | fs::perms::owner_write);
    if (withTitle) fs::copy_file(DemoFile("jox.pcx"), Path("jox.pcx"));
  }
};

}  // namespace jox_test
