/*
 * Runs a DosFileSystem over a host that fails chosen calls, and checks which DOS error number
 * comes back, from which call, and what becomes of the handle. A test arms a failure through the
 * shared host pointer, then issues DOS calls until one reaches the armed host call. Small writes
 * are buffered, so a host write can fail in a later DOS call than the one that supplied the bytes;
 * the order of arming, writing and flushing therefore matters.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos_file_system.h"
#include "support/failing_file_system.h"
#include "machine/dos_fixture.h"

namespace {

using machine::DosFileSystem;
using machine::DosHandle;
using jox_test::Call;
using jox_test::FailingFileSystem;

class DosFailures : public jox_test::DosFixture {
 protected:
  DosFailures() : DosFailures(std::make_shared<FailingFileSystem>()) {}
  // One object goes both to the base, which gives it to dos, and to host, so a failure armed
  // through host hits the calls dos makes. The delegation is needed because the base is built
  // before the member host exists.
  explicit DosFailures(std::shared_ptr<FailingFileSystem> failing) : DosFixture(failing), host(failing) {}

  std::shared_ptr<FailingFileSystem> host;
};

// A way to push buffered bytes out to the host. The returned value is the DOS error; name labels
// failures and also picks out the close case.
struct FlushingCall {
  const char* name;
  std::function<uint16_t(DosFileSystem&, uint16_t)> call;
};

// Buffered bytes whose host write fails: the next call that flushes them
// reports it, once, whichever call that is.
TEST_F(DosFailures, AFailedWriteBehindSurfacesOnTheNextFlushingCall) {
  const std::vector<FlushingCall> calls = {
      {"seek", [](DosFileSystem& d, uint16_t h) { return d.Seek(h, 0); }},
      {"truncate", [](DosFileSystem& d, uint16_t h) { return d.Truncate(h); }},
      {"commit", [](DosFileSystem& d, uint16_t h) { return d.Commit(h); }},
      {"read",
       [](DosFileSystem& d, uint16_t h) {
         char byte;
         uint32_t done;
         return d.Read(h, &byte, 1, done);
       }},
      {"large write",
       [](DosFileSystem& d, uint16_t h) {
         // A block of the buffer's full size cannot fit beside the five bytes already pending, so
         // this write has to flush them.
         const std::string block(DosHandle::kBufferSize, 'b');
         uint32_t done;
         return d.Write(h, block.data(), static_cast<uint32_t>(block.size()), done);
       }},
      {"close", [](DosFileSystem& d, uint16_t h) { return d.Close(h); }},
  };
  for (const FlushingCall& c : calls) {
    // The host's cause must survive the delay: EIO comes out as 29 and ENOSPC as 101, whichever
    // call does the flushing.
    for (const auto& [error, expected] : std::vector<std::pair<int, uint16_t>>{{EIO, 29}, {ENOSPC, 101}}) {
      const uint16_t handle = CreateNew("out.bin");
      uint32_t done = 0;
      // Armed before the write, yet the write returns 0 with done at 5, because the bytes only
      // enter the buffer. The failure waits for the host write made inside c.call.
      host->FailCall(jox_test::Call::Write, 1, error);
      ASSERT_EQ(dos.Write(handle, "hello", 5, done), 0) << c.name;
      EXPECT_EQ(done, 5u);
      EXPECT_EQ(c.call(dos, handle), expected) << c.name << " errno " << error;
      EXPECT_TRUE(host->Failed()) << c.name;
      // The close case has already given up its handle. For the others, a 0 here shows that the
      // error was not kept for a second report.
      if (std::string(c.name) != "close") {
        EXPECT_EQ(dos.Close(handle), 0) << c.name;
      }
    }
  }
}

TEST_F(DosFailures, AFailedFlushOnCloseStillClosesTheHandle) {
  const uint16_t handle = CreateNew("out.bin");
  uint32_t done = 0;
  host->FailCall(jox_test::Call::Write, 1, EIO);
  ASSERT_EQ(dos.Write(handle, "x", 1, done), 0);
  EXPECT_EQ(dos.Close(handle), 29);
  // Error 6 shows that the handle went away although the first close returned 29.
  EXPECT_EQ(dos.Close(handle), 6);
}

TEST_F(DosFailures, AFailedHostCloseIsReportedAndFreesTheHandle) {
  const uint16_t handle = CreateNew("out.bin");
  host->FailCall(jox_test::Call::Close, 1, EIO);
  EXPECT_EQ(dos.Close(handle), 29);
  EXPECT_EQ(dos.Close(handle), 6);
  uint16_t again = 0;
  EXPECT_EQ(dos.Create("other.bin", again), 0);
  // Getting the same number again shows that the slot was really released, not just marked bad.
  EXPECT_EQ(again, handle);
}

TEST_F(DosFailures, AFullDiskMakesLargeWritesShortAndBufferedOnesFail) {
  const uint16_t handle = CreateNew("full.bin");
  // The host takes 10000 bytes in all. The 16384-byte write therefore succeeds with done at 10000,
  // and the position follows the bytes stored, not those asked for.
  host->LimitWrites(10000);
  const std::string block(16384, 'f');
  uint32_t done = 0;
  EXPECT_EQ(dos.Write(handle, block.data(), 16384, done), 0);
  EXPECT_EQ(done, 10000u);
  uint32_t position = 0;
  ASSERT_EQ(dos.Tell(handle, position), 0);
  EXPECT_EQ(position, 10000u);
  // These 100 bytes fit in the buffer, so the full disk shows only when close flushes them, as
  // 101.
  ASSERT_EQ(dos.Write(handle, block.data(), 100, done), 0);
  EXPECT_EQ(dos.Close(handle), 101);
  EXPECT_EQ(scratch.Get("full.bin"), block.substr(0, 10000));
}

TEST_F(DosFailures, HostErrorsOfReadsSeeksAndOpensReachTheCaller) {
  scratch.Put("in.bin", std::string(100, 'i'));
  uint16_t handle = 0;
  host->FailCall(jox_test::Call::Open, 1, EACCES);
  EXPECT_EQ(dos.Open("in.bin", 0, handle), 5);
  host->FailCall(jox_test::Call::Open, 1, EMFILE);
  EXPECT_EQ(dos.Open("in.bin", 0, handle), 4);
  // The same open now succeeds, so each armed failure was used up by one call.
  ASSERT_EQ(dos.Open("in.bin", 0, handle), 0);
  char bytes[10];
  uint32_t done = 0;
  host->FailCall(jox_test::Call::Read, 1, EIO);
  EXPECT_EQ(dos.Read(handle, bytes, 10, done), 30);
  EXPECT_EQ(done, 0u);
  host->FailCall(jox_test::Call::Seek, 1, EIO);
  EXPECT_EQ(dos.Seek(handle, 50000), 29);
  // The failed seek leaves the handle usable: from 90, ten bytes reach exactly to the end of the
  // 100-byte file.
  EXPECT_EQ(dos.Seek(handle, 90), 0);
  EXPECT_EQ(dos.Read(handle, bytes, 10, done), 0);
  EXPECT_EQ(done, 10u);
  // Closing the read-only handle must not truncate, so the failure stays armed through the close
  // and the reopen and strikes the explicit Truncate below.
  host->FailCall(jox_test::Call::Truncate, 1, EIO);
  EXPECT_EQ(dos.Close(handle), 0);
  ASSERT_EQ(dos.Open("in.bin", 2, handle), 0);
  EXPECT_EQ(dos.Truncate(handle), 29);
  EXPECT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("in.bin"), std::string(100, 'i'));
}

// Another handle on the same file takes the buffer over; the flush error
// that happens then belongs to the handle whose bytes were lost.
TEST_F(DosFailures, AFlushForcedByAnotherHandleReportsToItsOwner) {
  scratch.Put("shared.bin", "0123456789");
  uint16_t writer = 0;
  uint16_t reader = 0;
  ASSERT_EQ(dos.Open("shared.bin", 2, writer), 0);
  ASSERT_EQ(dos.Open("shared.bin", 0, reader), 0);
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(writer, "ab", 2, done), 0);
  host->FailCall(jox_test::Call::Write, 1, EIO);
  char back[10];
  // This read forces the pending "ab" out and that write fails. The reader still gets 0 and the
  // old ten bytes, not "ab23456789".
  EXPECT_EQ(dos.Read(reader, back, 10, done), 0);
  EXPECT_EQ(std::string(back, done), "0123456789");
  EXPECT_TRUE(host->Failed());
  // The kept error comes out at the writer's next call, and once only, so its close then returns
  // 0.
  EXPECT_EQ(dos.Seek(writer, 0), 29);
  EXPECT_EQ(dos.Close(writer), 0);
  EXPECT_EQ(dos.Close(reader), 0);
}

}  // namespace
