// Look-ups by name find every entry of that name in directory order, and
// no entry whose name only begins with it.
#include "paklib/name_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A name longer than the field is cut to fit, and one that fills the field has no terminating zero
// after it.
core::PackEntry Entry(const std::string& name) {
  core::PackEntry entry;
  std::memcpy(entry.name.data(), name.data(), std::min(name.size(), entry.name.size()));
  return entry;
}

TEST(NameIndex, FindsEveryEntryOfANameInDirectoryOrder) {
  // The repeated names are kept apart on purpose, b.txt at 0, 3 and 8, so that directory order is
  // really tested. The neighbours a, a/b and ab share a beginning and must not be mixed up.
  const std::vector<core::PackEntry> entries = {Entry("b.txt"), Entry("a"), Entry("a/b"), Entry("b.txt"),
                                                Entry("ab"),    Entry(""),  Entry("a"),   Entry(std::string(56, 'z')),
                                                Entry("b.txt")};
  const paklib::NameIndex index(entries);
  const struct Case {
    std::string name;
    std::vector<uint32_t> all;
  } cases[] = {{"b.txt", {0, 3, 8}},        {"a", {1, 6}}, {"a/b", {2}}, {"ab", {4}}, {"", {5}}, {"a/", {}},
               {std::string(56, 'z'), {7}}, {"b.tx", {}},  {"c", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE('"' + c.name + '"');
    const std::span<const uint32_t> all = index.All(c.name);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.end()), c.all);
    // An absent name must give an empty First, and front() may not be called on an empty vector.
    if (c.all.empty())
      EXPECT_FALSE(index.First(c.name));
    else
      EXPECT_EQ(index.First(c.name), c.all.front());
  }
}

}  // namespace
