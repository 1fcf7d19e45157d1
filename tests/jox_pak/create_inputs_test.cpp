// What create takes from a folder is decided by what each name is, not by
// what the folder's listing says it is: a listing that calls everything a
// file, or says nothing, gives the same pack byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host_files/posix_file_system.h"
#include "pak_fixture.h"
#include "support/forwarding_file_system.h"

namespace {

namespace fs = std::filesystem;

// Lists every name as `kind`.
class ListingAs final : public jox_test::ForwardingFileSystem {
 public:
  explicit ListingAs(std::optional<host_files::FileKind> kind) : kind_(kind) {}
  int ListDirectory(const std::string& path, std::vector<host_files::ListedName>& names) override {
    const int error = ForwardingFileSystem::ListDirectory(path, names);
    for (host_files::ListedName& name : names) name.kind = kind_;
    return error;
  }

 private:
  std::optional<host_files::FileKind> kind_;
};

TEST(CreateInputs, WhatANameIsDecidesNotWhatTheListingSays) {
  jox_test::ScratchDirectory dir;
  // In name order: a small file, a link to nothing, a FIFO, links to a
  // folder and to a file, a folder, then a larger file (after which a
  // folder is looked at first) and one more small file.
  fs::create_directories(dir.Path("src/sub"));
  dir.Put("src/a.txt", "a");
  dir.Put("src/x-big.bin", std::string(5000, 'b'));
  dir.Put("src/z.txt", "zz");
  dir.Put("src/sub/c.txt", "ccc");
  ASSERT_EQ(::mkfifo(dir.Path("src/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("a.txt", dir.Path("src/link-file").c_str()), 0);
  ASSERT_EQ(::symlink("sub", dir.Path("src/link-dir").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.Path("src/dangling").c_str()), 0);
  const auto create = [&](host_files::FileSystem& files, const std::string& pack) {
    const auto run = jox_test::RunVerb(files, {"create", dir.Path(pack), "-C", dir.Path("src"), "."});
    EXPECT_EQ(run.code, paklib::ExitCode::Ok) << run.failure;
    return jox_test::ReadFileBytes(dir.Path(pack));
  };
  const auto real = host_files::MakePosixFileSystem();
  const std::string expected = create(*real, "real.pak");
  EXPECT_EQ(jox_test::RunPak(dir.Path(), "list -1 real.pak").out, "a.txt\nlink-file\nsub/c.txt\nx-big.bin\nz.txt\n");
  ListingAs allFiles(host_files::FileKind::File);
  EXPECT_EQ(create(allFiles, "files.pak"), expected);
  ListingAs unknown(std::nullopt);
  EXPECT_EQ(create(unknown, "unknown.pak"), expected);
}

}  // namespace
