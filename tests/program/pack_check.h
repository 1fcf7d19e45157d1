// Reads a pack file back as the program's loader would, to check what a
// command or a failure left behind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pack_builder.h"

struct PackRecord {
  std::string name;  // the 56-byte field, zero bytes included
  int32_t offset = 0;
  int32_t size = 0;
  bool operator==(const PackRecord&) const = default;
};


// The records, when the file loads: magic, at most 950 records, all inside
// the file. Empty when it would not load.
inline std::optional<std::vector<PackRecord>> LoadRecords(const std::string& file) {
  if (file.size() < 12 || file.compare(0, 4, "PACK") != 0) return std::nullopt;
  const uint64_t at = static_cast<uint32_t>(GetLe32(file, 4));
  const uint64_t count = static_cast<uint32_t>(GetLe32(file, 8)) / 64;
  if (count > 950 || at + 64 * count > file.size()) return std::nullopt;
  std::vector<PackRecord> records;
  for (uint64_t i = 0; i < count; ++i) {
    const size_t r = static_cast<size_t>(at + 64 * i);
    records.push_back({file.substr(r, 56), GetLe32(file, r + 56), GetLe32(file, r + 60)});
  }
  return records;
}

// The records of a pack as BuildPack lays it out.
inline std::vector<PackRecord> RecordsOf(const std::vector<TestEntry>& entries) {
  std::vector<PackRecord> records;
  int64_t offset = 12;
  for (const TestEntry& e : entries) {
    std::string name = e.name.substr(0, 56);
    name.resize(56, '\0');
    records.push_back({name, static_cast<int32_t>(offset), static_cast<int32_t>(e.data.size())});
    offset += static_cast<int64_t>(e.data.size());
  }
  return records;
}

// Whether every record's data in the file is the entry's data.
inline bool DataMatches(const std::string& file, const std::vector<PackRecord>& records,
                        const std::vector<std::string>& data) {
  if (records.size() != data.size()) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(records[i].offset)) + data[i].size();
    if (static_cast<size_t>(records[i].size) != data[i].size() || end > file.size()) return false;
    if (file.compare(static_cast<size_t>(records[i].offset), data[i].size(), data[i]) != 0) return false;
  }
  return true;
}

// One state a pack may be found in: its records and their data.
struct PackState {
  std::vector<PackRecord> records;
  std::vector<std::string> data;
};

// The state BuildPack(entries) is in.
inline PackState StateOf(const std::vector<TestEntry>& entries) {
  PackState state{RecordsOf(entries), {}};
  for (const TestEntry& e : entries) state.data.push_back(e.data);
  return state;
}

// "old", "new", or what is wrong with the file.
inline std::string WhichState(const std::string& file, const PackState& before, const PackState& after) {
  const auto records = LoadRecords(file);
  if (!records) return "does not load";
  if (*records == before.records) return DataMatches(file, *records, before.data) ? "old" : "old, data damaged";
  if (*records == after.records) return DataMatches(file, *records, after.data) ? "new" : "new, data damaged";
  return "a mix of directories";
}
