// jox-pak: the command-line pack tool.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host_files/posix_file_system.h"
#include "jox_pak/verbs.h"

int main(int argc, char** argv) {
  using paklib::ExitCode;
  // A directory of many entries passes through a few large buffers in
  // turn: kept in the heap, each reuses the pages of the one before rather
  // than faulting in new ones and handing the old ones back.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  jox_pak::CommandLine line;
  paklib::ExitCode code = paklib::ExitCode::Ok;
  std::unique_ptr<host_files::FileSystem> files = host_files::MakePosixFileSystem();
  try {
    line = jox_pak::ParseCommandLine(arguments);
  } catch (const paklib::Failure& failure) {
    std::fprintf(stderr, "jox-pak: %s\n", failure.what());
    return static_cast<int>(failure.Code());
  }
  jox_pak::Console console(line.verbosity, ::isatty(STDERR_FILENO) == 1, jox_pak::WritesDataOut(line));
  try {
    code = jox_pak::RunCommandLine(*files, console, line);
  } catch (const paklib::Failure& failure) {
    console.Error(failure.what());
    code = failure.Code();
  } catch (const std::bad_alloc&) {
    console.Error("out of memory");
    code = paklib::ExitCode::Io;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "jox-pak: standard output: cannot write: %s\n", std::strerror(errno));
    if (code == paklib::ExitCode::Ok) code = paklib::ExitCode::Io;
  }
  return static_cast<int>(code);
}
