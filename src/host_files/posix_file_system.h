// The POSIX file system of the host, the one real implementation of the
// host-file layer.
#pragma once
#include <memory>

#include "host_files/file_system.h"

namespace host_files {

// Makes SIGXFSZ ignored (unless the process handles it): a write past the
// file-size limit then fails with EFBIG, a write error like a full disk,
// instead of ending the process with a change half made. Without
// `anonymousFiles` temporary files get a name from the start, as on a file
// system that has no nameless ones.
std::unique_ptr<FileSystem> MakePosixFileSystem(bool anonymousFiles = true);

}  // namespace host_files
