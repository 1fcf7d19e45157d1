// Runs the built jox headless, as a user's script would, and reads back what
// it printed and the screen snapshots it wrote.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/snapshot.h"
#include "support/files.h"
#include "support/shell.h"

struct Snapshot {
  std::string header;              // the "=== screen ..." line
  std::vector<std::string> rows;   // 25 rows of text (UTF-8)
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits
  // Attribute of a 1-based screen column and row.
  int Attribute(int column, int row) const {
    return std::stoi(attrs[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(2 * (column - 1)), 2), nullptr, 16);
  }
};

struct JoxRun {
  int exitCode = -1;
  std::string out;
  std::vector<Snapshot> screens;
};

using jox_test::ShellQuote;

// Runs `jox args` in dir with JOX_KEYS=keys; extra is more environment.
inline JoxRun RunJoxBinary(const std::string& dir, const std::string& args, const std::string& keys,
                           const std::string& extra = "") {
  const std::string screen = dir + "/screen.txt";
  const std::string command = "cd " + ShellQuote(dir) + " && env JOX_HOST=headless JOX_KEYS=" + ShellQuote(keys) +
                              " JOX_SCREEN=" + ShellQuote(screen) + " " + extra + " " + JOX_BINARY + " " + args +
                              " </dev/null 2>&1";
  JoxRun run;
  const jox_test::ShellRun shell = jox_test::RunShell(command);
  run.exitCode = shell.exitCode;
  run.out = shell.out;
  const std::optional<std::vector<hosts::Snapshot>> screens = hosts::ReadSnapshots(jox_test::ReadFileBytes(screen));
  EXPECT_TRUE(screens) << "the screen file does not read back";
  for (const hosts::Snapshot& read : screens.value_or(std::vector<hosts::Snapshot>{})) {
    Snapshot& s = run.screens.emplace_back();
    s.header = read.header;
    if (read.frame.mode != 0x03) continue;
    s.rows.assign(read.lines.begin(), read.lines.begin() + 25);
    s.attrs.assign(read.lines.begin() + 25, read.lines.end());
  }
  return run;
}

// Takes UTF-8 text apart into its characters (one string each).
inline std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    out.push_back(utf8.substr(i, len));
    i += len;
  }
  return out;
}
