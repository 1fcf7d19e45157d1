#include "core/in_place_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

core::PackEntry At(int32_t offset, int32_t size) {
  core::PackEntry entry;
  entry.offset = offset;
  entry.size = size;
  return entry;
}

}  // namespace

TEST(InPlaceEdit, TheHeaderAndEveryEntrysDataAreSpared) {
  struct Case {
    int32_t dirOffset;
    std::vector<core::PackEntry> entries;
    bool spared;
  } const cases[] = {
      {12, {}, true},
      {112, {At(12, 100)}, true},                    // data ends where the directory begins
      {212, {At(12, 100), At(112, 100)}, true},
      {0, {}, false},
      {2, {}, false},                                // new data would go over the magic
      {11, {}, false},                               // ... or over dir_offset and dir_length
      {100, {At(12, 100)}, false},                   // the directory lies inside an entry's data
      {100, {At(99, 2)}, false},
      {100, {At(12, 88), At(50, 0)}, true},          // an empty entry holds nothing
      {100, {At(12, 88), At(20, -5)}, true},
      {100, {At(0, 12)}, false},                     // data in the header fields
      {100, {At(0, 4)}, true},                       // the magic is never written
      {100, {At(-10, 20)}, false},
      {0x7FFFFFF0, {At(0x7FFFFFE0, 0x7FFFFFFF)}, false},  // no 32-bit wrap
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::InPlaceEditSparesData(c.dirOffset, c.entries), c.spared) << c.dirOffset << " " << c.entries.size();
}
