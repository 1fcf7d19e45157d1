/*
 * Prints messages, processed names and results, and draws a progress bar that is overwritten in
 * place. Error, Note and Processing wipe a shown bar before they print, and the next Advance that
 * is due draws it again. StartProgress sets the total and the start time that Advance measures
 * against; EndProgress wipes the bar and zeroes the total, which stops further drawing.
 */
#include "jox_pak/console.h"

namespace jox_pak {
namespace {

// The bar waits this long before it shows, so that quick work prints nothing.
constexpr auto kFirstDraw = std::chrono::milliseconds(400);
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

}  // namespace

void Console::ClearBar() {
  if (!barShown_) return;
  // Back to the first column, then erase to the end of the line, so the next text starts on a
  // clean line.
  std::fputs("\r\033[K", errors_);
  barShown_ = false;
}

void Console::Error(const std::string& message) {
  ClearBar();
  // Standard output is buffered: flushing it first keeps earlier results ahead of this message
  // when both streams reach the same place.
  std::fflush(stdout);
  std::fprintf(errors_, "jox-pak: %s\n", message.c_str());
}

void Console::Note(const std::string& message) {
  if (verbosity_ == Verbosity::Quiet) return;
  ClearBar();
  std::fflush(stdout);
  std::fprintf(errors_, "jox-pak: %s\n", message.c_str());
}

void Console::Processing(const std::string& shownName) {
  if (verbosity_ != Verbosity::Verbose) return;
  ClearBar();
  std::FILE* out = namesToError_ ? errors_ : stdout;
  std::fprintf(out, "%s\n", shownName.c_str());
  if (terminal_) std::fflush(out);
}

// Written whole: a names list may hold zero bytes.
void Console::Result(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Console::StartProgress(uint64_t totalBytes) {
  total_ = totalBytes;
  done_ = 0;
  started_ = now_();
}

void Console::Advance(uint64_t bytes) {
  done_ += bytes;
  // A zero total also guards the divisions below.
  if (!terminal_ || verbosity_ != Verbosity::Normal || total_ == 0) return;
  const auto now = now_();
  if (now - started_ < kFirstDraw || (barShown_ && now - drawn_ < kRedraw)) return;
  drawn_ = now;
  // Capped at the total, so the bar cannot outgrow its width: 50 of 200 bytes give 50 * 40 / 200 =
  // 10 marks and 30 dots.
  const uint64_t done = done_ < total_ ? done_ : total_;
  const int filled = static_cast<int>(done * kBarWidth / total_);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(errors_, "\r[%s] %3d%%  %llu of %llu MB", bar.c_str(), static_cast<int>(done * 100 / total_),
               static_cast<unsigned long long>(done >> 20), static_cast<unsigned long long>(total_ >> 20));
  std::fflush(errors_);
  barShown_ = true;
}

void Console::EndProgress() {
  ClearBar();
  total_ = 0;
}

}  // namespace jox_pak
