// Host calls that a signal can interrupt are made again, so that no caller
// of the host-file layer ever sees EINTR.
#pragma once
#include <cerrno>

namespace host_files {

// Calls `call` until it returns something other than -1, or fails with an
// error other than EINTR; returns that result (errno is left as it failed).
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace host_files
