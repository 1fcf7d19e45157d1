#include "toolkit/error_log.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/file_exists.h"

namespace {
constexpr const char* kLogName = "error.log";
constexpr uint32_t kCtrlZWindow = 128;
constexpr char kCtrlZ = 0x1A;
}  // namespace

void LogError(std::string_view message) {
  if (!FileExists(kLogName)) {
    platform::FileHandle log = platform::CreateFile(kLogName);
    const std::string header = "Zelk96 unit error log file.\r\n---------------------------\r\n";
    platform::WriteFile(log, header.data(), static_cast<uint32_t>(header.size()));
    platform::CloseFile(log);
  }
  // Append as a text file: continue at the end, or at a Ctrl-Z near it. A
  // log the program holds open for writing is the pack itself, named
  // error.log: it is never written into, and the message goes nowhere.
  platform::FileHandle log = 0;
  const uint16_t error = platform::DosOpen(kLogName, platform::kReadWrite, log);
  if (error == platform::kDosSharingViolation) return;
  platform::IoCheck(error);
  const uint32_t size = platform::FileLength(log);
  const uint32_t tailStart = size > kCtrlZWindow ? size - kCtrlZWindow : 0;
  std::vector<char> tail(size - tailStart);
  platform::SeekFile(log, tailStart);
  if (!tail.empty()) platform::ReadFile(log, tail.data(), static_cast<uint32_t>(tail.size()));
  auto ctrlZ = std::find(tail.begin(), tail.end(), kCtrlZ);
  if (ctrlZ != tail.end()) {
    platform::SeekFile(log, tailStart + static_cast<uint32_t>(ctrlZ - tail.begin()));
    platform::TruncateFile(log);
  }
  std::string line(message.substr(0, 255));
  line += "\r\n";
  platform::WriteFile(log, line.data(), static_cast<uint32_t>(line.size()));
  platform::CloseFile(log);
}
