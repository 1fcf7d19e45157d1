#include "jox_pak/landed_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using jox_pak::LandedFiles;

struct Landing {
  uint64_t hash;
  std::string path;
};

// Each path is looked for before it is added (not there yet) and after all
// are added (found as its own entry); a path never added is never found.
void ExpectEachFoundAsItsOwn(const std::vector<Landing>& landings) {
  LandedFiles landed;
  std::vector<std::string> written;
  const auto find = [&](const Landing& l) {
    return landed.Find(l.hash, [&](uint32_t j) { return written.at(j) == l.path; });
  };
  for (const Landing& l : landings) {
    ASSERT_EQ(find(l), std::nullopt) << l.path;
    landed.Add(l.hash, static_cast<uint32_t>(written.size()));
    written.push_back(l.path);
  }
  for (uint32_t j = 0; j < landings.size(); ++j) EXPECT_EQ(find(landings[j]), j) << landings[j].path;
  for (const Landing& l : landings) EXPECT_EQ(find({l.hash, "never written"}), std::nullopt);
}

// Hashes chosen to meet: one hash for different paths, one home slot for
// different hashes, probes that run past the table's end.
TEST(LandedFiles, AHashMatchIsALandingOnlyWhenThePathsAreTheSame) {
  const struct Case {
    const char* what;
    std::vector<Landing> landings;
  } cases[] = {
      {"one hash, three paths", {{42, "a"}, {42, "b"}, {42, "c"}}},
      {"one home slot, different hashes", {{7, "a"}, {7 + 16, "b"}, {7 + 32, "c"}}},
      {"the same 32 bits, different hashes", {{1ull << 32, "a"}, {1, "b"}}},
      {"probes that wrap", {{15, "a"}, {15, "b"}, {31, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectEachFoundAsItsOwn(c.landings);
  }
}

// Growing moves every slot: what was found before is found after, the
// entries of one hash included.
TEST(LandedFiles, EveryLandingIsFoundAfterTheTableGrows) {
  std::vector<Landing> landings;
  for (uint64_t i = 0; i < 5000; ++i) landings.push_back({i % 7 == 0 ? 99 : i * 0x9E3779B97F4A7C15ull, std::to_string(i)});
  ExpectEachFoundAsItsOwn(landings);
}

}  // namespace
