// The advisory lock on a whole file that both programs take: an
// open-file-description lock, held until the descriptor is closed (or
// released), which other programs' record locks meet.
#pragma once

namespace host_files {

// 0, EAGAIN when another open of the file holds a lock in the way, or the
// errno of the call; never waits.
int TakeWholeFileLock(int fd, bool exclusive);
void ReleaseWholeFileLock(int fd);

}  // namespace host_files
