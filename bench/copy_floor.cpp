// The least a copy through the program's own buffer can cost: the request
// pattern of jox's block copies (blocks of BLOCK bytes, then the rest of each
// piece a byte per request) served the way the DOS layer serves it (host
// reads and writes through buffers that start at 8 KiB and double to
// 64 KiB, those ending on multiples of 64 KiB), with nothing else: no
// machine, no screen, no progress line. The
// copy is made durable at its end, as jox makes its own. A peer for the copy
// benchmarks: jox / floor is the program's own cost, floor / cp what copying
// through user memory costs against an in-kernel copy.
//
// Usage: copy_floor SOURCE TARGET BLOCK [PIECE]
//   PIECE: the source is copied as pieces of this many bytes (an entry
//   each), every piece in blocks and then bytes; default: one piece.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kFirstBuffer = 8 * 1024;
constexpr size_t kLargestBuffer = 64 * 1024;

// A buffer of `step` bytes at `offset` of the file, as the DOS layer sizes it.
size_t Room(size_t step, uint64_t offset) {
  return step < kLargestBuffer ? step : kLargestBuffer - static_cast<size_t>(offset % kLargestBuffer);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "copy_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

class Source {
 public:
  explicit Source(int fd) : fd_(fd) {}
  // Up to count bytes; fewer only at the end of the file.
  size_t Take(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
      if (at_ == length_) {
        step_ = std::min(2 * step_, kLargestBuffer);
        const ssize_t got = ::read(fd_, buffer_.get(), Room(step_, offset_));
        if (got < 0) Fail("read");
        if (got == 0) break;
        at_ = 0;
        length_ = static_cast<size_t>(got);
        offset_ += length_;
      }
      const size_t take = std::min(count - done, length_ - at_);
      if (take == 1)
        out[done] = buffer_[at_];
      else
        std::memcpy(out + done, buffer_.get() + at_, take);
      at_ += take;
      done += take;
    }
    return done;
  }

 private:
  int fd_;
  std::unique_ptr<uint8_t[]> buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kLargestBuffer);
  size_t step_ = kFirstBuffer / 2;
  uint64_t offset_ = 0;
  size_t at_ = 0, length_ = 0;
};

class Target {
 public:
  explicit Target(int fd) : fd_(fd) {}
  void Put(const uint8_t* in, size_t count) {
    while (count > 0) {
      const size_t take = std::min(count, room_ - length_);
      if (take == 1)
        buffer_[length_] = *in;
      else
        std::memcpy(buffer_.get() + length_, in, take);
      length_ += take;
      in += take;
      count -= take;
      if (length_ == room_) {
        Flush();
        step_ = std::min(2 * step_, kLargestBuffer);
        room_ = Room(step_, offset_);
      }
    }
  }
  void Flush() {
    for (size_t done = 0; done < length_;) {
      const ssize_t wrote = ::write(fd_, buffer_.get() + done, length_ - done);
      if (wrote <= 0) Fail("write");
      done += static_cast<size_t>(wrote);
    }
    offset_ += length_;
    length_ = 0;
  }

 private:
  int fd_;
  std::unique_ptr<uint8_t[]> buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kLargestBuffer);
  size_t step_ = kFirstBuffer;
  size_t room_ = kFirstBuffer;
  uint64_t offset_ = 0;
  size_t length_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: copy_floor SOURCE TARGET BLOCK [PIECE]\n");
    return 2;
  }
  const size_t block = std::stoul(argv[3]);
  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail(argv[1]);
  struct stat info {};
  if (::fstat(in, &info) != 0) Fail(argv[1]);
  const uint64_t piece = argc == 5 ? std::stoull(argv[4]) : std::max<uint64_t>(info.st_size, 1);
  if (block == 0 || block > kLargestBuffer || piece == 0) {
    std::fprintf(stderr, "copy_floor: BLOCK must be 1 to 65536 bytes, PIECE above 0\n");
    return 2;
  }
  const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) Fail(argv[2]);
  Source source(in);
  Target target(out);
  auto buffer = std::make_unique_for_overwrite<uint8_t[]>(block);
  for (bool more = true; more;) {
    uint64_t left = piece;
    for (; more && left >= block; left -= block) {
      const size_t got = source.Take(buffer.get(), block);
      target.Put(buffer.get(), got);
      more = got == block;
    }
    for (; more && left > 0; --left) {
      uint8_t byte = 0;
      more = source.Take(&byte, 1) == 1;
      if (more) target.Put(&byte, 1);
    }
  }
  target.Flush();
  if (::fdatasync(out) != 0) Fail("fdatasync");
  if (::close(out) != 0) Fail("close");
  ::close(in);
  return 0;
}
