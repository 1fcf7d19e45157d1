// `jox-pak mount` and `jox-pak unmount`: a pack served as a folder until
// it is unmounted, and the unmount that waits for it to be written.
#pragma once
#include <string>

#include "mount/mounted_pack.h"
#include "paklib/failure.h"
#include "host_files/file_system.h"

namespace pack_mount {

struct MountRequest {
  std::string pack;
  std::string folder;
  bool foreground = false;  // else the program detaches once the mount is ready
  bool readOnly = false;
};

// Mounts the pack and serves it until it is unmounted (or told to end by
// SIGINT, SIGTERM or SIGHUP), then commits what is left and compacts the
// pack when it must. In the background, returns in the calling process
// once the mount is ready, and in the detached one at the end. `say` is
// standard error. Fails (Failure) before the mount: FuseMissing when FUSE
// is missing, naming what; Io for a dead mount point, naming the command
// that clears it; as opening and reading a pack fails.
paklib::ExitCode RunMount(host_files::FileSystem& files, const MountRequest& request, const Say& say);

// Unmounts the folder and returns once the program that served it has
// written every change, released the pack and ended; with `lazy`, at once
// (the pack is written when the last file in the mount closes). Fails (Io)
// when the mount is busy, (Usage) when no pack of ours is mounted there.
paklib::ExitCode RunUnmount(const std::string& folder, bool lazy, const Say& say);

}  // namespace pack_mount
