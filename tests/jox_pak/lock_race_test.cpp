// A pack replaced by another program between a verb's open and its lock (a
// rebuild in place that has just ended): the verb's change goes into the
// file the name leads to, never into the replaced one nobody sees.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "support/late_lock_file_system.h"

namespace {

struct Race {
  const char* name;
  std::vector<std::string> arguments;  // a leading "@" stands for the scratch directory
  std::set<std::string> after;         // the entries the pack at the name then holds
};

void PrintTo(const Race& race, std::ostream* out) { *out << race.name; }

std::set<std::string> NamesIn(const std::string& file) {
  std::set<std::string> names;
  for (const PackRecord& record : LoadRecords(file).value_or(std::vector<PackRecord>{}))
    names.insert(record.name.substr(0, record.name.find('\0')));
  return names;
}

class LockRace : public ::testing::TestWithParam<Race> {};

TEST_P(LockRace, TheChangeGoesIntoTheFileTheNameLeadsTo) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"a.txt", "a"}, {"b.txt", "b"}}));
  // What the other program leaves under the name: the pack with one more entry.
  dir.Put("replacement", BuildPack({{"a.txt", "a"}, {"b.txt", "b"}, {"other.txt", "other"}}));
  dir.Put("new.txt", "new");
  jox_test::LateLockFileSystem files(
      [&] { ASSERT_EQ(std::rename(dir.Path("replacement").c_str(), dir.Path("t.pak").c_str()), 0); });
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments)
    arguments.push_back(argument[0] == '@' ? dir.Path() + argument.substr(1) : argument);
  const jox_test::VerbRun run = jox_test::RunVerb(files, arguments);
  EXPECT_EQ(run.code, paklib::ExitCode::Ok) << run.failure;
  EXPECT_EQ(NamesIn(dir.Get("t.pak")), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, LockRace,
    ::testing::Values(Race{"Add", {"add", "@/t.pak", "-C", "@", "new.txt"}, {"a.txt", "b.txt", "other.txt", "new.txt"}},
                      Race{"Remove", {"remove", "@/t.pak", "a.txt"}, {"b.txt", "other.txt"}},
                      Race{"Rename", {"rename", "@/t.pak", "a.txt", "c.txt"}, {"c.txt", "b.txt", "other.txt"}},
                      Race{"RebuildInPlace", {"rebuild", "@/t.pak"}, {"a.txt", "b.txt", "other.txt"}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
