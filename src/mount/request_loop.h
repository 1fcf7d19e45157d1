// The loop that serves the kernel's requests for one mount.
#pragma once
#include "mount/fuse_library.h"

namespace pack_mount {

// Serves requests until the kernel ends the session (the unmount) or a
// signal does. After each request it keeps asking for the next one for a
// short while before it sleeps: a program working through many files sends
// the next request within that time, and finds this process awake instead
// of waiting for it to be woken, which costs more than the request itself.
void ServeRequests(fuse_session* session);

}  // namespace pack_mount
