// The selector looks literal arguments up by name and folder instead of
// trying each against each name; it must pick exactly what trying each
// argument on its own picks, and name the same arguments as missing.
#include "paklib/entry_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paklib/name_coding.h"

namespace {

// Near misses on purpose: "maps" is an entry as well as a folder, "maps2/y.bsp" shares only the
// letters of "maps/", and some names hold wildcard characters themselves.
const std::vector<std::string> kNames = {
    "maps/e1m1.bsp", "maps/e1m2.bsp", "maps/sub/x.bsp", "maps", "maps/", "sound/a.wav", "progs.dat",
    "a[1].txt",      "star*.cfg",     "back\\slash",    "",     "m",     "maps2/y.bsp"};
// "maps/e1m1.bsp" stands here twice, at 0 and 11, and "sou" is only the start of a name.
const std::vector<std::string> kArguments = {
    "maps/e1m1.bsp", "maps/",       "maps",    "sound/",        "m*",       "*.bsp", "maps/sub/", "a[1].txt",
    "star*.cfg",     "back\\slash", "nothing", "maps/e1m1.bsp", "nothing/", "ma?s/", "sou",       ""};

TEST(Selector, PicksWhatEachArgumentPicksAloneAndNamesTheSameMissing) {
  for (const bool wildcards : {true, false}) {
    SCOPED_TRACE(wildcards ? "wildcards" : "literal");
    // Made anew for each mode, since a selector remembers which arguments have matched.
    paklib::Selector selector(kArguments, wildcards, paklib::NameCoding());
    std::vector<bool> matched(kArguments.size(), false);
    for (const std::string& name : kNames) {
      bool expected = false;
      for (size_t k = 0; k < kArguments.size(); ++k) {
        // No break after a match: every argument that picks the name must be marked, or it would
        // wrongly count as missing.
        if (!paklib::Picks(kArguments[k], name, wildcards)) continue;
        expected = true;
        matched[k] = true;
      }
      EXPECT_EQ(selector.Picks(name), expected) << '"' << name << '"';
    }
    std::vector<std::string> missing;
    for (size_t k = 0; k < kArguments.size(); ++k)
      if (!matched[k]) missing.push_back(kArguments[k]);
    // Compares order and repeats too: the expected list follows kArguments, one item for each
    // unmatched position.
    EXPECT_EQ(selector.Missing(), missing);
  }
}

TEST(Selector, WithoutArgumentsPicksEveryNameAndMissesNothing) {
  paklib::Selector selector({}, true, paklib::NameCoding());
  for (const std::string& name : kNames) EXPECT_TRUE(selector.Picks(name));
  EXPECT_TRUE(selector.Missing().empty());
}

TEST(Selector, SaysWhichFolderAMissingNameStandsFor) {
  paklib::Selector selector({"maps/sub", "sound", "progs"}, true, paklib::NameCoding());
  // The results are dropped: the calls only let the selector see every name before it is asked
  // what is missing.
  for (const std::string& name : kNames) selector.Picks(name);
  const std::vector<std::string> texts = selector.MissingTexts();
  ASSERT_EQ(texts.size(), 3u);
  // "maps/sub" is no entry itself, but "maps/sub/x.bsp" lies below it; "progs" only begins
  // "progs.dat", so its text must not speak of a folder.
  EXPECT_NE(texts[0].find("takes the folder"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("takes the folder"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2].find("takes the folder"), std::string::npos) << texts[2];
}

}  // namespace
