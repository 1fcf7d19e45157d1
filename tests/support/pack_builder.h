// Pack files for tests and benchmarks: header, entry data, directory, in the
// layout asked, whatever the values (a wrong magic, offsets past the end).
#pragma once
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/le_bytes.h"

struct TestEntry {
  std::string name;  // up to 56 bytes; padded with zero bytes
  std::string data;
};

inline std::string Record(const std::string& name, int64_t offset, int64_t size) {
  std::string record(64, '\0');
  record.replace(0, std::min<size_t>(name.size(), 56), name.substr(0, 56));
  PutLe32(record, 56, offset);
  PutLe32(record, 60, size);
  return record;
}

inline std::string Header(const std::string& magic, int64_t dirOffset, int64_t dirLength) {
  std::string header(12, '\0');
  header.replace(0, 4, magic.substr(0, 4));
  PutLe32(header, 4, dirOffset);
  PutLe32(header, 8, dirLength);
  return header;
}

// Writes a pack to a seekable stream as its entries come: the header's room,
// each entry's data in turn, then at Finish the directory and the header.
class PackWriter {
 public:
  explicit PackWriter(std::ostream& out) : out_(out) { out_ << std::string(12, '\0'); }

  void Add(const std::string& name, std::string_view data) {
    directory_ += Record(name, offset_, static_cast<int64_t>(data.size()));
    out_.write(data.data(), static_cast<std::streamsize>(data.size()));
    offset_ += static_cast<int64_t>(data.size());
  }

  void Finish() {
    out_ << directory_;
    out_.seekp(0);
    out_ << Header("PACK", offset_, static_cast<int64_t>(directory_.size()));
    out_.seekp(0, std::ios::end);
  }

 private:
  std::ostream& out_;
  std::string directory_;
  int64_t offset_ = 12;
};

// Header, data in order, directory at the end.
inline std::string BuildPack(const std::vector<TestEntry>& entries) {
  std::ostringstream out;
  PackWriter pack(out);
  for (const TestEntry& e : entries) pack.Add(e.name, e.data);
  pack.Finish();
  return std::move(out).str();
}

// Header, directory, then the data: a layout other tools write.
inline std::string BuildPackDirectoryFirst(const std::vector<TestEntry>& entries) {
  std::string directory, data;
  const int64_t first = 12 + 64 * static_cast<int64_t>(entries.size());
  for (const TestEntry& e : entries) {
    directory += Record(e.name, first + static_cast<int64_t>(data.size()), static_cast<int64_t>(e.data.size()));
    data += e.data;
  }
  return Header("PACK", 12, static_cast<int64_t>(directory.size())) + directory + data;
}

// n entries named e1.dat .. en.dat with sizes 100, 200, ...
inline std::vector<TestEntry> NumberedEntries(int n) {
  std::vector<TestEntry> entries;
  for (int i = 1; i <= n; ++i) entries.push_back({"e" + std::to_string(i) + ".dat", std::string(static_cast<size_t>(i) * 100, 'x')});
  return entries;
}
