// The advisory lock on a whole file that both programs take: an
// open-file-description lock, held until the descriptor is closed (or
// released), which other programs' record locks meet.
#pragma once

namespace host_files {

// 0, EAGAIN when another open of the file holds a lock in the way, or the
// errno of the call; never waits.
int TakeWholeFileLock(int fd, bool exclusive);
void ReleaseWholeFileLock(int fd);
// After the lock: whether `name` (below the folder `at`, or AT_FDCWD)
// still leads to the file `fd` holds, since another program may have put a
// new file in its place between the open and the lock. 0, ESTALE when it
// leads elsewhere or nowhere, or the errno of the call. `flags` as
// fstatat's (AT_SYMLINK_NOFOLLOW: the name itself, not where a link leads).
int NameStillLeadsTo(int at, const char* name, int fd, int flags);

}  // namespace host_files
