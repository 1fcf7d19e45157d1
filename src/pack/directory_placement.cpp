#include "pack/directory_placement.h"

#include <vector>

#include "pack/pack_directory.h"
#include "platform/files.h"

int32_t TrueSize() {
  uint32_t total = kHeaderBytes + kRecordBytes * Directory.count;
  for (uint16_t i = 1; i <= Directory.count; ++i) total += static_cast<uint32_t>(Directory.entries[i].size);
  return static_cast<int32_t>(total);
}

bool DirectoryAtEnd() {
  int32_t highest = 0;
  for (uint16_t i = 1; i <= Directory.count; ++i) {
    if (Directory.entries[i].offset > highest) highest = Directory.entries[i].offset;
  }
  return Directory.header.dirOffset > highest;
}

void WriteBackDirectory() {
  if (!DirectoryAtEnd()) return;
  uint8_t header[kHeaderBytes];
  EncodeHeader(Directory.header, header);
  platform::SeekFile(PackFile, 0);
  platform::WriteFile(PackFile, header, kHeaderBytes);
  std::vector<uint8_t> records(kRecordBytes * Directory.count);
  for (uint16_t i = 1; i <= Directory.count; ++i) EncodeEntry(Directory.entries[i], &records[kRecordBytes * (i - 1u)]);
  platform::SeekFile(PackFile, static_cast<uint32_t>(Directory.header.dirOffset));
  if (!records.empty()) platform::WriteFile(PackFile, records.data(), static_cast<uint32_t>(records.size()));
  platform::TruncateFile(PackFile);
}
