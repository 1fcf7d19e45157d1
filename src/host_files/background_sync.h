// Makes files durable on a thread of its own while their writer goes on, so
// that the writer's own sync at the end waits for little more than the last
// piece: on disks whose flush costs as much as the writing, a hint to start
// writing back is not enough, only a real sync empties the disk's cache.
//
// A sync that fails keeps its errno for the file's next Take(), since the
// host reports a write error to one sync only.
#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace host_files {

class BackgroundSync {
 public:
  BackgroundSync() = default;
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;
  ~BackgroundSync();

  // Queues a data sync of fd, unless one is queued already.
  void Request(int fd);
  // Waits until every sync of fd asked for has run, and returns the errno of
  // one that failed since the last Take (0 if none). Called before fd is
  // synced by its owner or closed, so the thread never touches a closed fd.
  int Take(int fd);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int> queued_;
  int running_ = -1;
  std::map<int, int> errors_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace host_files
