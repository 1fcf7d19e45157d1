#include "mount/request_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace pack_mount {
namespace {

// Long enough to span what a reader does between two files (read the
// cached bytes, write them out, open the next), short enough that an idle
// mount costs nothing: one core for at most this long after a request.
constexpr std::chrono::microseconds kStayAwake{150};

// The buffer libfuse fills, freed with the allocator that made it.
struct RequestBuffer {
  fuse_buf buf{};
  ~RequestBuffer() { std::free(buf.mem); }
};

}  // namespace

void ServeRequests(fuse_session* session) {
  const FuseFunctions& fuse = Fuse();
  const int device = fuse.fuse_session_fd(session);
  // Without blocking, asking costs one call and poll sleeps when it must.
  // Should the device refuse, each ask blocks: served as well, only later.
  ::fcntl(device, F_SETFL, ::fcntl(device, F_GETFL) | O_NONBLOCK);
  RequestBuffer request;
  while (!fuse.fuse_session_exited(session)) {
    int got = fuse.fuse_session_receive_buf(session, &request.buf);
    if (got == -EAGAIN) {
      const auto until = std::chrono::steady_clock::now() + kStayAwake;
      while (got == -EAGAIN && std::chrono::steady_clock::now() < until) {
        ::sched_yield();
        got = fuse.fuse_session_receive_buf(session, &request.buf);
      }
      if (got == -EAGAIN) {
        pollfd ready{device, POLLIN, 0};
        // A signal ends the wait; the loop then sees the session exited.
        ::poll(&ready, 1, -1);
        continue;
      }
    }
    if (got == -EINTR) continue;
    // 0: the session ended (unmounted, or the connection aborted).
    if (got <= 0) break;
    fuse.fuse_session_process_buf(session, &request.buf);
  }
}

}  // namespace pack_mount
