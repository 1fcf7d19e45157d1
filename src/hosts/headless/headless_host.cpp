/*
 * Drives a program from a key script in virtual time and records the screen, the sound and the
 * console text on the way. KeyWanted hands out the scripted keys, and Press takes a snapshot
 * before each one, so the snapshot shows the screen the key answers. Run sets the order:
 * typed-ahead keys, the program, the last snapshot, then the closing of the outputs. A failed
 * write does not stop the run; it is reported at the end and clears outputsWritten_.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hosts/audio_render.h"
#include "hosts/console_text.h"
#include "hosts/headless/key_script.h"
#include "hosts/headless/snapshot.h"
#include "core/shown_name.h"
#include "hosts/headless/wav_file.h"

namespace hosts {
namespace {

class HeadlessHost final : public Host, public machine::Frontend {
 public:
  HeadlessHost(std::vector<ScriptedKey> keys, const HeadlessOptions& options)
      : keys_(std::move(keys)), echo_(options.echo) {
    if (!options.screenPath.empty()) {
      screen_ = std::fopen(options.screenPath.c_str(), "wb");
      if (screen_ == nullptr)
        throw std::runtime_error("cannot create the screen file " + core::ShownName(options.screenPath) + ": " +
                                 std::strerror(errno));
      screenPath_ = options.screenPath;
    }
    if (!options.audioPath.empty()) audio_.emplace(options.audioPath);
  }
  ~HeadlessHost() override {
    if (screen_ != nullptr) std::fclose(screen_);
  }

  machine::TimeMode Time() const override { return machine::TimeMode::Virtual; }
  machine::Frontend& Front() override { return *this; }
  bool PlaysAudio() const override { return audio_.has_value(); }
  bool OutputsWritten() const override { return outputsWritten_; }

  void Run(machine::Machine& m, const std::function<void()>& program) override {
    if (audio_) m.Audio().Listen([this, &m] { DrainAudio(m, false); });
    PressTypedAhead(m);
    program();
    // Has to come before CloseScreenFile, after which Snap does nothing.
    Snap(m, "end");
    if (echo_ != nullptr && std::fflush(echo_) != 0 && echoError_ == 0) echoError_ = errno;
    ReportEchoFailure();
    CloseScreenFile();
    if (audio_) {
      // Appends the sound between the last event and the machine's present time, so it must run
      // before Finish.
      DrainAudio(m, true);
      if (!audio_->Finish()) {
        std::fprintf(stderr, "jox: writing the audio file %s failed\n", core::ShownName(audio_->Path()).c_str());
        outputsWritten_ = false;
      }
    }
  }

  void Present(const machine::Frame&) override {}
  bool ShowsFrames() const override { return false; }

  void Echo(std::string_view bytes) override {
    if (echo_ == nullptr) return;
    const std::string text = ConsoleTextToUtf8(bytes);
    // Out as the program prints it: a run that is killed still showed it.
    if ((std::fwrite(text.data(), 1, text.size(), echo_) != text.size() || std::fflush(echo_) != 0) &&
        echoError_ == 0)
      echoError_ = errno;
  }

  uint64_t KeyWanted(machine::Machine& m, bool) override {
    // With the script used up the program is broken off; the line below may index keys_ only while
    // a key is left.
    if (next_ == keys_.size()) m.EndByBreak();
    const ScriptedKey& key = keys_[next_];
    const uint64_t now = m.Now();
    // The wait counts from the first time this key is asked for, and its end is fixed then. Asked
    // at 5 ms with a delay of 200, the key is due at 205 ms; an ask at 100 ms gets the same answer
    // instead of moving it to 300.
    if (!dueSet_) {
      due_ = now + key.delayMs * machine::kNsPerMs;
      dueSet_ = true;
    }
    if (now < due_) return due_;
    Press(m, key);
    ++next_;
    dueSet_ = false;
    PressTypedAhead(m);
    return now;
  }

 private:
  // Said with the cause of the first failed write: errno is long gone by the
  // time the launcher finds the stream's error mark.
  void ReportEchoFailure() {
    if (echoError_ == 0) return;
    std::fprintf(stderr, "jox: writing the start-up report to standard output failed (%s)\n",
                 std::strerror(echoError_));
    // The failure has been reported, so the stream's error mark is cleared to keep it from being
    // reported again; outputsWritten_ carries it on.
    std::clearerr(echo_);
    outputsWritten_ = false;
  }

  // Every snapshot is in the file, or stderr says it is not.
  void CloseScreenFile() {
    if (screen_ == nullptr) return;
    // Snap leaves its writes unchecked, so the stream's error mark is asked here too.
    int error = std::fflush(screen_) != 0 || std::ferror(screen_) ? errno : 0;
    if (std::fclose(screen_) != 0 && error == 0) error = errno;
    // fclose gives up the stream even when it fails; the null keeps the destructor from closing it
    // twice.
    screen_ = nullptr;
    if (error == 0) return;
    std::fprintf(stderr, "jox: writing the screen file %s failed (%s): snapshots are missing\n",
                 core::ShownName(screenPath_).c_str(), std::strerror(error));
    outputsWritten_ = false;
  }

  void PressTypedAhead(machine::Machine& m) {
    // Stops at the first key that is not typed ahead, or at a full buffer. Keys left over go in
    // through KeyWanted, in script order.
    while (next_ < keys_.size() && keys_[next_].typedAhead && m.Keys().Count() < machine::Keyboard::kSlots) {
      Press(m, keys_[next_]);
      ++next_;
    }
  }

  void Press(machine::Machine& m, const ScriptedKey& key) {
    Snap(m, key.name);
    if (key.ctrlBreak)
      m.Keys().PressCtrlBreak();
    else
      m.Keys().Push(key.keystroke);
  }

  // Writes the samples that the events taken so far settle: up to the last
  // event's clock, or at the end up to the machine's time.
  void DrainAudio(machine::Machine& m, bool atEnd) {
    events_.clear();
    m.Audio().Take(events_);
    renderer_.Add(events_);
    uint64_t until = atEnd ? machine::Pit::ClocksAt(m.Time().Now()) : 0;
    if (!atEnd && !events_.empty()) until = events_.back().clock;
    // The sample at the last event's own clock is held back, since more events may follow at that
    // clock. An event at clock 1193181 settles samples 0 to 44099. With no events `until` is 0 and
    // nothing is written.
    const uint64_t end = AudioRenderer::FirstSampleAt(until);
    std::vector<uint8_t> samples;
    while (renderer_.Position() < end) {
      // Works in pieces of at most 65536 samples to bound the buffer: 100000 samples go out as
      // 65536 and 34464.
      samples.resize(static_cast<size_t>(std::min<uint64_t>(end - renderer_.Position(), 65536)));
      renderer_.Render(samples.data(), samples.size());
      audio_->Append(samples.data(), samples.size());
    }
  }

  void Snap(machine::Machine& m, const std::string& name) {
    if (screen_ == nullptr) return;
    std::string text = FormatSnapshot(m.Snapshot(), ++snapshots_, name);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), screen_);
  }

  std::vector<ScriptedKey> keys_;
  size_t next_ = 0;
  bool dueSet_ = false;
  uint64_t due_ = 0;
  // Belongs to the caller: it is flushed here but not closed.
  std::FILE* echo_;
  std::FILE* screen_ = nullptr;
  std::string screenPath_;
  bool outputsWritten_ = true;
  int echoError_ = 0;  // errno of the first write to echo_ that failed
  uint64_t snapshots_ = 0;
  std::optional<WavFileWriter> audio_;
  AudioRenderer renderer_;
  std::vector<machine::AudioEvent> events_;
};

}  // namespace

// The script is parsed before the constructor runs, so a script that cannot be read throws before
// an existing screen file is truncated.
std::unique_ptr<Host> MakeHeadlessHost(const HeadlessOptions& options) {
  return std::make_unique<HeadlessHost>(ParseKeyScript(options.keys), options);
}

}  // namespace hosts
