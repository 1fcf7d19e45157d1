#include "hosts/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "hosts/audio_render.h"
#include "hosts/sdl_library.h"
#include "machine/pit.h"

namespace hosts {
namespace {

// The output plays the machine's time of 80 ms ago, so that a tick that
// runs up to 40 ms late still sounds at its own time: the device may ask
// ahead in bursts, but never beyond 40 ms ago. A device that asks faster
// than real time hears the level held meanwhile; one that falls 200 ms
// behind jumps forward.
constexpr uint64_t kLatencySamples = AudioRenderer::kRate * 80 / 1000;
constexpr uint64_t kAheadSamples = AudioRenderer::kRate * 40 / 1000;
constexpr uint64_t kBehindSamples = AudioRenderer::kRate / 5;
constexpr uint16_t kBufferSamples = 512;

class SdlAudioDevice final : public SdlAudio {
 public:
  // The subsystem is initialised; the device is closed and the subsystem
  // quit again by the destructor.
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override {
    if (device_ != 0) {
      Stop();
      Sdl().SDL_CloseAudioDevice(device_);
    }
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = AudioRenderer::kRate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
  }

  static void Callback(void* self, Uint8* out, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Fill(out, static_cast<size_t>(bytes));
  }

  void Start(machine::Machine& m) override {
    Sdl().SDL_LockAudioDevice(device_);
    machine_ = &m;
    m.Audio().Listen();
    Sdl().SDL_UnlockAudioDevice(device_);
    Sdl().SDL_PauseAudioDevice(device_, 0);
  }

  void Stop() override {
    Sdl().SDL_PauseAudioDevice(device_, 1);
    Sdl().SDL_LockAudioDevice(device_);
    machine_ = nullptr;
    Sdl().SDL_UnlockAudioDevice(device_);
  }

  Statistics Stats() const override {
    std::lock_guard lock(statsMutex_);
    return stats_;
  }

 private:
  // On SDL's audio thread, with the device locked.
  void Fill(Uint8* out, size_t count) {
    if (machine_ == nullptr) {
      std::memset(out, 0x80, count);
      return;
    }
    events_.clear();
    machine_->Audio().Take(events_);
    renderer_.Add(events_);
    const uint64_t now = AudioRenderer::FirstSampleAt(machine::Pit::ClocksAt(machine_->Time().Now()));
    const uint64_t due = now > kLatencySamples ? now - kLatencySamples : 0;
    const bool behind = renderer_.Position() + kBehindSamples < due;
    if (behind) renderer_.SkipTo(due);
    const uint64_t limit = due + kAheadSamples;
    const size_t ahead = renderer_.Position() >= limit ? 0 : static_cast<size_t>(std::min<uint64_t>(count, limit - renderer_.Position()));
    renderer_.Render(out, ahead);
    const uint8_t held = ahead > 0 ? out[ahead - 1] : last_;
    std::memset(out + ahead, held, count - ahead);
    last_ = held;
    std::lock_guard lock(statsMutex_);
    ++stats_.callbacks;
    stats_.samples += ahead;
    stats_.held += count - ahead;
    stats_.events += events_.size();
    stats_.lateEvents = renderer_.LateEvents();
    if (behind && stats_.callbacks > 1) ++stats_.resyncs;
  }

  SDL_AudioDeviceID device_ = 0;
  machine::Machine* machine_ = nullptr;
  AudioRenderer renderer_;
  uint8_t last_ = 0x80;
  std::vector<machine::AudioEvent> events_;
  mutable std::mutex statsMutex_;
  Statistics stats_;
};

}  // namespace

// Sound libraries that SDL tries print their own complaints on standard
// error; the caller's one line says what matters.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& problem) {
  if (LoadSdl(problem) == nullptr) return nullptr;
  QuietStandardError quiet;
  if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem = Sdl().SDL_GetError();
    return nullptr;
  }
  auto audio = std::make_unique<SdlAudioDevice>();
  if (!audio->OpenDevice()) {
    problem = Sdl().SDL_GetError();
    return nullptr;
  }
  return audio;
}

std::unique_ptr<SdlAudio> SdlAudio::OpenOrSaySo() {
  std::string problem;
  std::unique_ptr<SdlAudio> audio = Open(problem);
  if (!audio) std::fprintf(stderr, "jox: no audio output: %s\n", problem.c_str());
  return audio;
}

}  // namespace hosts
