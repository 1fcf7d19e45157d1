/*
 * Drives DOS-style reads, writes, seeks, truncations and commits on files in a scratch directory,
 * through a host file system that records what reaches it. Each test checks two sides: that the
 * bytes come out right, and that the host saw few, large or well-placed calls. One fixture counts
 * calls by kind, the other keeps the size of each read and write, the writebacks and the syncs.
 * Data held in a handle's buffer may reach the host only at a later write, seek, commit or close,
 * so the tests close or commit before they judge totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/counting_file_system.h"
#include "machine/dos_fixture.h"

namespace {

using jox_test::CountingFileSystem;
using machine::DosHandle;
using jox_test::Call;

// Multiplying by 7 alone would repeat every 256 bytes, so a block taken from the wrong buffer
// could pass unnoticed. The slow i / 251 term shifts each repeat: byte 0 is 0, byte 256 is 1, byte
// 8192 is 32 and byte 65536 is 5.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class DosBuffering : public jox_test::DosFixture {
 protected:
  // Delegates so that one counting file system goes both to the base class, which is built before
  // any member, and to host. Two separate objects would leave host counting nothing.
  DosBuffering() : DosBuffering(std::make_shared<CountingFileSystem>()) {}
  explicit DosBuffering(std::shared_ptr<CountingFileSystem> counting) : DosFixture(counting), host(counting) {}

  std::shared_ptr<CountingFileSystem> host;
};

// The shape of a pack's directory load: a 12-byte header, a seek, and 950
// records of 64 bytes.
TEST_F(DosBuffering, NineHundredFiftySmallReadsCostAHandfulOfHostReads) {
  const std::string file = Pattern(100000);
  scratch.Put("pack.pak", file);
  const uint16_t handle = OpenExisting("pack.pak", 0);
  // Counts start after the open, so the bounds below cover only the reads and seeks of the load
  // itself.
  host->Reset();
  std::string header(12, '\0');
  uint32_t done = 0;
  ASSERT_EQ(dos.Read(handle, header.data(), 12, done), 0);
  EXPECT_EQ(header, file.substr(0, 12));
  // The records fill the end of the file: 950 * 64 = 60800 bytes from offset 39200. The read after
  // the loop therefore starts exactly at the end.
  const uint32_t directory = 100000 - 950 * 64;
  ASSERT_EQ(dos.Seek(handle, directory), 0);
  std::string records;
  for (int i = 0; i < 950; ++i) {
    char record[64];
    ASSERT_EQ(dos.Read(handle, record, 64, done), 0);
    ASSERT_EQ(done, 64u);
    records.append(record, 64);
  }
  EXPECT_EQ(records, file.substr(directory));
  // One read may go to the header and one more to a last, partly filled buffer; the rest must be
  // whole buffers. Unbuffered, the loop alone would cost 950 host reads.
  EXPECT_LE(host->Calls(jox_test::Call::Read), 1 + 950 * 64 / DosHandle::kBufferSize + 1);
  EXPECT_LE(host->Calls(jox_test::Call::Seek), 2u);
  // At the end of the file a read succeeds with a count of zero; it is not an error.
  ASSERT_EQ(dos.Read(handle, header.data(), 12, done), 0);
  EXPECT_EQ(done, 0u);
}

TEST_F(DosBuffering, OneByteWritesAndReadsAreGatheredIntoBlocks) {
  const std::string bytes = Pattern(20000);
  uint16_t handle = CreateNew("out.bin");
  host->Reset();
  uint32_t done = 0;
  for (char c : bytes) ASSERT_EQ(dos.Write(handle, &c, 1, done), 0);
  // The last, partly filled buffer goes out at the close, so the close has to come before the
  // count of writes and the look at the file.
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_LE(host->Calls(jox_test::Call::Write), bytes.size() / DosHandle::kBufferSize + 1);
  EXPECT_EQ(scratch.Get("out.bin"), bytes);

  handle = OpenExisting("out.bin", 0);
  host->Reset();
  std::string back;
  char c = 0;
  while (dos.Read(handle, &c, 1, done) == 0 && done == 1) back += c;
  EXPECT_EQ(back, bytes);
  // Allows one read more than for the writes: besides the partly filled last block, the loop ends
  // on a read that finds nothing left.
  EXPECT_LE(host->Calls(jox_test::Call::Read), bytes.size() / DosHandle::kBufferSize + 2);
  EXPECT_EQ(dos.Close(handle), 0);
}

TEST_F(DosBuffering, LargeRequestsGoStraightToTheHost) {
  const std::string bytes = Pattern(65536);
  const uint16_t handle = CreateNew("big.bin");
  host->Reset();
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(handle, bytes.data(), 65536, done), 0);
  EXPECT_EQ(done, 65536u);
  EXPECT_EQ(host->Calls(jox_test::Call::Write), 1u);
  // Checked while the handle is still open: the whole request must have reached the host file by
  // now, with nothing waiting for the close.
  EXPECT_EQ(std::filesystem::file_size(scratch.Path("big.bin")), 65536u);
  ASSERT_EQ(dos.Seek(handle, 0), 0);
  std::string back(65536, '\0');
  host->Reset();
  ASSERT_EQ(dos.Read(handle, back.data(), 65536, done), 0);
  EXPECT_EQ(done, 65536u);
  EXPECT_EQ(host->Calls(jox_test::Call::Read), 1u);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(dos.Close(handle), 0);
}

// Follows one file through edits that are partly still in memory. The host's own size and position
// lag behind here, so Tell and FileSize have to add in what the buffer holds.
TEST_F(DosBuffering, PositionAndSizeCountBytesStillInTheBuffer) {
  const uint16_t handle = CreateNew("grow.bin");
  uint32_t done = 0;
  uint32_t value = 0;
  ASSERT_EQ(dos.Write(handle, "0123456789", 10, done), 0);
  EXPECT_EQ(std::filesystem::file_size(scratch.Path("grow.bin")), 0u);
  ASSERT_EQ(dos.Tell(handle, value), 0);
  EXPECT_EQ(value, 10u);
  ASSERT_EQ(dos.FileSize(handle, value), 0);
  EXPECT_EQ(value, 10u);
  ASSERT_EQ(dos.Seek(handle, 4), 0);
  // Overwrites offsets 4 and 5 inside the ten bytes already written: the position becomes 6, but
  // the size stays 10, since it is the furthest byte written and not the current position.
  ASSERT_EQ(dos.Write(handle, "ab", 2, done), 0);
  ASSERT_EQ(dos.Tell(handle, value), 0);
  EXPECT_EQ(value, 6u);
  ASSERT_EQ(dos.FileSize(handle, value), 0);
  EXPECT_EQ(value, 10u);
  ASSERT_EQ(dos.Seek(handle, 2), 0);
  char back[16] = {};
  ASSERT_EQ(dos.Read(handle, back, sizeof back, done), 0);
  EXPECT_EQ(std::string(back, done), "23ab6789");
  // Two bytes past the end. The write of one byte at 12 makes the size 13, and offsets 10 and 11
  // read as zeros.
  ASSERT_EQ(dos.Seek(handle, 12), 0);
  ASSERT_EQ(dos.Write(handle, "z", 1, done), 0);
  ASSERT_EQ(dos.FileSize(handle, value), 0);
  EXPECT_EQ(value, 13u);
  EXPECT_EQ(dos.Close(handle), 0);
  // The length 13 is given because the expected text holds zero bytes, at which a plain literal
  // would be cut off.
  EXPECT_EQ(scratch.Get("grow.bin"), std::string("0123ab6789\0\0z", 13));
}

TEST_F(DosBuffering, TruncateAfterBufferedWritesKeepsWhatLiesBefore) {
  const std::string bytes = Pattern(1000);
  uint16_t handle = CreateNew("cut.bin");
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(handle, bytes.data(), 1000, done), 0);
  // Truncate cuts at the handle's current position, so after two bytes at 400 the file ends at
  // 402. The 598 bytes beyond, written earlier through the same handle, must not come back at the
  // close.
  ASSERT_EQ(dos.Seek(handle, 400), 0);
  ASSERT_EQ(dos.Write(handle, "XY", 2, done), 0);
  ASSERT_EQ(dos.Truncate(handle), 0);
  uint32_t size = 0;
  ASSERT_EQ(dos.FileSize(handle, size), 0);
  EXPECT_EQ(size, 402u);
  EXPECT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("cut.bin"), bytes.substr(0, 400) + "XY");

  // Truncating where the buffered bytes end keeps them all.
  handle = CreateNew("keep.bin");
  ASSERT_EQ(dos.Write(handle, bytes.data(), 1000, done), 0);
  ASSERT_EQ(dos.Truncate(handle), 0);
  EXPECT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("keep.bin"), bytes);
}

TEST_F(DosBuffering, ReadAheadNeverShowsStaleBytesAfterAWrite) {
  scratch.Put("edit.bin", Pattern(3000));
  const uint16_t handle = OpenExisting("edit.bin", 2);
  char byte = 0;
  uint32_t done = 0;
  // One byte is asked for, but the read-ahead may take in offsets 99 to 103 as well. Those are the
  // bytes the write below makes stale.
  ASSERT_EQ(dos.Read(handle, &byte, 1, done), 0);
  ASSERT_EQ(dos.Seek(handle, 100), 0);
  ASSERT_EQ(dos.Write(handle, "new", 3, done), 0);
  ASSERT_EQ(dos.Seek(handle, 99), 0);
  char back[5] = {};
  ASSERT_EQ(dos.Read(handle, back, 5, done), 0);
  const std::string file = Pattern(3000);
  EXPECT_EQ(std::string(back, 5), file.substr(99, 1) + "new" + file.substr(103, 1));
  EXPECT_EQ(dos.Close(handle), 0);
}

// The reader's read-ahead and the writer's unwritten bytes overlap on purpose. The reader must see
// the new bytes though the writer has neither committed nor closed.
TEST_F(DosBuffering, TwoHandlesOnOneFileSeeEachOthersWrites) {
  scratch.Put("shared.bin", "..........");
  const uint16_t reader = OpenExisting("shared.bin", 0);
  const uint16_t writer = OpenExisting("shared.bin", 2);
  char back[10] = {};
  uint32_t done = 0;
  ASSERT_EQ(dos.Read(reader, back, 2, done), 0);
  ASSERT_EQ(dos.Seek(writer, 4), 0);
  ASSERT_EQ(dos.Write(writer, "abc", 3, done), 0);
  // Continues from offset 2: two old dots, the writer's three bytes at 4 to 6, then three old
  // dots.
  ASSERT_EQ(dos.Read(reader, back, 8, done), 0);
  EXPECT_EQ(std::string(back, done), "..abc...");
  uint32_t size = 0;
  // Runs from offset 7 to 14, past the old end at 10, so the size asked through the reader has to
  // include bytes the other handle wrote.
  ASSERT_EQ(dos.Write(writer, "defghij", 7, done), 0);
  ASSERT_EQ(dos.FileSize(reader, size), 0);
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(dos.Close(reader), 0);
  EXPECT_EQ(dos.Close(writer), 0);
  EXPECT_EQ(scratch.Get("shared.bin"), "....abcdefghij");
}

// Guards the opposite case to a reader beside a writer: with no writer there is nothing to go
// stale, so alternating between the handles must not throw either buffer away. One fill of 6400
// bytes for each handle gives the bound of two host reads.
TEST_F(DosBuffering, TwoReadersOfOneFileKeepTheirReadAhead) {
  const std::string file = Pattern(6400);
  scratch.Put("twice.bin", file);
  const uint16_t first = OpenExisting("twice.bin", 0);
  const uint16_t second = OpenExisting("twice.bin", 0);
  host->Reset();
  std::string a;
  std::string b;
  for (int i = 0; i < 100; ++i) {
    char record[64];
    uint32_t done = 0;
    ASSERT_EQ(dos.Read(first, record, 64, done), 0);
    a.append(record, done);
    ASSERT_EQ(dos.Read(second, record, 64, done), 0);
    b.append(record, done);
  }
  EXPECT_EQ(a, file);
  EXPECT_EQ(b, file);
  EXPECT_LE(host->Calls(jox_test::Call::Read), 2u);
  EXPECT_EQ(dos.Close(first), 0);
  EXPECT_EQ(dos.Close(second), 0);
}

}  // namespace

namespace {

// The size of every host write and read, in order, the writebacks started
// and the number of syncs (the next of which can be made to fail).
class WriteSizes final : public jox_test::ForwardingFileSystem {
 public:
  WriteSizes() : ForwardingFileSystem(host_files::MakePosixFileSystem()) {}
  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    // Records the size asked for, before the call is made, so a short or failed write would still
    // be listed at its full request.
    sizes.push_back(count);
    return ForwardingFileSystem::Write(fd, buffer, count, done);
  }
  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    readSizes.push_back(count);
    return ForwardingFileSystem::Read(fd, buffer, count, done);
  }
  void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) override {
    writebacks.push_back({offset, length, durable});
    ForwardingFileSystem::StartWriteback(fd, offset, length, durable);
  }
  int Sync(int fd) override {
    // Counted before the failure is decided, so a sync that fails and its retry make two. The flag
    // clears itself: just one sync fails, and that one never reaches the host.
    ++syncs;
    if (failNextSync) {
      failNextSync = false;
      return EIO;
    }
    return ForwardingFileSystem::Sync(fd);
  }
  std::vector<size_t> sizes;
  std::vector<size_t> readSizes;
  // The field order matters: a test unpacks these by position as offset, length and durable.
  struct Writeback {
    uint64_t offset, length;
    bool durable;
  };
  std::vector<Writeback> writebacks;
  size_t syncs = 0;
  bool failNextSync = false;

 protected:
  // Zero lets the call go ahead; the only failure this class makes is the one in Sync.
  int Before(Call) override { return 0; }
};

class DosWriteSizes : public jox_test::DosFixture {
 protected:
  DosWriteSizes() : DosWriteSizes(std::make_shared<WriteSizes>()) {}
  explicit DosWriteSizes(std::shared_ptr<WriteSizes> sizes) : DosFixture(sizes), host(sizes) {}
  std::shared_ptr<WriteSizes> host;
};

}  // namespace

// A copy's 4072-byte blocks and single bytes: the host sees whole buffers,
// each starting where the one before ended and, as the stream goes on,
// twice as large as the one before, then the rest at the close.
TEST_F(DosWriteSizes, SmallWritesFillWholeBuffersBeforeTheyGoOut) {
  // 61380 bytes in all. The first buffer of 8192 takes two blocks (8144 bytes) and 48 bytes of the
  // third, so a block may be split between host writes. The three full buffers end at 57344, which
  // leaves 4036 bytes for the close.
  const std::string bytes = Pattern(15 * 4072 + 300);
  const uint16_t handle = CreateNew("copy.bin");
  uint32_t done = 0;
  for (size_t at = 0; at < 15 * 4072; at += 4072) {
    ASSERT_EQ(dos.Write(handle, bytes.data() + at, 4072, done), 0);
    EXPECT_EQ(done, 4072u);
  }
  for (size_t at = 15 * 4072; at < bytes.size(); ++at) ASSERT_EQ(dos.Write(handle, &bytes[at], 1, done), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("copy.bin"), bytes);
  EXPECT_EQ(host->sizes, (std::vector<size_t>{8192, 16384, 32768, bytes.size() - 57344}));
}

// A rebuild's copy: its header is written and committed first, then the
// entries' blocks follow. Once the stream's buffers are at their largest,
// the first one ends on a multiple of 64 KiB, so every host write after it
// covers whole 64 KiB pieces of the file.
TEST_F(DosWriteSizes, AStreamThatBeginsOffAMultipleIsBroughtBackOntoThem) {
  const std::string bytes = Pattern(12 + 100 * 2048);
  const uint16_t handle = CreateNew("rebuilt.pak");
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(handle, bytes.data(), 12, done), 0);
  // Forces the 12 header bytes out on their own, which sets every later write off by 12. The next
  // buffer is 16384, so the commit does not send the growth back to 8192.
  ASSERT_EQ(dos.Commit(handle), 0);
  for (size_t at = 12; at < bytes.size(); at += 2048) ASSERT_EQ(dos.Write(handle, bytes.data() + at, 2048, done), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("rebuilt.pak"), bytes);
  // 12 + 16384 + 32768 = 49164, so the next write is cut to 16372 bytes to end at 65536. Two full
  // buffers then reach 196608, and the close writes the last 8204.
  EXPECT_EQ(host->sizes, (std::vector<size_t>{12, 16384, 32768, 65536 - 49164, 65536, 65536, bytes.size() - 196608}));
}

TEST_F(DosWriteSizes, AWriteThatOverflowsTheBufferTopsItUpAndGoesOn) {
  const std::string bytes = Pattern(100 + 20000);
  const uint16_t handle = CreateNew("mixed.bin");
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(handle, bytes.data(), 100, done), 0);
  // 8092 of these bytes fill the buffer to 8192 and the other 11908 follow in a second host write.
  // The caller still gets one count for the whole request, 20000.
  ASSERT_EQ(dos.Write(handle, bytes.data() + 100, 20000, done), 0);
  EXPECT_EQ(done, 20000u);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("mixed.bin"), bytes);
  // The first buffer is topped up; the rest, a whole buffer or more, goes straight out.
  EXPECT_EQ(host->sizes, (std::vector<size_t>{8192, 20100 - 8192}));
}

// A copy reading 4072-byte blocks: each fill twice the one before up to the
// largest buffer, whose fills end on multiples of it; a read elsewhere after
// a seek fills a small buffer again.
TEST_F(DosWriteSizes, ReadAheadGrowsAlongAStreamAndStartsSmallAfterASeek) {
  const std::string bytes = Pattern(400'000);
  scratch.Put("stream.bin", bytes);
  const uint16_t handle = OpenExisting("stream.bin", 0);
  std::string back(4072, '\0');
  uint32_t done = 0;
  // Reads 73 whole blocks, 297256 bytes. The fills end at 8192, 24576, 57344 and 65536, then at
  // each 65536 up to 327680; the file is longer than that, so its end cuts no fill short.
  for (size_t at = 0; at + 4072 <= 300'000; at += 4072) {
    ASSERT_EQ(dos.Read(handle, back.data(), 4072, done), 0);
    ASSERT_EQ(back, bytes.substr(at, 4072));
  }
  // Offset 10 lies far before the bytes buffered last, so the next read has to go to the host, and
  // its 8192 shows that the growth began anew.
  ASSERT_EQ(dos.Seek(handle, 10), 0);
  char byte = 0;
  ASSERT_EQ(dos.Read(handle, &byte, 1, done), 0);
  EXPECT_EQ(byte, bytes[10]);
  EXPECT_EQ(host->readSizes,
            (std::vector<size_t>{8192, 16384, 32768, 65536 - 57344, 65536, 65536, 65536, 65536, 8192}));
  EXPECT_EQ(dos.Close(handle), 0);
}

// A long stream of small writes is handed to the disk piece by piece as it
// goes, each piece where the one before ended; a short file is left to the
// commit or the host.
TEST_F(DosWriteSizes, ALongStreamOfWritesStartsGoingToTheDiskOnTheWay) {
  const std::string bytes = Pattern(20 * 1024 * 1024);
  for (const size_t size : {size_t{100'000}, bytes.size()}) {
    host->writebacks.clear();
    const uint16_t handle = CreateNew(size == bytes.size() ? "long.bin" : "short.bin");
    uint32_t done = 0;
    // The short size is no multiple of 2048: its last write is 1696 bytes, hence the min.
    for (size_t at = 0; at < size; at += 2048)
      ASSERT_EQ(dos.Write(handle, bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(2048, size - at)), done), 0);
    // The first commit comes after the last write, so the stream runs as that of a file never
    // committed and its writebacks are not durable.
    ASSERT_EQ(dos.Commit(handle), 0);
    ASSERT_EQ(dos.Close(handle), 0);
    if (size != bytes.size()) {
      EXPECT_TRUE(host->writebacks.empty());
      continue;
    }
    EXPECT_EQ(scratch.Get("long.bin"), bytes);
    ASSERT_EQ(host->writebacks.size(), 2u);
    uint64_t next = 0;
    for (const auto& [offset, length, durable] : host->writebacks) {
      EXPECT_EQ(offset, next);
      EXPECT_GE(length, DosHandle::kWritebackStep);
      EXPECT_FALSE(durable);
      next = offset + length;
    }
    // The pieces need not cover the whole file: what follows the last one is left to the commit.
    EXPECT_LE(next, bytes.size());
  }
}

// A file the program has committed wants its data durable, so its long
// stream is made durable on the way, not only started.
TEST_F(DosWriteSizes, ACommittedFilesLongStreamIsMadeDurableOnTheWay) {
  const std::string bytes = Pattern(20 * 1024 * 1024);
  const uint16_t handle = CreateNew("long.bin");
  uint32_t done = 0;
  ASSERT_EQ(dos.Write(handle, bytes.data(), 2048, done), 0);
  // This early commit is the only difference from the long stream above, and is what turns the
  // same two writebacks into durable ones.
  ASSERT_EQ(dos.Commit(handle), 0);
  for (size_t at = 2048; at < bytes.size(); at += 2048)
    ASSERT_EQ(dos.Write(handle, bytes.data() + at, 2048, done), 0);
  ASSERT_EQ(dos.Commit(handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("long.bin"), bytes);
  ASSERT_EQ(host->writebacks.size(), 2u);
  for (const auto& writeback : host->writebacks) EXPECT_TRUE(writeback.durable);
}

// A commit syncs the host file only when something changed it since its
// last sync: through this handle, through another one (open or since
// closed), or by making or emptying it. A sync that failed is tried again.
TEST_F(DosWriteSizes, ACommitSyncsOnlyWhatChangedSinceTheLastSync) {
  // Steps on f.bin (which holds bytes) through handles a and b.
  enum class Op {
    // CreateOther makes made.bin, a file that did not exist, while Create empties f.bin. Cut
    // shortens f.bin to one byte, and FailingCommit arms one sync failure and expects the commit
    // to report it.
    OpenForWriting, OpenForReading, Create, CreateOther, Read, Write, Cut, Commit, FailingCommit, Close
  };
  struct Step {
    Op op;
    char on = 'a';
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Host syncs expected over all the steps, failed ones included.
    size_t syncs;
  };
  const std::vector<Case> cases = {
      {"only read", {{Op::OpenForWriting}, {Op::Read}, {Op::Commit}}, 0},
      {"written, then nothing new", {{Op::OpenForWriting}, {Op::Write}, {Op::Commit}, {Op::Commit}}, 1},
      {"failed sync tried again", {{Op::OpenForWriting}, {Op::Write}, {Op::FailingCommit}, {Op::Commit}}, 2},
      {"made, and emptied", {{Op::CreateOther}, {Op::Commit}, {Op::Create, 'b'}, {Op::Commit, 'b'}}, 2},
      {"cut", {{Op::OpenForWriting}, {Op::Cut}, {Op::Commit}}, 1},
      {"written by a handle since closed",
       {{Op::OpenForWriting}, {Op::Write}, {Op::Close}, {Op::OpenForReading, 'b'}, {Op::Commit, 'b'},
        {Op::Commit, 'b'}},
       1},
      {"written behind by another open handle",
       {{Op::OpenForWriting}, {Op::OpenForReading, 'b'}, {Op::Write}, {Op::Commit, 'b'}},
       1},
  };
  for (const Case& c : cases) {
    // Writes the file directly and not through dos, so the preparation does not count as a change:
    // the case that only reads expects no sync at all.
    scratch.Put("f.bin", "old bytes");
    host->syncs = 0;
    uint16_t handles[2] = {0, 0};
    for (const Step& step : c.steps) {
      // Maps 'a' to 0 and 'b' to 1. It is a reference, so an open or create step leaves its handle
      // for the later steps of the case.
      uint16_t& h = handles[step.on - 'a'];
      uint32_t done = 0;
      char byte = 0;
      switch (step.op) {
        case Op::OpenForWriting: h = OpenExisting("f.bin", 2); break;
        case Op::OpenForReading: h = OpenExisting("f.bin", 0); break;
        case Op::Create: ASSERT_EQ(dos.Create("f.bin", h), 0) << c.name; break;
        case Op::CreateOther: ASSERT_EQ(dos.Create("made.bin", h), 0) << c.name; break;
        case Op::Read: ASSERT_EQ(dos.Read(h, &byte, 1, done), 0) << c.name; break;
        case Op::Write: ASSERT_EQ(dos.Write(h, "new", 3, done), 0) << c.name; break;
        case Op::Cut:
          // Needed because Truncate cuts where the handle stands, and a fresh handle stands at 0.
          ASSERT_EQ(dos.Seek(h, 1), 0) << c.name;
          ASSERT_EQ(dos.Truncate(h), 0) << c.name;
          break;
        case Op::Commit: ASSERT_EQ(dos.Commit(h), 0) << c.name; break;
        case Op::FailingCommit:
          host->failNextSync = true;
          ASSERT_NE(dos.Commit(h), 0) << c.name;
          break;
        case Op::Close: ASSERT_EQ(dos.Close(h), 0) << c.name; break;
      }
    }
    EXPECT_EQ(host->syncs, c.syncs) << c.name;
    // Cases end with handles still open, and one left open for writing would make the next case's
    // open for writing fail. Results are ignored, since most of these numbers are not open. It
    // runs after the check, so nothing done by these closes enters the count.
    for (uint16_t h = 0; h < 20; ++h) dos.Close(h);
  }
}
