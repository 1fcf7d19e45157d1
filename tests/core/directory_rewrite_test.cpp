#include "core/directory_rewrite.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/little_endian.h"
#include "support/pack_builder.h"

namespace {

// A plan carried out on a file held in memory, step by step.
void CarryOut(const core::RewriteStep& step, std::string& file) {
  switch (step.kind) {
    case core::RewriteStep::Kind::Copy: {
      const std::string bytes = file.substr(step.from, step.count);
      if (file.size() < step.at + step.count) file.resize(step.at + step.count);
      file.replace(step.at, step.count, bytes);
      break;
    }
    case core::RewriteStep::Kind::Write:
      if (file.size() < step.at + step.bytes.size()) file.resize(step.at + step.bytes.size());
      std::memcpy(&file[step.at], step.bytes.data(), step.bytes.size());
      break;
    case core::RewriteStep::Kind::Cut: file.resize(step.at); break;
    case core::RewriteStep::Kind::Commit: break;
  }
}

// The records the header names, as bytes.
std::string NamedRecords(const std::string& file) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const auto offset = static_cast<size_t>(core::ReadLe32(bytes + 4));
  const auto length = static_cast<size_t>(core::ReadLe32(bytes + 8));
  return offset + length <= file.size() ? file.substr(offset, length) : "outside the file";
}

core::PackHeader HeaderOf(const std::string& file) {
  return core::DecodeHeader(reinterpret_cast<const uint8_t*>(file.data()));
}

TEST(PlanRecordRewrite, AfterEveryStepTheHeaderNamesTheOldRecordsOrTheNew) {
  std::string file = BuildPack({{"a.txt", std::string(700, 'a')}, {"b.txt", "bb"}, {"c.txt", "ccc"}});
  const std::string original = file;
  const core::PackHeader header = HeaderOf(file);
  const std::string oldRecords = NamedRecords(file);
  // b.txt removed: the records of a.txt and c.txt, at the same offset.
  const std::string newRecords = oldRecords.substr(0, 64) + oldRecords.substr(128, 64);
  const uint64_t cutAt = static_cast<uint64_t>(header.dirOffset) + newRecords.size();
  const core::RewritePlan plan = core::PlanRecordRewrite(
      header, file.size(), std::vector<uint8_t>(newRecords.begin(), newRecords.end()), cutAt);
  for (const core::RewriteStep& step : plan) {
    CarryOut(step, file);
    const std::string named = NamedRecords(file);
    EXPECT_TRUE(named == oldRecords || named == newRecords);
    const auto data = static_cast<size_t>(header.dirOffset) - 12;
    EXPECT_TRUE(file.compare(0, 4, original, 0, 4) == 0 && file.compare(12, data, original, 12, data) == 0)
        << "the magic or entry data changed";
  }
  EXPECT_EQ(NamedRecords(file), newRecords);
  EXPECT_EQ(file.size(), original.size() - 64);
}

TEST(PlanGuard, NothingToDoWhenTheHeaderNamesACopyAlready) {
  core::PackHeader onDisk;
  onDisk.dirOffset = 5000;
  onDisk.dirLength = 128;
  EXPECT_TRUE(core::PlanGuard(onDisk, 100, 6000, 200).empty());
  const core::RewritePlan plan = core::PlanGuard(onDisk, 5000, 5128, 9000);
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.front().kind, core::RewriteStep::Kind::Copy);
  EXPECT_EQ(plan.front().at, 9000u);  // behind the final layout, which lies past the file's end
}

TEST(RecordsFitAt, RefusesRecordsOverKeptDataOrTheHeader) {
  const auto entry = [](int32_t offset, int32_t size) { return core::PackEntry{{}, offset, size}; };
  struct Case {
    int32_t dirOffset;
    size_t count;
    std::vector<core::PackEntry> kept;
    bool fits;
  };
  const Case cases[] = {
      {100, 2, {entry(12, 88)}, true},                  // data ends where the records begin
      {100, 2, {entry(12, 89)}, false},                 // one byte under the first record
      {100, 2, {entry(12, 88), entry(228, 10)}, true},  // data behind the records
      {100, 2, {entry(227, 10)}, false},                // begins under the last record
      {100, 2, {entry(150, 0)}, true},                  // an empty entry holds no data
      {8, 1, {}, false},                                // over the placement fields
      {100, 1, {entry(0, 10)}, false},                  // data over the placement fields
  };
  for (const Case& c : cases) EXPECT_EQ(core::RecordsFitAt(c.dirOffset, c.count, c.kept), c.fits) << c.dirOffset;
}

}  // namespace
